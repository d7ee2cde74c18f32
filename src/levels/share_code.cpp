// Share codes.
#include "levels/share_code.h"

#include <array>
#include <cstdint>

#include "levels/board.h"

namespace levels {

namespace {

// Turns a level's text into base64 characters and back, six bits per character. Encoding works on
// groups of three bytes; decoding feeds characters through a bit accumulator, then parses the text
// and checks that the level is playable. A character's place in this string is its value, so it
// must agree with valueOf.
constexpr std::string_view kAlphabet = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";

int valueOf(char c) {
  if (c >= 'A' && c <= 'Z') return c - 'A';
  if (c >= 'a' && c <= 'z') return c - 'a' + 26;
  if (c >= '0' && c <= '9') return c - '0' + 52;
  if (c == '-') return 62;
  if (c == '_') return 63;
  return -1;
}

ParsedLevel refused(std::string reason) { return ParsedLevel{std::nullopt, "Not a level code: " + std::move(reason)}; }

}  // namespace

std::string encodeShareCode(const Level& level) {
  const std::string text = formatLevel(level);
  std::string out;
  out.reserve((text.size() + 2) / 3 * 4);
  std::size_t i = 0;
  for (; i + 2 < text.size(); i += 3) {
    const std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16 |
                            static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8 |
                            static_cast<unsigned char>(text[i + 2]);
    for (int shift : {18, 12, 6, 0}) out += kAlphabet[(n >> shift) & 63];
  }
  const std::size_t rest = text.size() - i;
  // One leftover byte becomes two characters and two become three, the missing low bits being
  // zero: "A" (65) gives 16 and 16, so "QQ".
  if (rest > 0) {
    std::uint32_t n = static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << 16;
    if (rest == 2) n |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i + 1])) << 8;
    out += kAlphabet[(n >> 18) & 63];
    out += kAlphabet[(n >> 12) & 63];
    if (rest == 2) out += kAlphabet[(n >> 6) & 63];
  }
  return out;
}

ParsedLevel decodeShareCode(std::string_view code) {
  const auto first = code.find_first_not_of(" \t\r\n");
  if (first == std::string_view::npos) return refused("it is empty");
  // A non-blank character was found above, so the search from the end succeeds too.
  code = code.substr(first, code.find_last_not_of(" \t\r\n") - first + 1);
  if (code.size() > kMaxShareCodeLength) return refused("it is too long");
  // A last group of one character carries six bits, too few for a byte; groups of two or three
  // yield one or two bytes.
  if (code.size() % 4 == 1) return refused("it is cut short or has a character too many");
  std::string text;
  text.reserve(code.size() / 4 * 3 + 2);
  std::uint32_t bits = 0;
  int count = 0;
  for (std::size_t i = 0; i < code.size(); ++i) {
    const int v = valueOf(code[i]);
    // The position counts from 1 in the trimmed code.
    if (v < 0) return refused("character " + std::to_string(i + 1) + " is not one a code uses");
    // Bits already written out are never cleared; they drift off the top, and the mask below
    // ignores them. For "QQ", bits is 1040 and count 12, then 4, and 1040 >> 4 is 65 again. The
    // four bits left at the end are dropped.
    bits = bits << 6 | static_cast<std::uint32_t>(v);
    count += 6;
    if (count >= 8) {
      count -= 8;
      text += static_cast<char>((bits >> count) & 0xff);
    }
  }
  ParsedLevel parsed = parseLevel(text);
  if (!parsed.level) return refused("it does not hold a level");
  if (std::string problem = levelProblem(*parsed.level); !problem.empty())
    return ParsedLevel{std::nullopt, "The level of this code cannot be played: " + problem};
  return parsed;
}

}  // namespace levels
