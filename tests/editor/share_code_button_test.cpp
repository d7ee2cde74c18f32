// The editor's share button: the code of the level on the board goes to the clipboard, and a
// board that is no playable level yet copies nothing and says so.
#include <gtest/gtest.h>

#include <string>

#include "editor_fixture.h"
#include "levels/level.h"
#include "levels/share_code.h"

namespace {

using editor_test::EditorFixture;

std::string status(EditorFixture& f) { return f.harness.find("statusText")->GetComponent<engine::Text>()->text; }

TEST(EditorShare, CopiesTheCodeOfThePlayableLevelOnTheBoard) {
  EditorFixture f;
  const std::string line =
      R"({"w":5,"h":5,"b":[{"x":0,"y":2,"w":2,"h":1},{"x":2,"y":1,"w":1,"h":2}],"e":{"x":5,"y":2}})";
  ASSERT_TRUE(f.editor().loadLevel(line));
  f.harness.frames(2);
  f.clickButton("btnShareCode");
  levels::ParsedLevel back = levels::decodeShareCode(f.harness.backend.clipboard());
  ASSERT_TRUE(back.level) << back.error << " from the field " << f.json();
  EXPECT_EQ(*back.level, *levels::parseLevel(f.json()).level);
  EXPECT_EQ(status(f), "Level code copied");
}

TEST(EditorShare, AnEmptyBoardCopiesNothingAndSaysSo) {
  EditorFixture f;
  f.harness.backend.setClipboard("kept");
  f.clickButton("btnShareCode");
  EXPECT_EQ(f.harness.backend.clipboard(), "kept");
  EXPECT_EQ(status(f), "No playable level to share yet");
}

}  // namespace
