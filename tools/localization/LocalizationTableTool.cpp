// Turns the editable UTF-8 localisation tables into the code page 949 files the game reads, or
// checks that the committed files are up to date. A text that code page 949 cannot hold stops the
// conversion with the key, the column and the character, so the translator can fix it.
//
//   dt_localization SOURCE.csv TARGET.csv           write TARGET in code page 949
//   dt_localization --check SOURCE.csv TARGET.csv   exit 1 when TARGET differs from the conversion
#include <cstdio>
#include <fstream>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

#include "engine/resources/TextEncoding.h"
#include "game/base/fgCSVReader.h"

namespace {

std::optional<std::string> readFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary);
  if (!in) return std::nullopt;
  std::ostringstream bytes;
  bytes << in.rdbuf();
  return bytes.str();
}

// Every cell that does not convert, as one message each.
std::vector<std::string> cellsThatDoNotConvert(const std::string& source, const std::string& path) {
  std::vector<std::string> header;
  std::vector<std::string> problems;
  game::fgCSVReader::LoadFromString(source, [&](int index, const std::vector<std::string>& line) {
    if (index == 0) header = line;
    for (size_t k = 0; k < line.size(); ++k) {
      auto encoded = engine::encodeFromUtf8(line[k], engine::kCodePage949);
      if (encoded) continue;
      const std::string key = line.empty() ? std::string() : line.front();
      const std::string column = k < header.size() ? header[k] : "column " + std::to_string(k + 1);
      problems.push_back(path + ": key \"" + key + "\", " + column + ": " + encoded.message());
    }
  });
  return problems;
}

}  // namespace

int main(int argc, char** argv) {
  std::vector<std::string> args(argv + 1, argv + argc);
  bool check = false;
  if (!args.empty() && args.front() == "--check") {
    check = true;
    args.erase(args.begin());
  }
  if (args.size() != 2) {
    std::fprintf(stderr, "usage: dt_localization [--check] SOURCE.csv TARGET.csv\n");
    return 2;
  }
  const std::string& sourcePath = args[0];
  const std::string& targetPath = args[1];
  const auto source = readFile(sourcePath);
  if (!source) {
    std::fprintf(stderr, "error: cannot read %s\n", sourcePath.c_str());
    return 2;
  }
  const auto problems = cellsThatDoNotConvert(*source, sourcePath);
  for (const std::string& p : problems) std::fprintf(stderr, "error: %s\n", p.c_str());
  if (!problems.empty()) return 1;
  auto encoded = engine::encodeFromUtf8(*source, engine::kCodePage949);
  if (!encoded) {
    std::fprintf(stderr, "error: %s: %s\n", sourcePath.c_str(), encoded.message().c_str());
    return 1;
  }
  if (check) {
    const auto target = readFile(targetPath);
    if (target && *target == *encoded) return 0;
    std::fprintf(stderr, "error: %s is not the code page 949 form of %s; run scripts/localization\n",
                 targetPath.c_str(), sourcePath.c_str());
    return 1;
  }
  std::ofstream out(targetPath, std::ios::binary | std::ios::trunc);
  out << *encoded;
  out.close();
  if (!out) {
    std::fprintf(stderr, "error: cannot write %s\n", targetPath.c_str());
    return 2;
  }
  return 0;
}
