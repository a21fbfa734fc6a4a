// A test fixture run once per storage engine: the same suite on SQLite and on PostgreSQL.
#pragma once

#include <gtest/gtest.h>

#include <nlohmann/json.hpp>

#include "server/testing/TestBackend.h"

namespace dtserver::testing {

class BackendTest : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    std::string whyNot;
    if (!backend.start(GetParam(), whyNot, [this](ServerConfig& c) { configure(c); })) GTEST_SKIP() << whyNot;
    http = backend.client();
  }
  // Fixtures may change the server's settings before it starts.
  virtual void configure(ServerConfig&) {}

  nlohmann::json getJson(const std::string& path, const Player& p) {
    auto res = http->Get(path.c_str(), p.headers());
    if (!res) {
      ADD_FAILURE() << "no answer to " << path;
      return nullptr;
    }
    EXPECT_EQ(res->status, 200) << path << " " << res->body;
    return nlohmann::json::parse(res->body, nullptr, false);
  }

  TestBackend backend;
  std::unique_ptr<httplib::Client> http;
};

inline std::string backendName(const ::testing::TestParamInfo<std::string>& info) { return info.param; }

}  // namespace dtserver::testing

#define DT_INSTANTIATE_BACKENDS(Suite)                                                                       \
  INSTANTIATE_TEST_SUITE_P(Backends, Suite, ::testing::Values(std::string("sqlite"), std::string("postgresql")), \
                           ::dtserver::testing::backendName)
