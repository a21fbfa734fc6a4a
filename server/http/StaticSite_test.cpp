/*
 * Checks StaticSite against a real folder on disk. The fixture writes a small site, some of it
 * with compressed copies, plus a file beside the site and a link to it, then loads the site once
 * per test. get() builds a request by hand and passes it straight to answer(), so no server or
 * socket takes part. Each copy of a page has its own text, and the body of an answer therefore
 * shows which copy was picked.
 */
#include "server/http/StaticSite.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "common/TempFolder.h"

namespace dtserver {
namespace {
namespace fs = std::filesystem;

// The temporary stream is closed at the end of its statement, so the file is complete on disk
// before load() reads it.
void writeFile(const fs::path& p, const std::string& text) {
  fs::create_directories(p.parent_path());
  std::ofstream(p, std::ios::binary) << text;
}

class StaticSiteTest : public ::testing::Test {
 protected:
  void SetUp() override {
    root = scratch.path();
    writeFile(root / "site/index.html", "<!doctype html>page");
    writeFile(root / "site/index.html.br", "BR-PAGE");
    writeFile(root / "site/index.html.gz", "GZ-PAGE");
    writeFile(root / "site/dancetiles.0123456789ab.wasm", "WASM");
    writeFile(root / "site/dancetiles.0123456789ab.wasm.gz", "GZ-WASM");
    writeFile(root / "site/Music/remix00.ogg", "OGG");
    writeFile(root / "secret.txt", "SECRET");
    // The link itself lies in the site but its target does not, so load() has to resolve it to
    // notice.
    fs::create_symlink(root / "secret.txt", root / "site/leak.txt");
    auto loaded = StaticSite::load((root / "site").string(), {"http://127.0.0.1:9"});
    // A fatal failure in SetUp keeps the test body from running, so no test uses a null `site`.
    ASSERT_TRUE(loaded.isOk()) << loaded.status().message();
    site = std::move(loaded.value());
  }

  HttpResponse get(const std::string& target, HttpFields headers = {}, std::string method = "GET") {
    HttpRequest req;
    req.method = std::move(method);
    req.target = target;
    req.headers = std::move(headers);
    // answer() looks at req.path, which is not set here directly; parseTarget() has to run after
    // the target is assigned.
    req.parseTarget();
    return site->answer(req);
  }

  dt::TempFolder scratch{"dt-site"};
  fs::path root;
  std::unique_ptr<StaticSite> site;
};

TEST_F(StaticSiteTest, NoRequestReachesAFileOutsideTheFolder) {
  // Parent steps plain, percent-encoded and below a real folder, then the link, doubled slashes,
  // and a zero byte after a name that does exist.
  for (const char* target : {"/../secret.txt", "/%2e%2e/secret.txt", "/Music/../../secret.txt", "/leak.txt",
                             "//etc/passwd", "/%2fetc%2fpasswd", "/index.html%00.png"}) {
    SCOPED_TRACE(target);
    EXPECT_FALSE(site->has(target));
    const HttpResponse res = get(target);
    EXPECT_EQ(res.status, 404);
    EXPECT_EQ(res.body.find("SECRET"), std::string::npos);
  }
}

TEST_F(StaticSiteTest, EachFileHasItsTypeItsCachingAndTheIsolationHeaders) {
  struct Case {
    std::string target, type, cache;
  } cases[] = {
      {"/", "text/html; charset=utf-8", "no-cache"},
      {"/dancetiles.0123456789ab.wasm", "application/wasm", "public, max-age=31536000, immutable"},
      {"/Music/remix00.ogg", "audio/ogg", "no-cache"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.target);
    const HttpResponse res = get(c.target);
    EXPECT_EQ(res.status, 200);
    EXPECT_EQ(res.contentType, c.type);
    EXPECT_EQ(res.header("Cache-Control").value_or(""), c.cache);
    EXPECT_EQ(res.header("Cross-Origin-Opener-Policy").value_or(""), "same-origin");
    EXPECT_EQ(res.header("Cross-Origin-Embedder-Policy").value_or(""), "require-corp");
    const std::string csp(res.header("Content-Security-Policy").value_or(""));
    EXPECT_NE(csp.find("default-src 'none'"), std::string::npos);
    // The closing semicolon matters: it shows that the origin given in SetUp is the last one in
    // the list.
    EXPECT_NE(csp.find("connect-src 'self' http://127.0.0.1:9;"), std::string::npos);
    EXPECT_EQ(csp.find("unsafe-inline"), std::string::npos);
  }
}

TEST_F(StaticSiteTest, ThePrecompressedCopyFollowsAcceptEncoding) {
  struct Case {
    std::string accept, body, encoding;
  } cases[] = {
      {"", "<!doctype html>page", ""},
      {"gzip, deflate, br", "BR-PAGE", "br"},
      {"gzip", "GZ-PAGE", "gzip"},
      {"br;q=0, gzip;q=0.5", "GZ-PAGE", "gzip"},
      {"*", "BR-PAGE", "br"},
      {"identity", "<!doctype html>page", ""},
      {"gzip;q=0, br;q=0", "<!doctype html>page", ""},
  };
  // In "br;q=0, gzip;q=0.5" brotli weighs 0 and gzip wins with 0.5; "*" gives both 1 and the tie
  // goes to brotli. Vary is expected in the uncompressed rows too.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.accept);
    const HttpResponse res = get("/index.html", {{"Accept-Encoding", c.accept}});
    EXPECT_EQ(res.body, c.body);
    EXPECT_EQ(res.header("Content-Encoding").value_or(""), c.encoding);
    EXPECT_EQ(res.header("Vary").value_or(""), "Accept-Encoding");
  }
  // A file without a brotli copy falls back to gzip.
  EXPECT_EQ(get("/dancetiles.0123456789ab.wasm", {{"Accept-Encoding", "br, gzip"}}).body, "GZ-WASM");
}

TEST_F(StaticSiteTest, RevalidationAnswers304AndOnlyGetAndHeadAreServed) {
  // No Accept-Encoding is sent, so this is the tag of the plain copy, which the gzip request
  // further down must not match.
  const HttpResponse first = get("/index.html");
  const std::string etag(first.header("ETag").value_or(""));
  ASSERT_FALSE(etag.empty());
  const HttpResponse again = get("/index.html", {{"If-None-Match", etag}});
  EXPECT_EQ(again.status, 304);
  EXPECT_TRUE(again.body.empty());
  // Another copy has another tag: a gzip answer is not revalidated by the plain one's tag.
  EXPECT_EQ(get("/index.html", {{"If-None-Match", etag}, {"Accept-Encoding", "gzip"}}).status, 200);
  EXPECT_EQ(get("/index.html", {}, "HEAD").status, 200);
  for (const char* method : {"PUT", "POST", "DELETE"}) {
    const HttpResponse res = get("/index.html", {}, method);
    EXPECT_EQ(res.status, 405) << method;
    EXPECT_EQ(res.header("Allow").value_or(""), "GET, HEAD");
  }
}

TEST(StaticSiteLoad, AFolderWithoutThePageIsRefused) {
  // The first folder exists but lacks index.html; the second path does not exist at all, which
  // fails earlier in load().
  const dt::TempFolder empty("dt-site-empty");
  EXPECT_FALSE(StaticSite::load(empty.path().string()).isOk());
  EXPECT_FALSE(StaticSite::load((empty.path() / "missing").string()).isOk());
}

}  // namespace
}  // namespace dtserver
