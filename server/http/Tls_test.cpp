// HTTPS when a certificate and key are given.
#include <gtest/gtest.h>

#include <cstdlib>

#include "server/testing/TestBackend.h"

namespace dtserver::testing {
namespace {

// Makes a self-signed certificate in the test database's folder, runs a server with it, and checks
// that a verifying HTTPS client is served, a plain one is not, and a certificate without its key
// keeps the server from starting.
TEST(Tls, ServesHttpsWithTheGivenCertificate) {
  TestDatabase db;
  std::string whyNot;
  ASSERT_TRUE(db.create("sqlite", whyNot));
  const std::string cert = db.folder() + "/cert.pem", key = db.folder() + "/key.pem";
  const std::string make = "openssl req -x509 -newkey rsa:2048 -nodes -keyout " + key + " -out " + cert +
                           " -days 2 -subj /CN=localhost -addext subjectAltName=IP:127.0.0.1 >/dev/null 2>&1";
  if (std::system(make.c_str()) != 0) GTEST_SKIP() << "the openssl program is not available to make a certificate";

  ServerConfig config;
  config.port = 0;
  config.db = db.url();
  config.tlsCert = cert;
  config.tlsKey = key;
  Server server(config);
  ASSERT_TRUE(server.start().isOk());
  httplib::SSLClient client("127.0.0.1", server.port());
  // Being self-signed, the certificate is its own authority.
  client.set_ca_cert_path(cert.c_str());
  client.enable_server_certificate_verification(true);
  auto res = client.Get("/latestVersion");
  ASSERT_TRUE(res) << httplib::to_string(res.error());
  EXPECT_EQ(res->status, 200);
  EXPECT_EQ(res->body, "1.0.0-release.4+20 /-/ false");
  // Plain HTTP on the same port gets nothing useful.
  httplib::Client plain("127.0.0.1", server.port());
  plain.set_read_timeout(2);
  auto refused = plain.Get("/latestVersion");
  EXPECT_TRUE(!refused || refused->status != 200);

  ServerConfig halfConfig = config;
  // The port is still 0, so the refusal cannot come from a port already taken.
  halfConfig.tlsKey.clear();
  Server half(halfConfig);
  EXPECT_EQ(half.start().code(), Code::BadRequest);
}

}  // namespace
}  // namespace dtserver::testing
