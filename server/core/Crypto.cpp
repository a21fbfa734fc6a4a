/*
 * Draws random bytes from OpenSSL and turns them into hex or readable codes, hashes text with
 * SHA-256 and compares digests. Failure of the generator is an exception, not a Status, and passes
 * through randomHex and randomReadableCode to their callers.
 */
#include "server/core/Crypto.h"

#include <openssl/crypto.h>
#include <openssl/evp.h>
#include <openssl/rand.h>

#include <stdexcept>
#include <vector>

namespace dtserver {
namespace {

constexpr std::string_view kReadable = "23456789ABCDEFGHJKMNPQRSTUVWXYZ";

void fillRandom(unsigned char* out, size_t n) {
  // A generator that cannot be seeded is a broken machine; nothing safe can be handed out then.
  if (RAND_bytes(out, static_cast<int>(n)) != 1) throw std::runtime_error("the random generator failed");
}

// High half first: byte 0x0F becomes "0f", so the text is always twice as long as the data.
std::string toHex(const unsigned char* data, size_t n) {
  static const char* kDigits = "0123456789abcdef";
  std::string out(n * 2, '0');
  for (size_t i = 0; i < n; ++i) {
    out[2 * i] = kDigits[data[i] >> 4];
    out[2 * i + 1] = kDigits[data[i] & 15];
  }
  return out;
}

}  // namespace

std::string randomHex(size_t bytes) {
  std::vector<unsigned char> buf(bytes);
  fillRandom(buf.data(), bytes);
  return toHex(buf.data(), bytes);
}

std::string randomReadableCode(size_t length) {
  std::string out;
  out.reserve(length);
  // Rejection sampling keeps every character equally likely (31 does not divide 256).
  const unsigned limit = 256 - 256 % kReadable.size();
  // The limit is 248, so bytes 248 to 255 are dropped; taken modulo 31 they would favour the first
  // eight characters. Another batch is drawn if too few bytes pass.
  while (out.size() < length) {
    unsigned char buf[32];
    fillRandom(buf, sizeof buf);
    for (unsigned char b : buf) {
      if (b >= limit) continue;
      out.push_back(kReadable[b % kReadable.size()]);
      if (out.size() == length) break;
    }
  }
  return out;
}

std::string sha256Hex(std::string_view data) {
  unsigned char digest[EVP_MAX_MD_SIZE];
  unsigned int len = 0;
  EVP_Digest(data.data(), data.size(), digest, &len, EVP_sha256(), nullptr);
  return toHex(digest, len);
}

// The early return reveals the length alone, which is no secret for digests.
bool constantTimeEquals(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  return CRYPTO_memcmp(a.data(), b.data(), a.size()) == 0;
}

}  // namespace dtserver
