// The record's JSON form. Writing is our own, byte for byte, because the checksum is taken over
// it and must come out the same on every device; reading accepts any well-formed JSON text of the
// record (the cloud copy comes back re-serialised) and refuses anything it would have to guess at.
#include <charconv>
#include <cstddef>
#include <limits>

#include <nlohmann/json.hpp>

#include "game/progression/UserData.h"

namespace game {
namespace {

using engine::Status;
using nlohmann::json;

void writeInt(std::string& out, long long value) {
  // The longest value, the minimum of a 64-bit integer, takes 20 characters, so the conversion
  // cannot run out of room and its error code needs no check.
  char digits[24];
  const auto result = std::to_chars(digits, digits + sizeof digits, value);
  out.append(digits, result.ptr);
}

void writeBool(std::string& out, bool value) { out += value ? "true" : "false"; }

// Minimal escapes: the two characters JSON requires, the five short forms, and \u00xx (lower
// case) for the remaining control characters. Everything else, DEL and U+0080-U+009F included,
// stays raw UTF-8.
void writeString(std::string& out, std::string_view text) {
  static constexpr char kHex[] = "0123456789abcdef";
  out += '"';
  for (const char c : text) {
    switch (c) {
      case '"': out += "\\\""; break;
      case '\\': out += "\\\\"; break;
      case '\b': out += "\\b"; break;
      case '\f': out += "\\f"; break;
      case '\n': out += "\\n"; break;
      case '\r': out += "\\r"; break;
      case '\t': out += "\\t"; break;
      default:
        // Where char is signed, UTF-8 bytes from 0x80 up are negative and would pass a plain `<
        // 0x20` test. The cast keeps them out of the escape branch.
        if (static_cast<unsigned char>(c) < 0x20) {
          out += "\\u00";
          out += kHex[(c >> 4) & 0xF];
          out += kHex[c & 0xF];
        } else {
          out += c;
        }
    }
  }
  out += '"';
}

template <class T, class WriteOne>
void writeArray(std::string& out, const std::vector<T>& items, WriteOne writeOne) {
  out += '[';
  for (std::size_t i = 0; i < items.size(); ++i) {
    // The comma goes before each element but the first, so an empty vector comes out as [] and no
    // comma trails.
    if (i > 0) out += ',';
    writeOne(out, items[i]);
  }
  out += ']';
}

void writeBools(std::string& out, const std::vector<bool>& flags) {
  // A vector<bool> packs its flags and has no plain bool to refer to, so the element is passed by
  // value.
  writeArray(out, flags, [](std::string& o, bool flag) { writeBool(o, flag); });
}

void writeRow(std::string& out, const Row& row) {
  // The order, values before bools, is part of the checksummed text. Swapping the two would
  // invalidate records already stored.
  out += "{\"values\":";
  writeArray(out, row.values, [](std::string& o, int value) { writeInt(o, value); });
  out += ",\"bools\":";
  writeBools(out, row.bools);
  out += '}';
}

// Starts a member: a comma unless it is the first, the quoted name and the colon.
void key(std::string& out, std::string_view name) {
  // A length of 1 means that only the opening brace has been written. The test therefore works
  // only when `out` began empty and holds this one top-level object.
  out += out.size() > 1 ? ",\"" : "\"";
  out += name;
  out += "\":";
}

std::string describe(const json& value) { return value.type_name(); }

// Builds messages such as: member "day" must be an integer, found string. The tests look for the
// quoted member name, so keep it in the text.
Status wrongType(std::string_view where, std::string_view wanted, const json& value) {
  return Status::error("member \"" + std::string(where) + "\" must be " + std::string(wanted) +
                       ", found " + describe(value));
}

// A JSON integer (no fraction or exponent) within [low, high].
Status readInteger(const json& value, std::string_view where, long long low, long long high, long long& out) {
  // The parser stores 1.0 and 1e2 as floating-point numbers, so they are refused here although
  // their values are whole.
  if (!value.is_number_integer()) return wrongType(where, "an integer", value);
  // The parser keeps non-negative integers as unsigned and negative ones as signed. Comparing
  // before the cast matters, since a value above the signed 64-bit maximum could turn negative and
  // slip under `high`. `low` is not tested on this path, which is right only while callers pass a
  // `low` of 0 or less and a `high` that is not negative.
  if (value.is_number_unsigned()) {
    const auto unsignedValue = value.get<std::uint64_t>();
    if (unsignedValue > static_cast<std::uint64_t>(high)) {
      return Status::error("member \"" + std::string(where) + "\" is out of range");
    }
    out = static_cast<long long>(unsignedValue);
    return Status::ok();
  }
  const auto signedValue = value.get<std::int64_t>();
  if (signedValue < low || signedValue > high) {
    return Status::error("member \"" + std::string(where) + "\" is out of range");
  }
  out = signedValue;
  return Status::ok();
}

Status readInt32(const json& value, std::string_view where, int& out) {
  long long wide = 0;
  Status status = readInteger(value, where, std::numeric_limits<int>::min(), std::numeric_limits<int>::max(), wide);
  // `out` is written only on success, so the narrowing cast sees a value that fits, and a failed
  // read leaves the field as it was.
  if (status) out = static_cast<int>(wide);
  return status;
}

Status readBools(const json& value, std::string_view where, std::vector<bool>& out) {
  if (!value.is_array()) return wrongType(where, "an array of booleans", value);
  // Collected in a local vector and moved out at the end, so a bad element halfway through does
  // not leave a half-filled field.
  std::vector<bool> flags;
  flags.reserve(value.size());
  for (const json& element : value) {
    // The element rather than the array goes into the message, so [true,1] is reported as having
    // found a number.
    if (!element.is_boolean()) return wrongType(where, "an array of booleans", element);
    flags.push_back(element.get<bool>());
  }
  out = std::move(flags);
  return Status::ok();
}

Status readInts(const json& value, std::string_view where, std::vector<int>& out) {
  if (!value.is_array()) return wrongType(where, "an array of integers", value);
  std::vector<int> numbers;
  numbers.reserve(value.size());
  for (const json& element : value) {
    int number = 0;
    // The elements share the array's name, so an error tells which array is wrong but not the
    // position in it.
    if (Status status = readInt32(element, where, number); !status) return status;
    numbers.push_back(number);
  }
  out = std::move(numbers);
  return Status::ok();
}

// A row missing `values` or `bools` gets an empty array there.
Status readRows(const json& value, std::vector<Row>& out) {
  if (!value.is_array()) return wrongType("grid", "an array of rows", value);
  std::vector<Row> rows;
  rows.reserve(value.size());
  for (const json& element : value) {
    if (!element.is_object()) return wrongType("grid", "an array of row objects", element);
    // Starts with two empty arrays, not with a row of board width. Row lengths are not compared
    // with gridScale while reading; IsGridValidate and the getters deal with uneven rows later.
    Row row;
    if (auto it = element.find("values"); it != element.end()) {
      if (Status status = readInts(*it, "grid.values", row.values); !status) return status;
    }
    if (auto it = element.find("bools"); it != element.end()) {
      if (Status status = readBools(*it, "grid.bools", row.bools); !status) return status;
    }
    rows.push_back(std::move(row));
  }
  out = std::move(rows);
  return Status::ok();
}

// Reads one member when the object has it; a missing member keeps the value already in `field`.
template <class Field, class Read>
Status member(const json& object, std::string_view name, Field& field, Read read) {
  // Only absence counts as missing. A member that is present but null goes to the reader and fails
  // there as a wrong type.
  const auto it = object.find(name);
  if (it == object.end()) return Status::ok();
  return read(*it, name, field);
}

Status readString(const json& value, std::string_view where, std::string& out) {
  if (!value.is_string()) return wrongType(where, "a string", value);
  out = value.get<std::string>();
  return Status::ok();
}

Status readBool(const json& value, std::string_view where, bool& out) {
  if (!value.is_boolean()) return wrongType(where, "a boolean", value);
  out = value.get<bool>();
  return Status::ok();
}

Status readChecksum(const json& value, std::string_view where, std::uint16_t& out) {
  long long wide = 0;
  // The bounds make the cast to 16 bits lossless; 65536 would otherwise wrap to 0 and -1 to 65535.
  Status status = readInteger(value, where, 0, 65535, wide);
  if (status) out = static_cast<std::uint16_t>(wide);
  return status;
}

}  // namespace

// Writes the stored checksum as it stands, even when it is stale. Call makeChecksum first if the
// text is to pass IsValidate after reading.
std::string UserData::toJson() const { return toJsonWithChecksum(checkSum); }

std::string UserData::toJsonWithChecksum(std::uint16_t value) const {
  std::string out;
  // Only an estimate that saves reallocations; the string still grows when the arrays or dates are
  // longer.
  out.reserve(640 + grid.size() * 64);
  out += '{';
  // The order of this table is the order in the text, and the names are the keys that fromJson
  // looks up. Changing either alters the checksum of every record.
  const std::pair<std::string_view, int> counters[] = {
      {"deleteBlockItemCount", deleteBlockItemCount},
      {"deleteGroupItemCount", deleteGroupItemCount},
      {"changeBlockItemCount", changeBlockItemCount},
      {"celebrity", celebrity},
      {"dancePoint", dancePoint},
      {"currentDance", currentDance},
      {"currentRemix", currentRemix},
      {"currentCostum", currentCostum},
      {"day", day},
  };
  for (const auto& [name, number] : counters) {
    key(out, name);
    writeInt(out, number);
  }
  key(out, "myDances");
  writeBools(out, myDances);
  key(out, "myStages");
  writeBools(out, myStages);
  key(out, "myRemixes");
  writeBools(out, myRemixes);
  key(out, "myCostumes");
  writeBools(out, myCostumes);
  key(out, "score");
  writeInt(out, score);
  key(out, "move");
  writeInt(out, move);
  key(out, "gridScale");
  writeInt(out, gridScale);
  key(out, "hasGrid");
  writeBool(out, hasGrid);
  key(out, "grid");
  writeArray(out, grid, writeRow);
  key(out, "lastShopAdsShowDatetime");
  writeString(out, lastShopAdsShowDatetime);
  key(out, "lastSaveDatetime");
  writeString(out, lastSaveDatetime);
  key(out, "checkSum");
  // The parameter is written here, not the member. computeChecksum passes 0, because the text
  // cannot contain its own CRC while that CRC is being taken.
  writeInt(out, value);
  out += '}';
  return out;
}

engine::Result<UserData> UserData::fromJson(std::string_view text) {
  // A byte order mark is no part of a JSON text; our own writer never puts one there.
  if (text.starts_with("\xEF\xBB\xBF")) return Status::error("not JSON: it starts with a byte order mark");
  json document;
  // The parser reports bad syntax, invalid UTF-8 and trailing text by throwing. Catching it here
  // turns these into an error result, as for the other failures.
  try {
    document = json::parse(text.begin(), text.end());
  } catch (const json::exception& error) {
    return Status::error(std::string("not JSON: ") + error.what());
  }
  if (!document.is_object()) return Status::error("not a JSON object, found " + describe(document));

  // Starting from a complete new record is what gives missing members their defaults, the checksum
  // included. An empty object therefore reads as a valid new record.
  UserData data;
  // A braced list is evaluated from top to bottom, so each member is attempted even after one has
  // failed. `data` may then be partly filled, but it is dropped on failure.
  const Status steps[] = {
      member(document, "deleteBlockItemCount", data.deleteBlockItemCount, readInt32),
      member(document, "deleteGroupItemCount", data.deleteGroupItemCount, readInt32),
      member(document, "changeBlockItemCount", data.changeBlockItemCount, readInt32),
      member(document, "celebrity", data.celebrity, readInt32),
      member(document, "dancePoint", data.dancePoint, readInt32),
      member(document, "currentDance", data.currentDance, readInt32),
      member(document, "currentRemix", data.currentRemix, readInt32),
      member(document, "currentCostum", data.currentCostum, readInt32),
      member(document, "day", data.day, readInt32),
      member(document, "myDances", data.myDances, readBools),
      member(document, "myStages", data.myStages, readBools),
      member(document, "myRemixes", data.myRemixes, readBools),
      member(document, "myCostumes", data.myCostumes, readBools),
      member(document, "score", data.score, readInt32),
      member(document, "move", data.move, readInt32),
      member(document, "gridScale", data.gridScale, readInt32),
      member(document, "hasGrid", data.hasGrid, readBool),
      member(document, "grid", data.grid, [](const json& value, std::string_view, std::vector<Row>& rows) {
        return readRows(value, rows);
      }),
      member(document, "lastShopAdsShowDatetime", data.lastShopAdsShowDatetime, readString),
      member(document, "lastSaveDatetime", data.lastSaveDatetime, readString),
      member(document, "checkSum", data.checkSum, readChecksum),
  };
  for (const Status& step : steps) {
    // The first failure in list order is reported, whatever the order of the members in the text.
    if (!step) return step;
  }
  // The checksum has been read but not compared. Success means only that the text was well formed,
  // so the caller still has to ask IsValidate.
  return data;
}

}  // namespace game
