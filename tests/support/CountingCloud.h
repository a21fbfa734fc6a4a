// A cloud database that answers every write at once and keeps what was written, so a test can
// count the saves that went online and read the record they carried.
#pragma once

#include <string>
#include <vector>

#include "engine/core/Task.h"
#include "game/progression/UserData.h"
#include "game/services/FireBaseHelper.h"
#include "game/scenes/SplashScene.h"
#include "game/services/StartupFindings.h"

namespace test {

class CountingCloud : public game::CloudDatabase {
 public:
  std::vector<std::string> writes;  // the JSON of each record written, in order

  std::shared_ptr<engine::Task<std::string>> getValue(const std::string&) override {
    auto t = engine::makeTask<std::string>();
    t->setResult("null");
    return t;
  }
  std::shared_ptr<engine::Task<void>> setRawJsonValue(const std::string&, const std::string& json) override {
    writes.push_back(json);
    auto t = engine::makeTask<void>();
    t->setResult();
    return t;
  }
  std::shared_ptr<engine::Task<void>> updateChildren(const std::string&, const std::map<std::string, std::string>&) override {
    return engine::makeTask<void>();
  }
  std::shared_ptr<engine::Task<void>> removeValue(const std::string&) override { return engine::makeTask<void>(); }

  game::UserData last() const {
    auto record = game::UserData::fromJson(writes.back());
    return record ? *record : game::UserData{};
  }
};

// Signs the coming scene in (a user code and a cloud copy), so saves with the cloud copy go out.
inline void signIn(game::StartupFindings& findings) {
  game::UserData cloud;
  cloud.makeChecksum();
  findings.playData = cloud;
  findings.userCode = "AB12CD34EF";
}

}  // namespace test
