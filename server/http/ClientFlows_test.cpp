// The answers the game's client relies on, played as the client plays them: the version gate,
// the clock, the user code, the start-up sequences on the tree and the saves.
#include <gtest/gtest.h>

#include <nlohmann/json.hpp>
#include <set>

#include "server/core/Clock.h"
#include "server/functions/VersionService.h"
#include "server/http/Server.h"
#include "server/store/Store.h"
#include "server/testing/BackendTest.h"

namespace dtserver::testing {
namespace {

using nlohmann::json;

// Gives the suite its own name for TEST_P; the tests run only through the instantiation at the end
// of the file.
class ClientFlows : public BackendTest {};

// What the client does with a "latestVersion" answer: split at the separator, read the build
// number of the first part and the force word of the second.
TEST_P(ClientFlows, LatestVersionSplitsAsTheClientSplitsIt) {
  std::string text = getText(*http, "/latestVersion");
  const size_t sep = text.find("/-/");
  ASSERT_NE(sep, std::string::npos) << text;
  // An all-blank text becomes empty: the first erase removes everything, and then npos + 1 wraps
  // to 0, which is a valid position for the second.
  auto trim = [](std::string s) {
    s.erase(0, s.find_first_not_of(" \t\r\n"));
    s.erase(s.find_last_not_of(" \t\r\n") + 1);
    return s;
  };
  const std::vector<std::string> parts = {trim(text.substr(0, sep)), trim(text.substr(sep + 3))};
  // A second separator would give a client that splits the text a third part.
  EXPECT_EQ(text.find("/-/", sep + 3), std::string::npos);
  // Nothing has been published yet, so the answer comes from the built-in fallback of
  // VersionService::latest().
  EXPECT_EQ(parts[0], kGameVersion);
  EXPECT_EQ(parts[1], "false");

  // Publishes straight into the running server's store. The next request must show the new build,
  // so the endpoint cannot keep serving an answer it read earlier.
  VersionService versions(*backend.server().store());
  ASSERT_TRUE(versions.publish("1.0.0-release.4+21", true).isOk());
  EXPECT_EQ(getText(*http, "/latestVersion"), "1.0.0-release.4+21 /-/ true");
  // This text has no kind and distribution, so publish() refuses it before it opens a transaction,
  // and the earlier version and force flag stay in place.
  EXPECT_EQ(versions.publish("1.0.0+21", false).code(), Code::BadRequest);
  EXPECT_EQ(getText(*http, "/latestVersion"), "1.0.0-release.4+21 /-/ true");
}

TEST_P(ClientFlows, DateIsTheServerClockInUtcWithMilliseconds) {
  // The test clock is set by hand, so the text can be compared exactly. Advancing 1500 ms takes
  // 46.123 s to 47.623 s, which checks the carry from milliseconds into seconds.
  backend.clock().set(1798067806123);
  EXPECT_EQ(getText(*http, "/date"), "2026-12-23T23:16:46.123Z");
  backend.clock().advance(1500);
  EXPECT_EQ(getText(*http, "/date"), "2026-12-23T23:16:47.623Z");
}

TEST_P(ClientFlows, UserCodesAreShortReadableUniqueAndNeedACredential) {
  Player p = newPlayer(*http);
  std::set<std::string> seen;
  for (int i = 0; i < 20; ++i) {
    std::string code = newUserCode(*http, p);
    EXPECT_EQ(code.size(), 10u);
    // The alphabet leaves out 0, 1, I, L and O, which are easily confused when a code is read or
    // typed.
    EXPECT_EQ(code.find_first_not_of("23456789ABCDEFGHJKMNPQRSTUVWXYZ"), std::string::npos) << code;
    EXPECT_TRUE(seen.insert(code).second) << "repeated " << code;
  }
  auto res = http->Get("/generateUniqueCode");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  // An existing account with a different second credential field must get the same 401 as a
  // request with no credential at all.
  Player forged{p.account, std::string(64, '0')};
  res = http->Get("/generateUniqueCode", forged.headers());
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 401);
  EXPECT_EQ(json::parse(res->body).contains("error"), true);
}

// First start of a non-Android build: the session node is absent, a code is generated, the
// session node is set, the user node updated, and the record is absent. The second start finds
// the code and the record.
TEST_P(ClientFlows, FirstAndSecondStartOnDummyPaths) {
  Player p = newPlayer(*http, "Dev.Phone#1");
  // The key has underscores where the device name has '.' and '#'. A '.' in a key is refused, as
  // MalformedRequestsGet400WithAJsonError shows.
  const std::string session = "/db/Dummy-Sessions/Dev_Phone_1";
  // An absent node reads as JSON null, which is how the client recognises a first start.
  EXPECT_TRUE(getJson(session, p).is_null());
  std::string code = newUserCode(*http, p);
  // dump() adds the quotes: the body has to be a JSON string, not the bare code.
  auto put = http->Put(session.c_str(), p.headers(), json(code).dump(), "application/json");
  ASSERT_TRUE(put);
  ASSERT_EQ(put->status, 200) << put->body;
  auto patch = http->Patch(("/db/Dummy-Users/" + code).c_str(), p.headers(), R"({"Dummy":"Dev_Phone_1"})",
                           "application/json");
  ASSERT_TRUE(patch);
  ASSERT_EQ(patch->status, 200) << patch->body;
  EXPECT_TRUE(getJson("/db/Dummy-PlayData/" + code, p).is_null());

  const json record = json::parse(R"({"celebrity":20,"dancePoint":0,"day":1,"rows":[{"col":[0,2,0,0]}],"crc":4660})");
  auto save = http->Put(("/db/Dummy-PlayData/" + code).c_str(), p.headers(), record.dump(), "application/json");
  ASSERT_TRUE(save);
  ASSERT_EQ(save->status, 200) << save->body;

  // Second start: the stored code comes back, and the record as the map that was written.
  EXPECT_EQ(getJson(session, p), json(code));
  // Compares parsed values, so the order of members does not matter, while the nested array and
  // every number must survive the round trip.
  EXPECT_EQ(getJson("/db/Dummy-PlayData/" + code, p), record);
  EXPECT_EQ(getJson("/db/Dummy-Users/" + code, p), json::parse(R"({"Dummy":"Dev_Phone_1"})"));
  // The Android nodes are separate.
  EXPECT_TRUE(getJson("/db/Sessions/Dev_Phone_1", p).is_null());
}

TEST_P(ClientFlows, UpdateKeepsOtherPlatformsAndRemoveClearsTheSession) {
  Player p = newPlayer(*http);
  std::string code = newUserCode(*http, p);
  const std::string users = "/db/Users/" + code;
  ASSERT_EQ(http->Patch(users.c_str(), p.headers(), R"({"Android":"uid-1"})", "application/json")->status, 200);
  // The second PATCH names only "iOS"; "Android" must remain, where a PUT on the same path would
  // state the whole node.
  ASSERT_EQ(http->Patch(users.c_str(), p.headers(), R"({"iOS":"uid-2"})", "application/json")->status, 200);
  EXPECT_EQ(getJson(users, p), json::parse(R"({"Android":"uid-1","iOS":"uid-2"})"));
  EXPECT_EQ(getJson(users + "/iOS", p), json("uid-2"));

  const std::string session = "/db/Sessions/uid-1";
  ASSERT_EQ(http->Put(session.c_str(), p.headers(), json(code).dump(), "application/json")->status, 200);
  auto del = http->Delete(session.c_str(), p.headers());
  ASSERT_TRUE(del);
  EXPECT_EQ(del->status, 200);
  EXPECT_TRUE(getJson(session, p).is_null());
  // Removing a child and writing null both remove.
  ASSERT_EQ(http->Put((users + "/iOS").c_str(), p.headers(), "null", "application/json")->status, 200);
  EXPECT_EQ(getJson(users, p), json::parse(R"({"Android":"uid-1"})"));
}

TEST_P(ClientFlows, AnUpdateMayNameChildrenByPathAndNumbersKeepTheirForm) {
  Player p = newPlayer(*http);
  std::string code = newUserCode(*http, p);
  const std::string node = "/db/PlayData/" + code;
  // A slash in a member name descends one level, so the two "items/" members end up in a single
  // "items" object.
  auto res = http->Patch(node.c_str(), p.headers(), R"({"items/Ban":2,"items/Trim":1,"score":0.25})", "application/json");
  ASSERT_TRUE(res);
  EXPECT_EQ(res->status, 200) << res->body;
  EXPECT_EQ(getJson(node, p), json::parse(R"({"items":{"Ban":2,"Trim":1},"score":0.25})"));
  // Looks at the raw body because parsing would hide a change of form: 0.25 and 0.250 parse to the
  // same number.
  auto stored = http->Get((node + "/score").c_str(), p.headers());
  ASSERT_TRUE(stored);
  EXPECT_EQ(stored->body, "0.25");
  // A member path that leaves the node, or a number that would change, is refused.
  for (const char* body : {R"({"a/../../Users/x":1})", R"({"a":1.50})", R"({"a":1e400})"}) {
    auto bad = http->Patch(node.c_str(), p.headers(), body, "application/json");
    ASSERT_TRUE(bad);
    EXPECT_EQ(bad->status, 400) << body;
  }
}

TEST_P(ClientFlows, OnePlayerCannotReadOrWriteAnothersNodes) {
  Player owner = newPlayer(*http);
  Player other = newPlayer(*http);
  std::string code = newUserCode(*http, owner);
  ASSERT_EQ(http->Put(("/db/PlayData/" + code).c_str(), owner.headers(), R"({"celebrity":20})", "application/json")
                ->status,
            200);
  ASSERT_EQ(http->Put("/db/Sessions/owner-session", owner.headers(), json(code).dump(), "application/json")->status,
            200);
  struct Attempt {
    const char* method;
    std::string path;
  };
  // The code belongs to its owner under the other roots too: nothing was written at Dummy-PlayData
  // or Users, yet both are refused. An unknown code gets the same 403 as a foreign one, so the
  // status does not tell whether it exists.
  std::vector<Attempt> attempts = {
      {"GET", "/db/PlayData/" + code},      {"PUT", "/db/PlayData/" + code},
      {"PATCH", "/db/PlayData/" + code},    {"DELETE", "/db/PlayData/" + code},
      {"GET", "/db/PlayData/" + code + "/celebrity"},
      {"PUT", "/db/Dummy-PlayData/" + code}, {"PATCH", "/db/Users/" + code},
      {"GET", "/db/Sessions/owner-session"}, {"PUT", "/db/Sessions/owner-session"},
      {"DELETE", "/db/Sessions/owner-session"}, {"GET", "/db/PlayData/NOSUCHCODE"},
      {"GET", "/db/PlayData"},              {"GET", "/db"},
      {"PUT", "/db/Config/x"},              {"GET", "/db/Leaderboard/x"},
  };
  // Paths of fewer than two keys name no player's node, whatever the method.
  for (const char* method : {"GET", "PUT", "PATCH", "DELETE"})
    for (const char* shortPath : {"/db", "/db/", "/db/Users", "/db/Sessions", "/db/PlayData/"})
      attempts.push_back({method, shortPath});
  // The 15 attempts listed plus 4 methods on 5 short paths make 35 requests, all sent with a valid
  // credential of the wrong player. That is why 403 is expected here, and 401 only for the request
  // without a credential below.
  for (const Attempt& a : attempts) {
    // The std::string makes this a comparison of text; two const char* would compare addresses.
    httplib::Result res = a.method == std::string("GET")      ? http->Get(a.path.c_str(), other.headers())
                          : a.method == std::string("PUT")    ? http->Put(a.path.c_str(), other.headers(), "{\"x\":1}", "application/json")
                          : a.method == std::string("PATCH")  ? http->Patch(a.path.c_str(), other.headers(), "{\"x\":1}", "application/json")
                                                              : http->Delete(a.path.c_str(), other.headers());
    ASSERT_TRUE(res) << a.method << " " << a.path;
    EXPECT_EQ(res->status, 403) << a.method << " " << a.path << " " << res->body;
  }
  // The owner's reads show that the refused PUT, PATCH and DELETE requests changed nothing, which
  // the status alone would not prove.
  EXPECT_EQ(getJson("/db/PlayData/" + code, owner), json::parse(R"({"celebrity":20})"));
  EXPECT_EQ(getJson("/db/Sessions/owner-session", owner), json(code));
  // Without any credential nothing of the tree answers.
  auto anon = http->Get(("/db/PlayData/" + code).c_str());
  ASSERT_TRUE(anon);
  EXPECT_EQ(anon->status, 401);
}

TEST_P(ClientFlows, MalformedRequestsGet400WithAJsonError) {
  Player p = newPlayer(*http);
  std::string code = newUserCode(*http, p);
  const std::string node = "/db/PlayData/" + code;
  struct Bad {
    std::string path;
    std::string body;
  };
  // Builds a path 40 keys below the node, to go past the depth the tree accepts.
  std::string deep;
  for (int i = 0; i < 40; ++i) deep += "/k";
  // The escapes matter: %2F decodes to a slash inside one key, and %5B0%5D to "[0]". The 5000
  // brackets are both unclosed and very deeply nested, and must still end in an ordinary 400.
  const std::vector<Bad> bad = {
      {node, "{"},
      {node, "{\"a.b\":1}"},
      {node, std::string(5000, '[')},
      {node + "/a%2Fb", "1"},
      {node + "/a$b", "1"},
      {node + "/%5B0%5D", "1"},
      {node + deep, "1"},
      {node, ""},
  };
  for (const Bad& b : bad) {
    auto res = http->Put(b.path.c_str(), p.headers(), b.body, "application/json");
    ASSERT_TRUE(res) << b.path;
    EXPECT_EQ(res->status, 400) << b.path << " " << b.body.substr(0, 20);
    // With exceptions turned off, a body that is not JSON parses to a discarded value that
    // contains nothing, so the expectation fails with the body printed instead of the test ending
    // in a throw.
    EXPECT_TRUE(json::parse(res->body, nullptr, false).contains("error")) << res->body;
  }
  // An array is valid JSON, but an update needs member names to know which children to change.
  auto patch = http->Patch(node.c_str(), p.headers(), "[1,2]", "application/json");
  ASSERT_TRUE(patch);
  EXPECT_EQ(patch->status, 400);
  // Valid JSON of 71682 bytes, quotes included, so only its size can be the reason for refusal,
  // hence 413 and not 400.
  auto big = http->Put(node.c_str(), p.headers(), "\"" + std::string(70 * 1024, 'x') + "\"", "application/json");
  ASSERT_TRUE(big);
  EXPECT_EQ(big->status, 413);
  auto device = http->Post("/auth/device", "{\"deviceName\": 5}", "application/json");
  ASSERT_TRUE(device);
  EXPECT_EQ(device->status, 400);
  // None of the refused bodies may have left anything behind, not even part of a value.
  EXPECT_TRUE(getJson(node, p).is_null());
}

TEST_P(ClientFlows, HealthAndMetricsArePublic) {
  EXPECT_EQ(getText(*http, "/healthz"), "ok");
  Player p = newPlayer(*http);
  (void)newUserCode(*http, p);
  std::string metrics = getText(*http, "/metrics");
  // The exact counts hold because this test makes one player and one code before it reads the
  // metrics; another such call above would change them.
  EXPECT_NE(metrics.find("dancetiles_requests_total{function=\"generateUniqueCode\",status=\"200\"} 1"),
            std::string::npos)
      << metrics;
  EXPECT_NE(metrics.find("dancetiles_request_duration_seconds_count{function=\"auth_device\"} 1"), std::string::npos);
  EXPECT_NE(metrics.find("dancetiles_database_errors_total 0"), std::string::npos);
}

// An edit that reads the node, adds its child and writes it back could overwrite a neighbour's
// child. Every key is distinct, such as "k3_7" for thread 3 and step 7, so a lost edit shows as
// fewer than 80 members.
TEST_P(ClientFlows, ConcurrentEditsOfOneNodeAllLand) {
  Player p = newPlayer(*http);
  std::string code = newUserCode(*http, p);
  const std::string node = "/db/Users/" + code;
  constexpr int kThreads = 8, kEach = 10;
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] {
      // Each thread has its own client, so the requests can overlap instead of sharing one
      // connection.
      auto c = backend.client();
      for (int i = 0; i < kEach; ++i) {
        json child{{"k" + std::to_string(t) + "_" + std::to_string(i), i}};
        auto res = c->Patch(node.c_str(), p.headers(), child.dump(), "application/json");
        EXPECT_TRUE(res && res->status == 200);
      }
    });
  // All threads must finish before the read, or the count could miss edits still on their way.
  for (auto& t : threads) t.join();
  EXPECT_EQ(getJson(node, p).size(), size_t(kThreads * kEach));
}

DT_INSTANTIATE_BACKENDS(ClientFlows);

}  // namespace
}  // namespace dtserver::testing
