// The preferences tests' helpers: a folder of their own, reading and writing whole files, and a
// sample player record.
#pragma once

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <string_view>

#include <gtest/gtest.h>

#include "tests/support/TempFolder.h"

namespace engine::testing_support {

using TempFolder = ::test::TempFolder;

inline std::string readBytes(const std::filesystem::path& file) {
  std::ifstream in(file, std::ios::binary);
  return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

inline void writeBytes(const std::filesystem::path& file, std::string_view bytes) {
  std::ofstream out(file, std::ios::binary | std::ios::trunc);
  out.write(bytes.data(), static_cast<std::streamsize>(bytes.size()));
  ASSERT_TRUE(out.good()) << "cannot write " << file;
}

// A player record of the size the game stores after every turn (about 2 KB of JSON), with text
// that needs escaping in the preferences file. `seed` makes records that differ everywhere.
inline std::string sampleRecord(int seed) {
  std::string text = "{\"day\":" + std::to_string(seed) + ",\"name\":\"\xeb\x8c\x84\xec\x8a\xa4\\n\\t\"";
  for (int i = 0; text.size() < 2000; ++i) {
    text += ",\"row" + std::to_string(i) + "\":{\"values\":[" + std::to_string(seed * 31 + i) +
            ",2,4,8],\"bools\":[true,false,true,false]}";
  }
  return text + "}";
}

}  // namespace engine::testing_support
