// Line breaking: break opportunities at spaces and between the characters of scripts written
// without spaces, with the rules that keep closing marks and small kana off a line's start
// and opening brackets off its end; greedy filling of lines to a width.
#include "platform/line_break.h"

#include <algorithm>
#include <utility>

namespace engine {

namespace {

bool inRange(char32_t c, char32_t first, char32_t last) { return c >= first && c <= last; }

// Characters of scripts that break between any two of them: ideographs, kana, bopomofo, and
// the ideographic punctuation and full-width forms written among them. Hangul is not among
// them: Korean puts spaces between its words.
bool breaksAnywhere(char32_t c) {
  return inRange(c, 0x2E80, 0x2FDF)      // CJK radicals, Kangxi radicals
         || inRange(c, 0x3000, 0x30FF)   // CJK symbols and punctuation, hiragana, katakana
         || inRange(c, 0x3100, 0x312F)   // bopomofo
         || inRange(c, 0x31C0, 0x31FF)   // CJK strokes, katakana phonetic extensions
         || inRange(c, 0x3200, 0x33FF)   // enclosed CJK letters, CJK compatibility
         || inRange(c, 0x3400, 0x4DBF)   // CJK unified ideographs extension A
         || inRange(c, 0x4E00, 0x9FFF)   // CJK unified ideographs
         || inRange(c, 0xF900, 0xFAFF)   // CJK compatibility ideographs
         || inRange(c, 0xFE30, 0xFE4F)   // CJK compatibility forms
         || inRange(c, 0xFF00, 0xFFEF)   // half-width and full-width forms
         || inRange(c, 0x20000, 0x3FFFF);  // the supplementary ideographic planes
}

// Never at a line's start: closing brackets and quotes, closing punctuation, small kana, the
// prolonged sound mark, iteration marks and the voiced sound marks.
bool closes(char32_t c) {
  switch (c) {
    case U')': case U']': case U'}': case U'»': case U'’': case U'”':
    case U',': case U'.': case U':': case U';': case U'?': case U'!': case U'%':
    case U'‼': case U'⁇': case U'⁈': case U'⁉': case U'…': case U'‥':
    case U'、': case U'。': case U'〉': case U'》': case U'」': case U'』': case U'】': case U'〕':
    case U'〗': case U'〙': case U'〛': case U'〟': case U'〜': case U'々': case U'〻':
    case U'゛': case U'゜': case U'ゝ': case U'ゞ': case U'・': case U'ー': case U'ヽ': case U'ヾ':
    case U'）': case U'，': case U'．': case U'：': case U'；': case U'？': case U'！': case U'］':
    case U'｝': case U'｡': case U'｣': case U'､': case U'･': case U'ｰ': case U'％':
      return true;
    default:
      break;
  }
  // Small hiragana and katakana, and their half-width and phonetic-extension forms.
  switch (c) {
    case U'ぁ': case U'ぃ': case U'ぅ': case U'ぇ': case U'ぉ': case U'っ': case U'ゃ': case U'ゅ':
    case U'ょ': case U'ゎ': case U'ゕ': case U'ゖ':
    case U'ァ': case U'ィ': case U'ゥ': case U'ェ': case U'ォ': case U'ッ': case U'ャ': case U'ュ':
    case U'ョ': case U'ヮ': case U'ヵ': case U'ヶ':
      return true;
    default:
      break;
  }
  return inRange(c, 0x31F0, 0x31FF) || inRange(c, 0xFF67, 0xFF6F);
}

// Never at a line's end: opening brackets and quotes.
bool opens(char32_t c) {
  switch (c) {
    case U'(': case U'[': case U'{': case U'«': case U'‘': case U'“':
    case U'〈': case U'《': case U'「': case U'『': case U'【': case U'〔': case U'〖': case U'〘':
    case U'〚': case U'〝': case U'（': case U'［': case U'｛': case U'｢':
      return true;
    default:
      return false;
  }
}

// A space between words: a line may end before it and the next start after it. The no-break
// spaces (U+00A0, U+202F) hold their neighbours together and are not among them.
bool isSpace(char32_t c) { return c == U' ' || c == U'\t'; }

std::size_t utf8Length(unsigned char b) {
  return b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
}

// One code point of s at byte i and the byte after it; a broken sequence is U+FFFD, one byte.
std::pair<char32_t, std::size_t> decodeAt(std::string_view s, std::size_t i) {
  const auto b = static_cast<unsigned char>(s[i]);
  const std::size_t len = utf8Length(b);
  char32_t c = len == 1 ? b : len == 2 ? (b & 0x1F) : len == 3 ? (b & 0x0F) : (b & 0x07);
  bool ok = len > 0 && i + len <= s.size();
  for (std::size_t k = 1; ok && k < len; ++k) {
    const auto next = static_cast<unsigned char>(s[i + k]);
    ok = (next & 0xC0) == 0x80;
    c = (c << 6) | (next & 0x3F);
  }
  if (!ok) return {U'\uFFFD', i + 1};
  return {c, i + len};
}

// Where a line may end in one paragraph (no '\n'): the byte where the line ends and the byte
// where the next one starts (after the spaces of a break at spaces). In order; the last is the
// paragraph's end.
struct Break {
  std::size_t end, next;
};

std::vector<Break> breaksOf(std::string_view p) {
  std::vector<Break> out;
  char32_t prev = 0;
  bool havePrev = false;
  for (std::size_t i = 0; i < p.size();) {
    const auto [c, after] = decodeAt(p, i);
    if (isSpace(c)) {
      std::size_t j = after;
      while (j < p.size()) {
        const auto [d, past] = decodeAt(p, j);
        if (!isSpace(d)) break;
        j = past;
      }
      // Spaces before the first word stay with it.
      if (havePrev && j < p.size()) out.push_back({i, j});
      i = j;
      havePrev = false;
      continue;
    }
    if (havePrev && mayBreakBetween(prev, c)) out.push_back({i, i});
    prev = c;
    havePrev = true;
    i = after;
  }
  // The paragraph's end, without the spaces that close it.
  std::size_t end = p.size();
  while (end > 0 && isSpace(static_cast<unsigned char>(p[end - 1]))) --end;
  out.push_back({end, p.size()});
  return out;
}

}  // namespace

std::pair<char32_t, std::size_t> decodeUtf8At(std::string_view s, std::size_t i) { return decodeAt(s, i); }

std::vector<char32_t> decodeUtf8(std::string_view s) {
  std::vector<char32_t> out;
  for (std::size_t i = 0; i < s.size();) {
    const auto [c, after] = decodeAt(s, i);
    out.push_back(c);
    i = after;
  }
  return out;
}

bool mayBreakBetween(char32_t a, char32_t b) {
  if (closes(b) || opens(a)) return false;
  return breaksAnywhere(a) || breaksAnywhere(b);
}

std::vector<std::string> unbreakablePieces(std::string_view text) {
  std::vector<std::string> out;
  std::size_t start = 0;
  auto paragraphs = [&](std::size_t from, std::size_t to) {
    const std::string_view p = text.substr(from, to - from);
    std::size_t pieceStart = 0;
    for (const Break& b : breaksOf(p)) {
      std::size_t s = pieceStart;
      while (s < b.end && isSpace(static_cast<unsigned char>(p[s]))) ++s;
      if (b.end > s) out.emplace_back(p.substr(s, b.end - s));
      pieceStart = b.next;
    }
  };
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i == text.size() || text[i] == '\n') {
      paragraphs(start, i);
      start = i + 1;
    }
  }
  return out;
}

std::vector<std::string> wrapLines(std::string_view text, int width, const LineMeasure& measure) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  for (std::size_t i = 0; i <= text.size(); ++i) {
    if (i != text.size() && text[i] != '\n') continue;
    const std::string_view p = text.substr(start, i - start);
    start = i + 1;
    if (width <= 0) {
      lines.emplace_back(p);
      continue;
    }
    const std::vector<Break> breaks = breaksOf(p);
    std::size_t lineStart = 0, k = 0;
    while (k < breaks.size()) {
      // The furthest break whose line fits; the first one when none does (a piece too wide).
      std::size_t chosen = k;
      for (std::size_t j = k; j < breaks.size(); ++j) {
        if (breaks[j].end < lineStart) continue;
        if (measure(p.substr(lineStart, breaks[j].end - lineStart)) > width) break;
        chosen = j;
      }
      lines.emplace_back(p.substr(lineStart, breaks[chosen].end - lineStart));
      lineStart = breaks[chosen].next;
      k = chosen + 1;
    }
  }
  return lines;
}

}  // namespace engine
