// Behaviour of resource lookup: extension order, confinement to the content folder, missing files.
#include "platform/resources.h"

#include <gtest/gtest.h>

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scratch.h"

namespace engine {
namespace {

using testing_support::ScratchDir;

class ResourcesTest : public ::testing::Test {
 protected:
  ResourcesTest() : resources_(dir_ / "content") {
    dir_.write("content/tarnfold/0", "{\"w\":6}\n\n{\"w\":7}");
    dir_.write("content/lang/en.txt", "askTip=Use a hint?\n");
    dir_.write("content/both.txt", "txt");
    dir_.write("content/both.json", "json");
    dir_.write("content/sound/click.wav", "RIFF");
    dir_.write("content/tarnfold/sprite/blocks1.png", "png");
    dir_.write("content/..notes", "dots in a name are fine");
    dir_.write("content/empty.txt", "");
    // Something outside the content folder that an escaping path would reach.
    dir_.write("secret.txt", "outside");
  }

  std::string inContent(const std::string& relative) const { return dir_ / ("content/" + relative); }

  ScratchDir dir_;
  Resources resources_;
};

TEST_F(ResourcesTest, FindFileTriesThePathAsGivenThenEachExtensionInOrder) {
  // Named lists: an initializer_list keeps its elements alive only as long as the variable that
  // was initialised from them.
  const std::initializer_list<const char*> none = {};
  const std::initializer_list<const char*> textThenJson = {".txt", ".json"};
  const std::initializer_list<const char*> jsonThenText = {".json", ".txt"};
  const std::initializer_list<const char*> audio = {".ogg", ".wav"};
  const std::initializer_list<const char*> image = {".png"};
  struct Case {
    const char* path;
    std::initializer_list<const char*> extensions;
    std::optional<std::string> found;  // Relative to the content folder.
  };
  const std::vector<Case> cases = {
      {"tarnfold/0", textThenJson, "tarnfold/0"},
      {"lang/en", textThenJson, "lang/en.txt"},
      {"lang/en.txt", none, "lang/en.txt"},
      {"both", textThenJson, "both.txt"},
      {"both", jsonThenText, "both.json"},
      {"sound/click", audio, "sound/click.wav"},
      {"./sound/click.wav", none, "./sound/click.wav"},
      {"..notes", none, "..notes"},
      {"sound/click", none, std::nullopt},
      {"tarnfold/sprite", image, std::nullopt},  // A folder is not a resource.
      {"tarnfold/9", textThenJson, std::nullopt},
  };
  LogCapture capture;
  for (const Case& c : cases) {
    const auto found = resources_.findFile(c.path, c.extensions);
    EXPECT_EQ(found, c.found ? std::optional(inContent(*c.found)) : std::nullopt) << c.path;
  }
  EXPECT_TRUE(capture.entries().empty()) << "a plain miss is the caller's to report";
}

TEST_F(ResourcesTest, PathsThatCouldLeaveTheContentFolderAreRefusedWithOneLine) {
  const std::vector<std::string> paths = {
      "../secret.txt", "../secret", "/etc/passwd", inContent("lang/en.txt"), "lang/../../secret.txt",
      "lang/..", "..", "", std::string("lang/en\0/../../../secret", 23)};
  for (const std::string& path : paths) {
    LogCapture capture;
    EXPECT_EQ(resources_.findFile(path, {".txt"}), std::nullopt) << path;
    EXPECT_EQ(resources_.loadText(path), std::nullopt) << path;
    EXPECT_EQ(capture.entries().size(), 2u) << path << ": one line for each refused call";
    for (const auto& entry : capture.entries()) {
      EXPECT_EQ(entry.text.rfind("Resource path refused: ", 0), 0u) << entry.text;
    }
  }
}

TEST_F(ResourcesTest, LoadTextReturnsTheWholeTextUntrimmed) {
  EXPECT_EQ(resources_.loadText("tarnfold/0"), "{\"w\":6}\n\n{\"w\":7}");
  EXPECT_EQ(resources_.loadText("lang/en"), "askTip=Use a hint?\n");
  EXPECT_EQ(resources_.loadText("both"), "txt");
  EXPECT_EQ(resources_.loadText("empty"), "");
}

TEST_F(ResourcesTest, MissingResourceLogsOneClearLine) {
  LogCapture capture;
  EXPECT_EQ(resources_.loadText("tarnfold/9"), std::nullopt);
  EXPECT_EQ(resources_.loadText("tarnfold/sprite"), std::nullopt);
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"Resource not found: tarnfold/9", "Resource not found: tarnfold/sprite"}));
}

}  // namespace
}  // namespace engine
