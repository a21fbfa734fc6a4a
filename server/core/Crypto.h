// Randomness and hashing for credentials and codes, all from OpenSSL's cryptographic generator.
#pragma once

#include <string>
#include <string_view>

namespace dtserver {

// `bytes` random bytes as lower-case hex.
std::string randomHex(size_t bytes);

// A code of `length` characters from a readable alphabet (no 0/O, 1/I/L, and none of the
// characters a tree key may not hold), for user codes and single-use coupons.
std::string randomReadableCode(size_t length);

std::string sha256Hex(std::string_view data);

// Comparison whose time does not depend on where the texts differ.
bool constantTimeEquals(std::string_view a, std::string_view b);

}  // namespace dtserver
