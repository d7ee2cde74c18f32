// Line breaking: words break at spaces; Japanese and Chinese break between characters, but no
// line starts with a closing mark or a small kana and none ends with an opening bracket;
// Korean breaks only at its spaces. Measured here in cells: one a character, so a width is
// a count of characters.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/line_break.h"

namespace {

int cells(std::string_view s) { return static_cast<int>(engine::decodeUtf8(s).size()); }

struct WrapCase {
  const char* what;
  std::string text;
  int width;
  std::vector<std::string> lines;
};

TEST(LineBreak, WrapsEachScriptByItsRules) {
  const std::vector<WrapCase> cases = {
      {"words fill a line and break at a space", "Tap a block to move", 10, {"Tap a", "block to", "move"}},
      {"the spaces at a break are left out", "one   two", 4, {"one", "two"}},
      {"a word wider than the line stands alone", "Schwierigkeit ist", 6, {"Schwierigkeit", "ist"}},
      {"a no-break space holds its neighbours", "Niveau\u00A0: 3 ok", 8, {"Niveau\u00A0:", "3 ok"}},
      {"a line break always breaks", "Level\n1 2", 20, {"Level", "1 2"}},
      {"an empty line is kept", "a\n\nb", 20, {"a", "", "b"}},
      {"no width breaks only at line breaks", "Tap a block", 0, {"Tap a block"}},
      {"Japanese breaks between characters", "ブロックを動かす", 5, {"ブロックを", "動かす"}},
      {"no line starts with a small kana", "ないしょ", 3, {"ない", "しょ"}},
      {"nor with the prolonged sound mark", "ブロー", 2, {"ブ", "ロー"}},
      {"nor with a closing mark", "手数です。次へ", 4, {"手数で", "す。次へ"}},
      {"nor with a closing bracket", "「ヒント」を使う", 4, {"「ヒン", "ト」を使", "う"}},
      {"no line ends with an opening bracket", "あい「ヒ」", 3, {"あい", "「ヒ」"}},
      {"Chinese breaks between characters", "移动方块", 3, {"移动方", "块"}},
      {"a comma stays with the character before it", "出口，到", 2, {"出", "口，", "到"}},
      {"a Latin word inside Japanese stays whole", "レベルLevel", 6, {"レベル", "Level"}},
      {"Korean breaks only at spaces", "블록을 움직이세요 출구로", 6, {"블록을", "움직이세요", "출구로"}},
  };
  for (const WrapCase& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(engine::wrapLines(c.text, c.width, cells), c.lines);
  }
}

TEST(LineBreak, PiecesAreWhatNeverBreaks) {
  const std::vector<std::pair<std::string, std::vector<std::string>>> cases = {
      {"Tap  a\nblock", {"Tap", "a", "block"}},
      {"手数です。", {"手", "数", "で", "す。"}},
      {"「ヒント」", {"「ヒ", "ン", "ト」"}},
      {"블록을 움직이세요", {"블록을", "움직이세요"}},
      {" ", {}},
  };
  for (const auto& [text, pieces] : cases) {
    SCOPED_TRACE(text);
    EXPECT_EQ(engine::unbreakablePieces(text), pieces);
  }
}

TEST(LineBreak, BrokenUtf8NeitherStopsNorLoses) {
  const std::string broken = "ab\xE3\x81 cd";
  EXPECT_EQ(engine::wrapLines(broken, 3, cells), (std::vector<std::string>{"ab\xE3\x81", "cd"}));
}

}  // namespace
