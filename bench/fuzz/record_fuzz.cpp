// Feeds arbitrary bytes to the record reader, the date parser and the load-time choice. Nothing may
// crash, and whatever the reader accepts must write back to a text that reads as the same record.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <optional>
#include <sstream>
#include <string_view>

#include "game/progression/RecordChoice.h"
#include "game/base/RecordDate.h"
#include "game/progression/RecordTools.h"
#include "game/progression/UserData.h"

namespace {

void require(bool condition) {
  if (!condition) std::abort();
}

void checkRecord(const game::UserData& record) {
  const std::string text = record.toJson();
  auto again = game::UserData::fromJson(text);
  require(again.isOk());
  require(*again == record);
  require(again->toJson() == text);
  require(record.IsValidate() == (record.computeChecksum() == record.checkSum));
  (void)record.IsGridValidate();
  (void)record.GetGrid();
  (void)record.GetBGrid();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);

  if (const auto date = game::RecordDate::tryParse(text)) {
    require(game::RecordDate::tryParse(date->format()) == date);
  }

  auto read = game::UserData::fromJson(text);
  if (read) {
    checkRecord(*read);
    game::UserData fixed = *read;
    fixed.makeChecksum();
    require(fixed.IsValidate());
    // Every branch of the choice: both copies, either alone, one valid beside it.
    require(game::chooseRecord(*read, *read, 4).IsValidate() || read->IsValidate());
    require(game::chooseRecord(*read, std::nullopt, 16).IsValidate() || read->IsValidate());
    require(game::chooseRecord(std::nullopt, *read, 16).IsValidate() || read->IsValidate());
    require(game::chooseRecord(*read, fixed, 16) == fixed);
  }

  // The same bytes as lines of the pair tool, which reads its lines with a parser of its own.
  if (text.find("\"device\"") != std::string_view::npos) {
    std::istringstream pairs{std::string(text)};
    std::ostringstream out, err;
    (void)game::runLoadDataTool(pairs, out, err);
  }
  return 0;
}
