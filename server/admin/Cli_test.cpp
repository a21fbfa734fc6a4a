// The operator's commands, run against a temporary SQLite file.
#include "server/admin/Cli.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "server/console/Operators.h"
#include "server/core/Crypto.h"
#include "server/functions/LeaderboardService.h"
#include "server/store/Store.h"
#include "server/testing/TestBackend.h"

namespace dtserver {
namespace {

// GoogleTest builds a new fixture for each test, so each one starts with its own database. Within
// a test, that database is what carries state from one run() to the next.
class CliTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so no command meets a database that
  // could not be created.
  void SetUp() override {
    std::string whyNot;
    ASSERT_TRUE(db.create("sqlite", whyNot));
  }

  // Clears both streams and builds a new Cli, so out and err hold just the last command's text.
  // The empty stop function lets serve return instead of blocking, which is what makes it testable
  // here.
  int run(std::vector<std::string> args) {
    out.str("");
    err.str("");
    // Commands given no --db find the test database through DANCETILES_DB; any other variable
    // reads as unset.
    Cli cli(out, err, [] {}, [this](const char* name) { return name == std::string("DANCETILES_DB") ? db.url() : ""; });
    return cli.run(args);
  }

  testing::TestDatabase db;
  std::ostringstream out, err;
};

TEST_F(CliTest, VersionSetRefusesWhatTheClientCannotRead) {
  EXPECT_EQ(run({"version", "show"}), 0);
  // A database on which nothing was published still answers with a version, so a client has
  // something to read.
  EXPECT_EQ(out.str(), "1.0.0-release.4+20 /-/ false\n");
  EXPECT_EQ(run({"version", "set", "1.0.0-release.4+21", "--force"}), 0);
  EXPECT_EQ(out.str(), "1.0.0-release.4+21 /-/ true\n");
  // The second value is a whole output line, separator and flag included: it must not be accepted
  // as a version.
  for (const char* bad : {"1.0.1", "1.0.0-release.4+21 /-/ false", "latest"}) {
    EXPECT_EQ(run({"version", "set", bad}), 2) << bad;
    EXPECT_NE(err.str().find("cannot read"), std::string::npos);
  }
  // Without --force the flag is false again, although the version before it was forced: the flag
  // goes with each published version and is not inherited.
  EXPECT_EQ(run({"version", "set", "1.0.0-release.5+22"}), 0);
  EXPECT_EQ(out.str(), "1.0.0-release.5+22 /-/ false\n");
}

TEST_F(CliTest, CouponCreateShowDisableAndBatch) {
  EXPECT_EQ(run({"coupon", "create", "--code", "WELCOME", "--celeb", "100", "--ban", "2", "--max", "50",
                 "--starts", "2026-12-01", "--expires", "2026-12-31"}),
            0)
      << err.str();
  // The arguments are well formed but the code is taken, so the status is 1; the unreadable date
  // and the negative limit below give 2.
  EXPECT_EQ(run({"coupon", "create", "--code", "WELCOME"}), 1);
  EXPECT_EQ(run({"coupon", "show", "WELCOME"}), 0);
  // An expiry given as a day includes that day, so 2026-12-31 is stored and shown as the first
  // instant of 2027-01-01. The start stays at midnight of its own day.
  EXPECT_EQ(out.str(),
            "WELCOME\tshared\tCeleb=100 Change=0 Refresh=0 Ban=2\tstarts=2026-12-01T00:00:00.000Z "
            "expires=2027-01-01T00:00:00.000Z max=50\tconfirmed=0 reserved=0\n");
  EXPECT_EQ(run({"coupon", "disable", "WELCOME"}), 0);
  EXPECT_EQ(run({"coupon", "show", "WELCOME"}), 0);
  EXPECT_NE(out.str().find("shared disabled"), std::string::npos);
  EXPECT_EQ(run({"coupon", "show", "NOPE"}), 1);
  EXPECT_EQ(run({"coupon", "create", "--code", "X", "--starts", "soon"}), 2);
  EXPECT_EQ(run({"coupon", "create", "--code", "X", "--max", "-3"}), 2);

  const std::string csv = db.folder() + "/codes.csv";
  EXPECT_EQ(run({"coupon", "batch", "--count", "5", "--prefix", "GIFT-", "--celeb", "10", "--out", csv}), 0) << err.str();
  std::ifstream in(csv);
  std::string line;
  std::getline(in, line);
  EXPECT_EQ(line, "code");
  int codes = 0;
  while (std::getline(in, line)) {
    EXPECT_EQ(line.rfind("GIFT-", 0), 0u);
    // Five characters of "GIFT-" and ten generated ones make 15; getline has already taken off the
    // newline.
    EXPECT_EQ(line.size(), 15u);
    ++codes;
  }
  EXPECT_EQ(codes, 5);
  EXPECT_EQ(run({"coupon", "list"}), 0);
  const std::string listed = out.str();
  // One line for WELCOME, which stays listed although disabled, and five for the batch. The two
  // refused creations of X left nothing.
  EXPECT_EQ(std::count(listed.begin(), listed.end(), '\n'), 6);
}

TEST_F(CliTest, LeaderboardShowAndHelp) {
  EXPECT_EQ(run({"leaderboard", "show", "TotalDancePoint"}), 0);
  // A board without scores prints nothing and is still a success, unlike the unknown category on
  // the next line.
  EXPECT_EQ(out.str(), "");
  EXPECT_EQ(run({"leaderboard", "show", "Weekly"}), 2);
  EXPECT_EQ(run({"serve", "--help"}), 0);
  EXPECT_NE(out.str().find("DANCETILES_LISTEN"), std::string::npos);
  EXPECT_NE(out.str().find("DANCETILES_DB"), std::string::npos);
  EXPECT_EQ(run({"--help"}), 0);
  EXPECT_EQ(run({"coupon", "--help"}), 0);
  EXPECT_NE(out.str().find("--expires DATE"), std::string::npos);
  EXPECT_EQ(run({"frobnicate"}), 2);
  EXPECT_EQ(run({"serve", "--listen", "nowhere"}), 2);
}

TEST_F(CliTest, ServeStartsOnTheGivenDatabaseAndStops) {
  // Port 0 lets the system pick a free port, so the test cannot collide with another server; the
  // check below therefore stops at the colon before the port.
  EXPECT_EQ(run({"serve", "--listen", "127.0.0.1:0"}), 0) << err.str();
  EXPECT_NE(out.str().find("dancetiles-server listening on 127.0.0.1:"), std::string::npos);
  EXPECT_NE(out.str().find("dancetiles-server stopped"), std::string::npos);
  // Skips the seven characters of "sqlite:" to get the file path out of the URL.
  EXPECT_TRUE(std::filesystem::exists(db.url().substr(7)));
}

TEST_F(CliTest, TyposAndMissingValuesAreUsageErrorsThatNameTheOption) {
  struct Case {
    std::vector<std::string> args;
    std::string named;  // in the error
  };
  // Each case pairs a command line with the text its error must contain. In "--code --max 5" the
  // next option is not swallowed as the code, and a start equal to the expiry is refused because
  // the coupon would have no time in which it is valid.
  const Case cases[] = {
      {{"coupon", "create", "--code", "X", "--maxx", "1"}, "--maxx (did you mean --max?)"},
      {{"coupon", "create", "--code", "X", "--expire", "2020-01-01"}, "--expire (did you mean --expires?)"},
      {{"coupon", "create", "--code", "X", "--max"}, "--max needs a value"},
      {{"coupon", "create", "--code", "--max", "5"}, "--code needs a value"},
      {{"coupon", "create", "--code", "X", "--count", "5"}, "coupon create takes no option --count"},
      {{"coupon", "batch", "--count", "5", "--out", "x.csv", "--max", "1"}, "coupon batch takes no option --max"},
      {{"coupon", "create", "--code", "X", "--max", "1", "--max", "2"}, "--max is given twice"},
      {{"version", "show", "--force"}, "version show takes no option --force"},
      {{"leaderboard", "show", "TotalDancePoint", "--windw", "day"}, "--windw (did you mean --window?)"},
      {{"serve", "--thread", "4"}, "--thread (did you mean --threads?)"},
      {{"serve", "--trust-proxy=yes"}, "--trust-proxy takes no value"},
      {{"coupon", "list", "--db", "mysql://x"}, "unknown scheme mysql"},
      {{"coupon", "create", "--code", "X", "--starts", "2026-02-01", "--expires", "2026-01-31"}, "is not before --expires"},
      {{"coupon", "create", "--code", "X", "--starts", "2026-01-31T12:00Z", "--expires", "2026-01-31T12:00Z"},
       "is not before --expires"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(run(c.args), 2) << c.named;
    EXPECT_NE(err.str().find(c.named), std::string::npos) << err.str();
  }
  // None of them created anything.
  EXPECT_EQ(run({"coupon", "list"}), 0);
  EXPECT_EQ(out.str(), "");
  // An unknown scheme must be refused, not taken for a file name, which would leave a file called
  // "mysql:" in the working folder.
  EXPECT_FALSE(std::filesystem::exists("mysql:"));
  // The same options written with '=' work.
  EXPECT_EQ(run({"coupon", "create", "--code=X", "--max=1", "--starts", "2026-01-01", "--expires=2026-01-01"}), 0)
      << err.str();
}

TEST_F(CliTest, ABatchChecksItsFileBeforeCreatingCodesAndANewFolderIsNamed) {
  const std::string unwritable = db.folder() + "/no/such/folder/codes.csv";
  // The file is tried before the codes are made; in the other order a failed command would leave
  // usable codes in the database.
  EXPECT_EQ(run({"coupon", "batch", "--count", "3", "--prefix", "B-", "--out", unwritable}), 1);
  EXPECT_NE(err.str().find(unwritable), std::string::npos) << err.str();
  EXPECT_EQ(run({"coupon", "list"}), 0);
  EXPECT_EQ(out.str(), "") << "codes were created although the file cannot be written";

  const std::string fresh = db.folder() + "/fresh/sub";
  // The missing folder is created and named on err, so a mistyped path is noticed, yet the command
  // succeeds. The second run finds the folder and has nothing to report.
  EXPECT_EQ(run({"version", "show", "--db", "sqlite:" + fresh + "/d.sqlite"}), 0) << err.str();
  EXPECT_NE(err.str().find("the folder " + fresh + " does not exist"), std::string::npos) << err.str();
  EXPECT_EQ(run({"version", "show", "--db", "sqlite:" + fresh + "/d.sqlite"}), 0);
  EXPECT_EQ(err.str(), "");
}

TEST_F(CliTest, QuotasOfOneAccountAreShownRaisedAndReset) {
  std::string account;
  {
    // The account is inserted directly, in a block of its own, so this store goes out of scope
    // before the commands open the same database.
    StoreConfig sc;
    sc.url = db.url();
    auto store = openStore(sc);
    ASSERT_TRUE(store);
    account = std::string(32, 'a');
    ASSERT_TRUE((*store)->write([&](Tx& tx) -> Status {
      auto r = tx.query("INSERT INTO accounts (id, secret_hash, device_name, display_name, created_ms) VALUES "
                        "($1, 'h', 'd', NULL, 0)",
                        {P(account)});
      return r ? Status::ok() : r.status();
    }).isOk());
  }
  EXPECT_EQ(run({"quota", "show", account}), 0);
  EXPECT_EQ(out.str(), account + "\tnodes=default bytes=default writes=default sessions=default\n");
  EXPECT_EQ(run({"quota", "set", account, "--sessions", "3", "--bytes", "9000000"}), 0) << err.str();
  // "default" removes the override for bytes alone. Sessions stays at 3 from the command before,
  // because options that are not given keep their values.
  EXPECT_EQ(run({"quota", "set", account, "--bytes", "default", "--nodes", "40"}), 0) << err.str();
  EXPECT_EQ(out.str(), account + "\tnodes=40 bytes=default writes=default sessions=3\n");
  // A well-formed id that no account has gives 1, whereas "nothex" does not have the form of an id
  // and gives 2.
  EXPECT_EQ(run({"quota", "set", std::string(32, 'b'), "--nodes", "1"}), 1);
  EXPECT_EQ(run({"quota", "set", "nothex", "--nodes", "1"}), 2);
  EXPECT_EQ(run({"quota", "set", account, "--nodes", "many"}), 2);
  EXPECT_EQ(run({"quota", "show", account, "--nodes", "1"}), 2);
}

// An operator's token is printed once and works; the database keeps only its hash; a removed
// operator's token no longer signs in.
TEST_F(CliTest, OperatorCreateListRemove) {
  ASSERT_EQ(run({"operator", "create", "alice"}), 0) << err.str();
  const std::string printed = out.str();
  // The token is the last printed line. Searching back from size - 2 steps over the final newline
  // and finds the one before it; the token starts one character later.
  const std::string token = printed.substr(printed.rfind('\n', printed.size() - 2) + 1, 64);
  ASSERT_EQ(token.size(), 64u) << printed;
  ASSERT_EQ(run({"operator", "create", "bob"}), 0);

  // A name already in use is refused with 2, like the empty name and those with a space, slash or
  // newline.
  for (const char* bad : {"alice", "", "two words", "a/b", "x\ny"}) {
    EXPECT_EQ(run({"operator", "create", bad}), 2) << bad;
    EXPECT_FALSE(err.str().empty());
  }
  EXPECT_EQ(run({"operator", "list"}), 0);
  EXPECT_EQ(out.str(), "alice\nbob\n");

  StoreConfig sc;
  sc.url = db.url();
  auto store = openStore(sc);
  ASSERT_TRUE(store);
  // The clock stands still at 1000 ms, so a session cannot run out between the checks.
  Operators ops(**store, [] { return int64_t{1000}; });
  auto who = ops.authenticate(token);
  ASSERT_TRUE(who) << who.status().message();
  EXPECT_EQ(*who, "alice");
  EXPECT_FALSE(ops.authenticate(std::string(64, '0')));
  // Looks for the printed token in both text columns; a match would mean that it was stored in the
  // clear.
  Status stored = (*store)->read([&](Tx& tx) -> Status {
    auto r = tx.query("SELECT COUNT(*) FROM operators WHERE token_hash = $1 OR name = $1", {P(token)});
    EXPECT_TRUE(r);
    EXPECT_EQ(cellInt((*r)[0][0]), 0);
    return Status::ok();
  });
  EXPECT_TRUE(stored);

  // The session is opened before the removal and checked after it: removing an operator must also
  // end the sessions already running. The command uses its own store, so ops has to learn of it
  // from the database.
  auto session = ops.startSession("alice");
  ASSERT_TRUE(session);
  EXPECT_TRUE(ops.session(session->id));
  EXPECT_EQ(run({"operator", "remove", "alice"}), 0);
  EXPECT_FALSE(ops.authenticate(token));
  EXPECT_FALSE(ops.session(session->id));
  EXPECT_EQ(run({"operator", "remove", "alice"}), 1);
  EXPECT_EQ(run({"operator", "list"}), 0);
  EXPECT_EQ(out.str(), "bob\n");
}

}  // namespace
}  // namespace dtserver
