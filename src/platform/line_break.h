// Where text may break into lines: between words at spaces, and between the characters of
// scripts written without spaces (Japanese kana, Chinese and Japanese ideographs), keeping the
// line-breaking rules of those scripts (no line starts with a closing bracket, a closing
// punctuation mark, a small kana or a prolonged sound mark; none ends with an opening bracket).
// Korean is written with spaces between words and breaks only there. No font here: the caller
// measures.
#pragma once

#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace engine {

// Measures one line of text (any unit, the same as the width asked for).
using LineMeasure = std::function<int(std::string_view)>;

// The code points of UTF-8 text; a broken sequence gives U+FFFD and moves on by one byte.
std::vector<char32_t> decodeUtf8(std::string_view s);
// The code point of s at byte i (i < s.size()) and the byte after it, decoded the same way.
std::pair<char32_t, std::size_t> decodeUtf8At(std::string_view s, std::size_t i);

// Whether the text may break between code points a and b (a directly before b), spaces aside.
bool mayBreakBetween(char32_t a, char32_t b);

// The pieces text never breaks inside: its words, and each character of a script written
// without spaces with the marks that may not be parted from it. Spaces and line breaks end
// a piece and are in none.
std::vector<std::string> unbreakablePieces(std::string_view text);

// The lines of text wrapped to width: '\n' always breaks; otherwise each line takes as many
// pieces as fit, breaking at a space (left out at the line's end) or between characters of a
// script written without spaces. A piece wider than the width stands alone on its line
// (callers draw such text smaller). width <= 0 breaks only at '\n'.
std::vector<std::string> wrapLines(std::string_view text, int width, const LineMeasure& measure);

}  // namespace engine
