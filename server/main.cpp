// dancetiles-server: the game's backend and its operator commands.
#include <csignal>
#include <cstdlib>
#include <iostream>

#include "common/Log.h"
#include "server/admin/Cli.h"

int main(int argc, char** argv) {
  // Block the stop signals before any thread starts, so only the sigwait below takes them.
  sigset_t stopSignals;
  sigemptyset(&stopSignals);
  sigaddset(&stopSignals, SIGINT);
  sigaddset(&stopSignals, SIGTERM);
  pthread_sigmask(SIG_BLOCK, &stopSignals, nullptr);
  std::signal(SIGPIPE, SIG_IGN);
  // A service's log: every line with its time and level.
  dt::setLogStamps(true);

  dtserver::Cli cli(
      std::cout, std::cerr,
      [&] {
        int sig = 0;
        sigwait(&stopSignals, &sig);
      },
      [](const char* name) {
        const char* v = std::getenv(name);
        return std::string(v ? v : "");
      });
  return cli.run(std::vector<std::string>(argv + 1, argv + argc));
}
