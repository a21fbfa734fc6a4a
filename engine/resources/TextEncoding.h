// Conversion between UTF-8 (the game's text form) and the byte encodings of stored texts, such as
// code page 949 for the Korean localisation tables. Names are the system converter's ("CP949").
#pragma once

#include <string>
#include <string_view>

#include "engine/core/Status.h"

namespace engine {

inline constexpr const char* kCodePage949 = "CP949";

// Decodes `bytes` in `encoding` to UTF-8. Bytes that do not decode become U+FFFD and decoding
// goes on; an encoding the system does not know is an error.
Result<std::string> decodeToUtf8(std::string_view bytes, const char* encoding);

// Encodes UTF-8 `text` in `encoding`. A character the encoding lacks (or invalid UTF-8) is an
// error whose message names the character and its byte offset in `text`.
Result<std::string> encodeFromUtf8(std::string_view text, const char* encoding);

}  // namespace engine
