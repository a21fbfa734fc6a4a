// Comma-separated text split into lines of fields, each line handed to the caller as soon as it
// is complete. The header layer reads the first line as column names and hands every later line
// over as a row map from column name to field. Static operations only; no state between calls.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <unordered_map>
#include <utility>
#include <vector>

namespace game {

// The row map of the header layer: column name -> field text, kept in the header's order.
class CSVRow {
 public:
  // The text under `column`; an empty string when there is no such column.
  const std::string& operator[](std::string_view column) const;
  bool contains(std::string_view column) const { return mIndex.find(std::string(column)) != mIndex.end(); }
  // The columns and their texts, in the header's order.
  const std::vector<std::pair<std::string, std::string>>& entries() const { return mEntries; }
  size_t size() const { return mEntries.size(); }

  // Adds a column (once; a repeated name keeps its first place) with `text`.
  void addColumn(const std::string& column, std::string text);
  // Replaces the text under an existing column; nothing for an unknown one.
  void set(const std::string& column, const std::string& text);

 private:
  std::vector<std::pair<std::string, std::string>> mEntries;
  std::unordered_map<std::string, size_t> mIndex;
};

class fgCSVReader {
 public:
  // One line: the number of lines delivered before it, and its fields. The list is emptied as
  // soon as the handler returns, so a handler copies what it keeps.
  using ReadLineDelegate = std::function<void(int line_index, const std::vector<std::string>& line)>;
  // One row after the header. The same map is passed for every row of a load.
  using ReadRowAction = std::function<void(const CSVRow& row)>;

  // Splits `file_contents` (UTF-8) into lines of fields.
  static void LoadFromString(std::string_view file_contents, const ReadLineDelegate& line_reader);
  // Reads the whole file as text; a file that cannot be read logs an error and delivers nothing.
  static void LoadFromFile(const std::string& file_name, const ReadLineDelegate& line_reader);
  // Reads the resource (a path without extension such as "Data/Localization") as UTF-8 text
  // through the header layer. A missing resource logs an error naming it and delivers nothing.
  static void LoadFromResourceFile(const std::string& file_name, const ReadRowAction& line_reader);
  // The same, with the resource's bytes decoded from `encoding` (a system converter name such
  // as "CP949"); bytes that do not decode read as U+FFFD.
  static void LoadFromResourceFile(const std::string& file_name, const char* encoding, const ReadRowAction& line_reader);

  // The header layer over text already decoded (what both resource forms run).
  static void LoadRowsFromString(std::string_view file_contents, const ReadRowAction& line_reader);
};

}  // namespace game
