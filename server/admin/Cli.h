// The command line of dancetiles-server: `serve` and the operator's commands for versions,
// coupons and leaderboards. Output goes to the given streams so tests can read it.
#pragma once

#include <functional>
#include <iosfwd>
#include <string>
#include <vector>

namespace dtserver {

class Cli {
 public:
  // `waitForStop` blocks `serve` until the server should stop (the program waits for SIGINT or
  // SIGTERM); `env` reads an environment variable (empty when unset).
  Cli(std::ostream& out, std::ostream& err, std::function<void()> waitForStop,
      std::function<std::string(const char*)> env);

  // Runs one command (arguments without the program name); returns the exit status.
  int run(const std::vector<std::string>& args);

 private:
  struct Options;
  int serve(Options& o);
  int version(Options& o);
  int coupon(Options& o);
  int leaderboard(Options& o);
  int quota(Options& o);
  int operators(Options& o);
  int usage(const std::string& topic, int status);

  std::ostream& mOut;
  std::ostream& mErr;
  std::function<void()> mWaitForStop;
  std::function<std::string(const char*)> mEnv;
};

}  // namespace dtserver
