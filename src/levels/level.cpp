// Reading and writing the one-line JSON level object.
#include "levels/level.h"

#include <charconv>
#include <cmath>
#include <cstdlib>
#include <limits>
#include <string>

#include <nlohmann/json.hpp>

#include "levels/block_kind.h"
#include "levels/printable.h"

namespace levels {
namespace {

using nlohmann::json;

// Only plain decimals count ("2", "-3", "2.75", ".5"): no exponent, no hex, no padding, so a
// typo in a hand-edited file reads as 0 instead of as something surprising.
std::optional<double> decimalFromString(const std::string& text) {
  std::size_t i = 0;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) ++i;
  std::size_t digits = 0;
  bool point = false;
  for (std::size_t j = i; j < text.size(); ++j) {
    if (text[j] >= '0' && text[j] <= '9') {
      ++digits;
    } else if (text[j] == '.' && !point) {
      point = true;
    } else {
      return std::nullopt;
    }
  }
  if (digits == 0) return std::nullopt;
  // from_chars rejects a leading '+', so skip it ourselves.
  const char* first = text.data() + (text[0] == '+' ? 1 : 0);
  double value = 0;
#if defined(__EMSCRIPTEN__)
  // Emscripten's C++ library has no floating-point from_chars; its strtod ignores the locale too.
  // The text is checked above to be digits with at most one point, so strtod reads all of it.
  char* end = nullptr;
  const std::string digitsOnly(first, text.data() + text.size());
  value = std::strtod(digitsOnly.c_str(), &end);
  if (end != digitsOnly.c_str() + digitsOnly.size()) return std::nullopt;
#else
  auto [end, ec] = std::from_chars(first, text.data() + text.size(), value);
  if (ec != std::errc() || end != text.data() + text.size()) return std::nullopt;
#endif
  return value;
}

double readNumber(const json& object, const char* key) {
  if (!object.is_object()) return 0;
  auto it = object.find(key);
  if (it == object.end()) return 0;
  if (it->is_number()) return it->get<double>();
  if (it->is_string()) return decimalFromString(it->get_ref<const std::string&>()).value_or(0);
  return 0;
}

// Truncation toward zero; values beyond int are clamped so the cast is always defined and such a
// level is then simply reported as outside the grid.
int readInt(const json& object, const char* key) {
  double v = readNumber(object, key);
  if (std::isnan(v)) return 0;
  constexpr double lo = std::numeric_limits<int>::min();
  constexpr double hi = std::numeric_limits<int>::max();
  if (v <= lo) return std::numeric_limits<int>::min();
  if (v >= hi) return std::numeric_limits<int>::max();
  return static_cast<int>(std::trunc(v));
}

json exitNumber(double v) {
  if (std::isfinite(v) && v == std::trunc(v) && std::fabs(v) < 1e15) return static_cast<long long>(v);
  return v;
}

}  // namespace

int blockKind(const Block& block, bool first) { return kindFromSize(block.w, block.h, first); }

ParsedLevel parseLevel(std::string_view text) {
  ParsedLevel result;
  // The largest board written compactly takes a few kilobytes; the bound keeps a runaway input
  // (a device, a binary file) from being parsed at all.
  if (text.size() > kMaxLevelLineBytes) {
    result.error = "line longer than " + std::to_string(kMaxLevelLineBytes) + " bytes";
    return result;
  }
  // The JSON reader takes a NUL for the end of input, which would let anything after it pass.
  if (std::size_t nul = text.find('\0'); nul != std::string_view::npos) {
    result.error = "NUL byte at column " + std::to_string(nul + 1);
    return result;
  }
  json doc;
  try {
    doc = json::parse(text.begin(), text.end());
  } catch (const json::exception& e) {
    // Syntax errors and numbers too large for a double both land here. Drop the library's
    // "[json.exception.parse_error.101] " prefix; keep the position and cause.
    std::string what = e.what();
    auto at = what.find("] ");
    // The message quotes the bytes last read, which may be anything.
    result.error = "broken JSON: " + printable(at == std::string::npos ? what : what.substr(at + 2));
    return result;
  }
  if (!doc.is_object()) {
    result.error = "not a JSON object";
    return result;
  }
  result.level = levelFromJson(doc);
  return result;
}

Level levelFromJson(const json& doc) {
  Level level;
  if (!doc.is_object()) return level;
  level.w = readInt(doc, "w");
  level.h = readInt(doc, "h");
  if (auto b = doc.find("b"); b != doc.end() && b->is_array()) {
    level.blocks.reserve(b->size());
    for (const json& item : *b) {
      level.blocks.push_back(Block{readInt(item, "x"), readInt(item, "y"), readInt(item, "w"), readInt(item, "h")});
    }
  }
  if (auto e = doc.find("e"); e != doc.end()) {
    level.exit = Exit{readNumber(*e, "x"), readNumber(*e, "y")};
  }
  return level;
}

std::string formatLevel(const Level& level) {
  // Written by hand rather than through json::dump so the key order matches the editor's output.
  std::string out = "{\"w\":" + std::to_string(level.w) + ",\"h\":" + std::to_string(level.h) + ",\"b\":[";
  for (std::size_t i = 0; i < level.blocks.size(); ++i) {
    const Block& b = level.blocks[i];
    if (i) out += ',';
    out += "{\"x\":" + std::to_string(b.x) + ",\"y\":" + std::to_string(b.y) + ",\"w\":" + std::to_string(b.w) +
           ",\"h\":" + std::to_string(b.h) + "}";
  }
  out += "],\"e\":{\"x\":" + exitNumber(level.exit.x).dump() + ",\"y\":" + exitNumber(level.exit.y).dump() + "}}";
  return out;
}

}  // namespace levels
