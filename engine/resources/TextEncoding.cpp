#include "engine/resources/TextEncoding.h"

#include <iconv.h>

#include <algorithm>
#include <cerrno>
#include <cstdio>
#include <map>
#include <memory>
#include <string>
#include <utility>

namespace engine {
namespace {

class Converter {
 public:
  Converter(const char* to, const char* from) : mHandle(iconv_open(to, from)) {}
  ~Converter() {
    if (ok()) iconv_close(mHandle);
  }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;
  bool ok() const { return mHandle != reinterpret_cast<iconv_t>(-1); }
  iconv_t get() const { return mHandle; }

 private:
  iconv_t mHandle;
};

// Opening a converter loads the system's conversion module: keep one per direction and thread.
// A converter is reset before every use, so no state carries over between texts.
Converter* cachedConverter(const char* to, const char* from) {
  thread_local std::map<std::pair<std::string, std::string>, std::unique_ptr<Converter>> cache;
  auto& slot = cache[{to, from}];
  if (!slot) slot = std::make_unique<Converter>(to, from);
  if (!slot->ok()) return nullptr;
  iconv(slot->get(), nullptr, nullptr, nullptr, nullptr);
  return slot.get();
}

// Length of the UTF-8 sequence that starts with `lead` (1 for a stray byte).
size_t utf8Length(unsigned char lead) {
  if (lead >= 0xF0) return 4;
  if (lead >= 0xE0) return 3;
  if (lead >= 0xC0) return 2;
  return 1;
}

// Runs the converter over `in`; `onBad` is told the offset of every input that does not convert
// and returns how many bytes to skip, or 0 to stop with failure.
template <class OnBad>
bool convert(iconv_t cd, std::string_view in, std::string& out, OnBad onBad) {
  char* src = const_cast<char*>(in.data());
  size_t srcLeft = in.size();
  char buffer[4096];
  while (srcLeft > 0) {
    char* dst = buffer;
    size_t dstLeft = sizeof buffer;
    const size_t r = iconv(cd, &src, &srcLeft, &dst, &dstLeft);
    out.append(buffer, static_cast<size_t>(dst - buffer));
    if (r != static_cast<size_t>(-1)) continue;
    if (errno == E2BIG) continue;
    // EILSEQ or EINVAL (a sequence cut off at the end): the input at `src` does not convert.
    const size_t offset = static_cast<size_t>(src - in.data());
    size_t skip = onBad(offset);
    if (skip == 0) return false;
    if (skip > srcLeft) skip = srcLeft;
    src += skip;
    srcLeft -= skip;
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
  }
  char* dst = buffer;
  size_t dstLeft = sizeof buffer;
  iconv(cd, nullptr, nullptr, &dst, &dstLeft);
  out.append(buffer, static_cast<size_t>(dst - buffer));
  return true;
}

}  // namespace

Result<std::string> decodeToUtf8(std::string_view bytes, const char* encoding) {
  Converter* cd = cachedConverter("UTF-8", encoding);
  if (!cd) return Status::error(std::string("unknown text encoding ") + encoding);
  std::string out;
  out.reserve(bytes.size() * 3 / 2);
  convert(cd->get(), bytes, out, [&](size_t) {
    out += "\xEF\xBF\xBD";
    return size_t{1};
  });
  return out;
}

Result<std::string> encodeFromUtf8(std::string_view text, const char* encoding) {
  Converter* cd = cachedConverter(encoding, "UTF-8");
  if (!cd) return Status::error(std::string("unknown text encoding ") + encoding);
  std::string out;
  size_t badOffset = 0;
  if (convert(cd->get(), text, out, [&](size_t offset) {
        badOffset = offset;
        return size_t{0};
      })) {
    return out;
  }
  const size_t length = std::min(utf8Length(static_cast<unsigned char>(text[badOffset])), text.size() - badOffset);
  const std::string character(text.substr(badOffset, length));
  // Name the character as code point when it is well-formed UTF-8, else as its bytes.
  char name[64];
  unsigned cp = static_cast<unsigned char>(character[0]);
  if (length == 1 && cp >= 0x80) {
    std::snprintf(name, sizeof name, "byte 0x%02X", cp);
  } else {
    if (length > 1) {
      cp &= 0x3Fu >> (length - 1);
      for (size_t i = 1; i < length; ++i) cp = (cp << 6) | (static_cast<unsigned char>(character[i]) & 0x3Fu);
    }
    std::snprintf(name, sizeof name, "U+%04X", cp);
  }
  return Status::error("character \"" + character + "\" (" + name + ") at byte " + std::to_string(badOffset) +
                       " has no form in " + encoding);
}

}  // namespace engine
