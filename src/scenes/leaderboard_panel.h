// The game's own leaderboard screen: solved levels per difficulty and in all, and the best scores
// with their dates, in a closable panel drawn above everything.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "core/game_data.h"
#include "platform/game_object.h"
#include "platform/services/local_leaderboard.h"
#include "platform/services/score_book.h"
#include "platform/world.h"
#include "scenes/draw_order.h"

namespace scenes {

inline constexpr const char* kLeaderboardPanelName = "PanelLeaderboard";
inline constexpr const char* kLeaderboardCloseName = "btnCloseBoard";
// Best scores listed.
inline constexpr int kLeaderboardBestRows = 5;
// The longest display name, in characters (code points), as the leaderboard server counts them:
// the name field stops there while the player types.
inline constexpr size_t kNameMaxChars = 20;

// What the panel shows, apart from the words.
struct LeaderboardSummary {
  struct Progress {
    int solved = 0;
    int total = 0;
  };
  std::vector<Progress> perDifficulty;  // one per difficulty, in order
  Progress overall;
  std::vector<engine::ScoreRecord> best;  // best first
};

// Counts the solved levels of gd (entries equal to 1; nothing before the start-up load) and takes
// best as it is.
LeaderboardSummary summarizeLeaderboard(const Quorvid_tarnfold::GameData& gd, std::vector<engine::ScoreRecord> best);

// The day of a score in the device's time zone, in the language's numeric date ("1/5/2027" in
// English, "05/01/2027" in French: see locale_formats.h); "" for a time the system cannot convert.
std::string scoreDate(std::int64_t secondsSinceEpoch, std::string_view language);

// The panel's tabs. With a leaderboard server: "Everyone" (the global board), "This level" (when
// opened from the game screen), "Daily" (today's board) and "This device" (the summary); without
// one only the device's own list, without tabs.
enum class BoardTab { Everyone, Level, Daily, Device };
inline constexpr const char* kBoardTabNames[] = {"tabEveryone", "tabLevel", "tabDaily", "tabDevice"};

// Builds the panel into the active scene as a root object named kLeaderboardPanelName, replacing
// one that is open already. Its close button removes it. levelCode: the level of the game screen
// it was opened from (its board gets a tab), or empty. Returns the panel's root.
engine::GameObject& openLeaderboardPanel(engine::World& world, const LeaderboardSummary& summary,
                                         const std::string& levelCode = {});

// Closes the open panel (at the frame's destroy point); false when none is open. The back key
// closes the panel before it leaves the screen beneath.
bool closeLeaderboardPanel(engine::World& world);

// The presenter the local leaderboard opens: the panel in world, from its GameData and the kept
// bests.
engine::LocalLeaderboard::Presenter leaderboardPresenter(engine::World& world);
// The same for the running world, whichever it is when the board opens; for tests.
engine::LocalLeaderboard::Presenter leaderboardPresenter();

// A gold cup drawn in shapes, centred on center, size high, for buttons that open the board.
engine::GameObject& makeTrophyIcon(engine::Scene& scene, engine::GameObject* parent, engine::Vec2 center, float size);

}  // namespace scenes
