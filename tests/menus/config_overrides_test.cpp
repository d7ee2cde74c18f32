// Configuration the player or the system overrides: the player's folder over the system's over
// the content's, key by key, as the leaderboard server and the store links read it.
#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "game/online_config.h"
#include "platform/log.h"
#include "platform/resources.h"
#include "platform/scratch.h"
#include "screens/menus/store_links.h"

namespace {

using engine::testing_support::ScratchDir;

// A content folder and two override folders, the player's ("user") and the system's ("etc").
struct Layers {
  // Declared before resources, whose initialiser builds its path from this member. Members are
  // built in declaration order, so swapping the two would read dir before it exists.
  ScratchDir dir;
  engine::Resources resources{dir / "content"};
  // The order of the list is the precedence: for a key found in several files, the folder named
  // first wins, and the content comes last.
  Layers() { resources.setConfigOverrides({dir / "user", dir / "etc"}); }
  // A nullopt text writes no file at all, which is a different case from a file that lacks the key
  // or gives it an empty value.
  void write(const char* layer, const std::string& name, const std::optional<std::string>& text) {
    if (!text) return;
    // Only the content keeps its files under config/. The override folders hold them directly, so
    // the name "config/store" is content/config/store.txt here but user/store.txt for the player.
    const std::string file = std::string(layer) == "content" ? "content/config/" + name : std::string(layer) + "/" + name;
    dir.write(file, *text);
  }
};

TEST(ConfigOverrides, TheLeaderboardServerIsThePlayersOverTheSystemsOverTheContents) {
  struct Case {
    // In the three layers nullopt means that the folder has no such file; in the expected server
    // it means that no server is configured.
    const char* name;
    std::optional<std::string> content, etc, user;
    std::optional<std::string> server;
  };
  // A missing key and an empty one differ: the player's file with only "linkable" falls through to
  // the system's server, while "server=" counts as an answer, hides the content's address and
  // yields nullopt.
  const std::vector<Case> cases = {
      {"the content's alone", "server=https://content.example\n", std::nullopt, std::nullopt, "https://content.example"},
      {"the system's over the content's", "server=https://content.example\n", "server=https://etc.example\n",
       std::nullopt, "https://etc.example"},
      {"the player's over both", "server=https://content.example\n", "server=https://etc.example\n",
       "server=https://home.example", "https://home.example"},
      {"a player's file without the key keeps the system's", "server=https://content.example\n",
       "server=https://etc.example", "# nothing here\nlinkable=https://test.example\n", "https://etc.example"},
      {"an empty value turns the server off", "server=https://content.example\n", std::nullopt, "server=\n",
       std::nullopt},
      {"an override with no content file", std::nullopt, "server=https://etc.example\n", std::nullopt,
       "https://etc.example"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Fresh folders for each case, so that a file written for one cannot override the next.
    Layers layers;
    layers.write("content", "leaderboard.txt", c.content);
    layers.write("etc", "leaderboard.txt", c.etc);
    layers.write("user", "leaderboard.txt", c.user);
    engine::LogCapture capture;
    EXPECT_EQ(Quorvid_tarnfold::configuredServer(layers.resources, std::nullopt), c.server);
    // The second argument stands for the command line. It wins even in the case where the player's
    // file turns the server off.
    EXPECT_EQ(Quorvid_tarnfold::configuredServer(layers.resources, std::string("https://cli.example")),
              "https://cli.example")
        << "--server still beats every file";
  }
}

TEST(ConfigOverrides, APlayersStoreKeyLeavesTheOtherKeysToTheContent) {
  Layers layers;
  layers.write("content", "store.txt",
               "more_games_url=https://store.example/search?term={term}\nsearch_term=Quorvid\n"
               "review_url=https://store.example/review?id={appid}\napp_id=\n");
  // The content leaves app_id empty and the player fills in just that key. In the merged text
  // {appid} becomes 12345, while {term} still takes Quorvid from the content's search_term.
  layers.write("user", "store.txt", "app_id=12345\n");
  const std::optional<std::string> text = layers.resources.loadConfig("config/store");
  ASSERT_TRUE(text);
  const Quorvid_tarnfold::StoreLinks links = Quorvid_tarnfold::parseStoreLinks(*text);
  EXPECT_EQ(links.review, "https://store.example/review?id=12345");
  EXPECT_EQ(links.moreGames, "https://store.example/search?term=Quorvid");
}

TEST(ConfigOverrides, AnUnreadableOverrideIsLeftOutWithAWarning) {
  Layers layers;
  layers.write("content", "leaderboard.txt", "server=https://content.example\n");
  layers.write("etc", "leaderboard.txt", "server=https://etc.example\n");
  // A folder where the player's file would be.
  std::filesystem::create_directories(layers.dir / "user/leaderboard.txt");
  // Starts before the read, since the warning is logged while the files are being merged. The
  // result must then come from the system's file, the next layer down, not straight from the
  // content.
  engine::LogCapture capture;
  EXPECT_EQ(Quorvid_tarnfold::configuredServer(layers.resources, std::nullopt), "https://etc.example");
  EXPECT_TRUE(capture.contains("Configuration unreadable, left out: " + (layers.dir / "user/leaderboard.txt")));
}

TEST(ConfigOverrides, WithoutOverrideFoldersOnlyTheContentCounts) {
  ScratchDir dir;
  dir.write("content/config/leaderboard.txt", "server=https://content.example\n");
  // This file exists but its folder is not registered yet, so the content's server must win.
  dir.write("home/leaderboard.txt", "server=https://home.example\n");
  engine::Resources resources(dir / "content");
  EXPECT_EQ(Quorvid_tarnfold::configuredServer(resources, std::nullopt), "https://content.example");
  // Started after the successful read, so the exact comparison below covers just the two failed
  // loads.
  engine::LogCapture capture;
  EXPECT_EQ(resources.loadConfig("config/missing"), std::nullopt);
  // The folder has a leaderboard.txt but no missing.txt: an override folder without the file
  // changes neither the result nor the log line, which appears once per load.
  resources.setConfigOverrides({dir / "home"});
  EXPECT_EQ(resources.loadConfig("config/missing"), std::nullopt);
  EXPECT_EQ(capture.lines(),
            (std::vector<std::string>{"Resource not found: config/missing", "Resource not found: config/missing"}));
}

}  // namespace
