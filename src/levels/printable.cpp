// Escaping of untrusted bytes for messages.
#include "levels/printable.h"

#include <cstdint>

namespace levels {
namespace {

// Length of the well-formed UTF-8 sequence starting at text[i], or 0 when there is none:
// overlong forms, surrogates and code points past U+10FFFF count as malformed.
std::size_t sequenceLength(std::string_view text, std::size_t i) {
  auto byte = [&](std::size_t k) { return static_cast<std::uint8_t>(text[k]); };
  const std::uint8_t lead = byte(i);
  std::size_t length = 0;
  std::uint8_t lo = 0x80, hi = 0xBF;  // allowed range of the second byte
  if (lead < 0x80) return 1;
  if (lead >= 0xC2 && lead <= 0xDF) {
    length = 2;
  } else if (lead >= 0xE0 && lead <= 0xEF) {
    length = 3;
    if (lead == 0xE0) lo = 0xA0;
    if (lead == 0xED) hi = 0x9F;
  } else if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    if (lead == 0xF0) lo = 0x90;
    if (lead == 0xF4) hi = 0x8F;
  } else {
    return 0;
  }
  if (i + length > text.size()) return 0;
  if (byte(i + 1) < lo || byte(i + 1) > hi) return 0;
  for (std::size_t k = 2; k < length; ++k) {
    if (byte(i + k) < 0x80 || byte(i + k) > 0xBF) return 0;
  }
  return length;
}

bool isControl(std::string_view text, std::size_t i, std::size_t length) {
  const auto lead = static_cast<std::uint8_t>(text[i]);
  if (length == 1) return lead < 0x20 || lead == 0x7F;
  // U+0080..U+009F are encoded as C2 80..C2 9F.
  return length == 2 && lead == 0xC2 && static_cast<std::uint8_t>(text[i + 1]) <= 0x9F;
}

}  // namespace

std::string printable(std::string_view text) {
  static constexpr char kHex[] = "0123456789ABCDEF";
  std::string out;
  out.reserve(text.size());
  for (std::size_t i = 0; i < text.size();) {
    std::size_t length = sequenceLength(text, i);
    if (length > 0 && !isControl(text, i, length)) {
      out.append(text.substr(i, length));
      i += length;
      continue;
    }
    // A malformed sequence loses only its first byte, since what follows may start a good one;
    // a control character is escaped whole.
    std::size_t escaped = length == 0 ? 1 : length;
    for (std::size_t k = 0; k < escaped; ++k) {
      const auto b = static_cast<std::uint8_t>(text[i + k]);
      out += "\\x";
      out += kHex[b >> 4];
      out += kHex[b & 0xF];
    }
    i += escaped;
  }
  return out;
}

}  // namespace levels
