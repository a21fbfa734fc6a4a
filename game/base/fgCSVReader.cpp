#include "game/base/fgCSVReader.h"

#include <algorithm>
#include <fstream>
#include <sstream>

#include "engine/core/Log.h"
#include "engine/resources/Resources.h"
#include "engine/resources/TextEncoding.h"

namespace game {

const std::string& CSVRow::operator[](std::string_view column) const {
  static const std::string kEmpty;
  auto it = mIndex.find(std::string(column));
  return it == mIndex.end() ? kEmpty : mEntries[it->second].second;
}

void CSVRow::addColumn(const std::string& column, std::string text) {
  if (mIndex.count(column)) return;
  mIndex.emplace(column, mEntries.size());
  mEntries.emplace_back(column, std::move(text));
}

void CSVRow::set(const std::string& column, const std::string& text) {
  auto it = mIndex.find(column);
  if (it != mIndex.end()) mEntries[it->second].second.assign(text);
}

void fgCSVReader::LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader) {
  std::string field;
  std::vector<std::string> line;
  bool quoted = false;
  int counter = 0;
  const size_t length = file_contents.size();

  // Ends the field; a line feed or the last character of the contents also ends the line.
  auto endField = [&](bool endsLine) {
    line.push_back(field);
    field.clear();
    quoted = false;
    if (endsLine) {
      line_reader(counter, line);
      line.clear();
      ++counter;
    }
  };

  for (size_t i = 0; i < length; ++i) {
    const char c = file_contents[i];
    const bool last = i + 1 == length;
    switch (c) {
      case '\r':
        // Dropped everywhere, inside quotes too; it never ends a line on its own.
        break;
      case '\n':
        if (quoted) {
          field += c;
        } else {
          endField(true);
        }
        break;
      case ',':
        if (quoted) {
          field += c;
        } else {
          endField(last);
        }
        break;
      case '"':
        if (!quoted) {
          quoted = true;
        } else if (last) {
          endField(true);
        } else if (file_contents[i + 1] == '"') {
          field += '"';
          ++i;
        } else {
          quoted = false;
        }
        break;
      default:
        field += c;
        break;
    }
  }
  // Whatever followed the last delivered line (an unclosed quote included) is one more line.
  if (!field.empty() || !line.empty()) endField(true);
}

void fgCSVReader::LoadFromFile(const std::string& file_name, const ReadLineDelegate& line_reader) {
  std::ifstream in(file_name, std::ios::binary);
  if (!in) {
    engine::logError("cannot read the comma-separated file " + file_name);
    return;
  }
  std::ostringstream text;
  text << in.rdbuf();
  LoadFromString(text.str(), line_reader);
}

void fgCSVReader::LoadRowsFromString(std::string_view file_contents, const ReadRowAction& line_reader) {
  std::vector<std::string> header;
  CSVRow row;
  LoadFromString(file_contents, [&](int line_index, const std::vector<std::string>& line) {
    if (line_index == 0) {
      for (const std::string& column : line) {
        header.push_back(column);
        row.addColumn(column, {});
      }
      return;
    }
    // Fields beyond the header's columns have no name to go under and are left out.
    const size_t n = std::min(line.size(), header.size());
    for (size_t k = 0; k < n; ++k) row.set(header[k], line[k]);
    line_reader(row);
  });
}

void fgCSVReader::LoadFromResourceFile(const std::string& file_name, const ReadRowAction& line_reader) {
  auto bytes = engine::loadResourceBytes(file_name);
  if (!bytes) {
    engine::logError(bytes.message());
    return;
  }
  // Editors that save UTF-8 may put a byte-order mark first; it is not part of the first column.
  std::string_view text = *bytes;
  if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);
  LoadRowsFromString(text, line_reader);
}

void fgCSVReader::LoadFromResourceFile(const std::string& file_name, const char* encoding,
                                       const ReadRowAction& line_reader) {
  auto bytes = engine::loadResourceBytes(file_name);
  if (!bytes) {
    engine::logError(bytes.message());
    return;
  }
  auto text = engine::decodeToUtf8(*bytes, encoding);
  if (!text) {
    engine::logError("cannot decode resource \"" + file_name + "\": " + text.message());
    return;
  }
  LoadRowsFromString(*text, line_reader);
}

}  // namespace game
