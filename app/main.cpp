// dancetiles: the game, and the command-line tools that check its rules.
#include <cstdio>
#include <iostream>
#include <string>
#include <vector>

#include "app/GameRun.h"
#include "app/Options.h"
#include "game/audio/SpectrumTool.h"
#include "game/rules/BoardTools.h"
#include "game/progression/RecordTools.h"

// A tool's name counts only as the first argument, and that tool's return value becomes the exit
// code; with anything else there, or no arguments, the game's options are parsed.
int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  if (!args.empty()) {
    const std::string& command = args.front();
    // Drops the command's own name. The three tools called without `rest` read only standard
    // input, so words after their names are ignored.
    const std::vector<std::string> rest(args.begin() + 1, args.end());
    if (command == "move") return game::runMoveTool(std::cin, std::cout, std::cerr);
    if (command == "record") return game::runRecordTool(std::cin, std::cout, std::cerr);
    if (command == "loaddata") return game::runLoadDataTool(std::cin, std::cout, std::cerr);
    if (command == "solve") return game::runSolveCommand(rest, std::cin, std::cout, std::cerr);
    if (command == "autoplay") return game::runAutoplayCommand(rest, std::cout, std::cerr);
    if (command == "spectrum") return game::runSpectrumCommand(rest, std::cout, std::cerr);
  }
  // Parses the whole list, as no command name was taken off.
  auto options = app::parseOptions(args);
  if (!options) {
    std::fprintf(stderr, "dancetiles: %s\nTry 'dancetiles --help'.\n", options.message().c_str());
    return 2;
  }
  // Tested before runGame, so asking for help starts no game and exits with 0.
  if (options->help) {
    std::fputs(app::kUsage, stdout);
    return 0;
  }
  return app::runGame(*options);
}
