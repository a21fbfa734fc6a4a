#include "game/progression/RecordTools.h"

#include <functional>
#include <istream>
#include <optional>
#include <ostream>
#include <string>

#include <nlohmann/json.hpp>

#include "engine/core/Status.h"
#include "game/progression/RecordChoice.h"
#include "game/progression/UserData.h"

namespace game {
namespace {

using nlohmann::json;

// The stand-in remix catalogue the tools judge against until the real content is loaded.
constexpr int kToolRemixCatalogue = 16;

// Runs `answer` on every line; its text goes to `out`, its failure to `err` with the line number.
// Each answer is flushed at once so a checker can feed lines one by one.
int eachLine(std::istream& in, std::ostream& out, std::ostream& err,
             const std::function<engine::Result<std::string>(const std::string&)>& answer) {
  int exitCode = 0;
  long long number = 0;
  std::string line;
  while (std::getline(in, line)) {
    ++number;
    engine::Result<std::string> result = answer(line);
    if (result) {
      out << *result << '\n' << std::flush;
    } else {
      err << "error: line " << number << ": " << result.message() << '\n' << std::flush;
      exitCode = 2;
    }
  }
  return exitCode;
}

engine::Result<std::string> answerRecord(const std::string& line) {
  engine::Result<UserData> read = UserData::fromJson(line);
  if (!read) return read.status();
  const UserData& data = *read;
  std::string answer = data.toJson();
  answer += data.IsValidate() ? "\tvalid" : "\tinvalid";
  answer += data.IsGridValidate() ? "\tgrid-valid\t" : "\tgrid-invalid\t";
  answer += std::to_string(data.computeChecksum());
  return answer;
}

// One copy of the loaddata line: null means no copy, a string is the stored text (a damaged one
// counts as no copy), anything else makes the line unusable.
engine::Result<std::optional<UserData>> copyOf(const json& line, const char* name) {
  const auto it = line.find(name);
  if (it == line.end()) return engine::Status::error(std::string("missing member \"") + name + "\"");
  if (it->is_null()) return std::optional<UserData>();
  if (!it->is_string()) {
    return engine::Status::error(std::string("member \"") + name + "\" must be a string or null, found " +
                                 it->type_name());
  }
  engine::Result<UserData> read = UserData::fromJson(it->get_ref<const std::string&>());
  if (!read) return std::optional<UserData>();
  return std::optional<UserData>(std::move(*read));
}

engine::Result<std::string> answerLoadData(const std::string& text) {
  if (text.starts_with("\xEF\xBB\xBF")) return engine::Status::error("not JSON: it starts with a byte order mark");
  json line;
  try {
    line = json::parse(text);
  } catch (const json::exception& error) {
    return engine::Status::error(std::string("not JSON: ") + error.what());
  }
  if (!line.is_object()) return engine::Status::error(std::string("not a JSON object, found ") + line.type_name());
  auto device = copyOf(line, "device");
  if (!device) return device.status();
  auto cloud = copyOf(line, "cloud");
  if (!cloud) return cloud.status();
  return chooseRecord(std::move(*device), std::move(*cloud), kToolRemixCatalogue).toJson();
}

}  // namespace

int runRecordTool(std::istream& in, std::ostream& out, std::ostream& err) {
  return eachLine(in, out, err, answerRecord);
}

int runLoadDataTool(std::istream& in, std::ostream& out, std::ostream& err) {
  return eachLine(in, out, err, answerLoadData);
}

}  // namespace game
