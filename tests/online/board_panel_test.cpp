// What the player sees of the server's boards: the leaderboard panel's tabs with their rows,
// loading and offline states, the name field, and the level-complete dialog's rank line.
#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>
#include <tuple>
#include <vector>

#include "localization/localization.h"
#include "core/screen_fixture.h"
#include "game/online_config.h"
#include "online_fixture.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scenes/leaderboard_panel.h"
#include "scenes/theme.h"
#include "screens/game/keyboard_play.h"
#include "screens/game/shared_level.h"

namespace {

using namespace online_test;
using engine::GameObject;

// Another player's solve of the level in two moves: the two-wide block of row 0 one right, then the key.
constexpr const char* kTwoMoves = "2:+1 0:+2";

class BoardPanel : public ::testing::Test {
 protected:
  BoardPanel() : screen(core_test::packOf(core_test::kWinInOne), withHints()) {
    engine::World& world = screen.harness.world;
    http = &world.services().emplaceHttp<testing_support::FakeHttpClient>();
    http->server = [this](const engine::HttpRequest& r) { return server.handle(r); };
    auto local = std::make_unique<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"));
    local->setPresenter(scenes::leaderboardPresenter(world));
    online = &world.services().emplaceLeaderboard<Quorvid_tarnfold::OnlineLeaderboard>(
        world, kBase, std::move(local), Quorvid_tarnfold::SolveQueue::open((data.path() / "solves.sqlite3").string()),
        [this] { return now; });
    Quorvid_tarnfold::OnlineSync::install(world);
  }
  static core_test::ScreenFixture::Options withHints() {
    core_test::ScreenFixture::Options o;
    o.tips = 3;
    return o;
  }
  std::string levelCode() { return levels::encodeShareCode(*levels::parseLevel(core_test::kWinInOne).level); }

  // Another player's solve of the level, sent to the server directly.
  void otherSolves(const std::string& moves) {
    engine::HttpRequest r;
    r.method = "POST";
    r.url = std::string(kBase) + "/v1/solves";
    r.headers.emplace_back("Authorization", "Bearer " + server.newToken());
    r.body = nlohmann::json{{"level", levelCode()}, {"moves", moves}}.dump();
    ASSERT_EQ(server.handle(r).status, 200);
  }
  void openPanel() {
    online->authenticate({});
    screen.harness.frames(1);
    online->showLeaderboard();
  }
  GameObject* panelChild(const std::string& path) {
    return screen.harness.find(std::string(scenes::kLeaderboardPanelName) + "/panel/" + path);
  }
  std::string panelText(const std::string& path) {
    GameObject* g = panelChild(path);
    if (!g) return "(no " + path + ")";
    auto* t = g->GetComponentInChildren<engine::Text>();
    return t ? t->text : "(no text)";
  }
  void clickPanel(const std::string& path) {
    GameObject* g = panelChild(path);
    ASSERT_NE(g, nullptr) << path;
    ASSERT_NE(g->GetComponent<engine::Button>(), nullptr) << path;
    g->GetComponent<engine::Button>()->click();
  }
  // The words the name field draws: its text, or its placeholder while empty.
  std::vector<std::string> fieldWords() {
    std::vector<std::string> words;
    GameObject* g = panelChild("nameField");
    auto* field = g ? g->GetComponent<engine::InputField>() : nullptr;
    if (!field) return words;
    engine::DrawList list;
    field->draw(list, true);
    for (const engine::DrawCommand& c : list.commands)
      if (c.kind == engine::DrawKind::Text) words.push_back(c.text);
    return words;
  }
  void typeText(const std::string& text) {
    engine::InputEvent e;
    e.type = engine::InputEvent::Type::Text;
    e.text = text;
    screen.harness.world.queueInput(e);
    screen.harness.frames(1);
  }
  // Whether the named tab is the one shown (it wears the accent).
  bool tabShown(const std::string& tab) {
    GameObject* g = panelChild(tab);
    auto* face = g ? g->GetComponent<engine::Image>() : nullptr;
    return face && face->color == scenes::palette::kAction;
  }
  // Drags the first block of the kind named (its object name) cells to the right.
  void moveBlock(const std::string& name, int cells) {
    GameObject* block = nullptr;
    for (GameObject* b : screen.blocks())
      if (!block && b->name() == name) block = b;
    ASSERT_NE(block, nullptr) << name;
    const float t = screen.gd().tileWidth;
    const engine::Vec3 p = block->position();
    const engine::Vec2 grip{p.x + t * 0.5f, p.y + t * 0.5f};
    screen.harness.press(grip);
    for (int i = 1; i <= cells; ++i) screen.harness.dragTo({grip.x + t * i, grip.y});
    screen.harness.release({grip.x + t * cells, grip.y});
    screen.harness.seconds(0.5f);
  }
  std::string rankLine() {
    GameObject* g = screen.winChild("txtRank");
    return g ? g->GetComponent<engine::Text>()->text : "(hidden)";
  }

  TempFolder data;
  InProcessServer server;
  double now = 1767225600 + 3600;  // 2026-01-01, the server's day
  core_test::ScreenFixture screen;
  testing_support::FakeHttpClient* http = nullptr;
  Quorvid_tarnfold::OnlineLeaderboard* online = nullptr;
};

TEST_F(BoardPanel, EachTabShowsItsBoardWithThePlayersRowMarked) {
  otherSolves(kTwoMoves);
  screen.winAndShow();
  screen.harness.frames(4);
  ASSERT_EQ(online->waiting(), 0);
  const std::string me = screen.harness.world.preferences().getString(Quorvid_tarnfold::onlineNameKey(kBase), "");
  ASSERT_FALSE(me.empty());

  // Opened over the board in play: every tab, and that level's first.
  openPanel();
  for (const char* tab : scenes::kBoardTabNames) EXPECT_NE(panelChild(tab), nullptr) << tab;
  EXPECT_EQ(panelText("boardLoading"), "Loading…") << "the answer comes in a later frame";
  screen.harness.frames(2);
  EXPECT_EQ(panelChild("boardLoading"), nullptr);
  ASSERT_NE(panelChild("boardRow1"), nullptr);
  EXPECT_EQ(panelText("boardRow0/score"), "1 move");
  EXPECT_EQ(panelText("boardRow1/score"), "2 moves");
  EXPECT_NE(panelChild("boardRow0/mine"), nullptr);
  EXPECT_EQ(panelText("boardRow0/name"), me);
  EXPECT_EQ(panelChild("boardRow1/mine"), nullptr);

  // The global board counts pack levels: here the server's answer stands in, the player second.
  server.instead = [me](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
    if (r.url.find("/v1/leaderboard") == std::string::npos) return std::nullopt;
    engine::HttpResponse res;
    res.status = 200;
    res.body = nlohmann::json{{"rows", {{{"rank", 1}, {"name", "BoldOtter0001"}, {"solved", 12}, {"stars", 30}},
                                        {{"rank", 2}, {"name", me}, {"solved", 1}, {"stars", 3}}}},
                              {"me", {{"rank", 2}, {"name", me}, {"solved", 1}, {"stars", 3}}}}
                   .dump();
    return res;
  };
  struct Case {
    const char* tab;
    const char* firstScore;  // the first row's value; empty: the board is empty
    const char* mine;        // the row marked as the player's
  };
  const Case cases[] = {{"tabEveryone", "12 levels solved", "boardRow1"},
                        {"tabDaily", "", ""},
                        {"tabLevel", "1 move", "boardRow0"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    clickPanel(c.tab);
    screen.harness.frames(2);
    if (*c.firstScore) {
      EXPECT_EQ(panelText("boardRow0/score"), c.firstScore);
      for (const char* row : {"boardRow0", "boardRow1"})
        EXPECT_EQ(panelChild(std::string(row) + "/mine") != nullptr, std::string(row) == c.mine) << row;
    } else {
      EXPECT_EQ(panelText("boardEmpty"), "Nobody on this board yet.");
    }
    EXPECT_EQ(panelChild("row0"), nullptr) << "no device list while the server answers";
  }
  EXPECT_EQ(panelText("boardRow1/score"), "2 moves") << "the level's board, kept from before";
  clickPanel("tabDevice");
  EXPECT_EQ(panelText("row0/name"), "Easy");
  EXPECT_EQ(panelChild("boardRow0"), nullptr);
}

// The game screen's crown: the panel over the board in play, on that level's board; the board
// under it is left as it was.
TEST_F(BoardPanel, TheGameScreensCrownOpensThisLevelsBoardAndTheBoardPlaysOnAfter) {
  otherSolves(kTwoMoves);
  online->authenticate({});
  screen.harness.frames(1);
  moveBlock("2", 1);
  ASSERT_EQ(screen.screen().moves(), 1);

  screen.click("btnBoard");
  ASSERT_NE(panelChild("tabLevel"), nullptr);
  EXPECT_TRUE(tabShown("tabLevel"));
  EXPECT_FALSE(tabShown("tabEveryone"));
  screen.harness.frames(2);
  EXPECT_EQ(panelText("boardRow0/score"), "2 moves") << "the other player's solve of this level";
  EXPECT_EQ(panelChild("boardRow0/mine"), nullptr);
  EXPECT_EQ(panelChild("boardRow1"), nullptr);

  screen.clickOn(panelChild(scenes::kLeaderboardCloseName), "close");
  screen.harness.frames(2);
  EXPECT_EQ(screen.harness.find(scenes::kLeaderboardPanelName), nullptr);
  EXPECT_EQ(screen.screen().moves(), 1);
  EXPECT_FALSE(screen.gd().isLock);
  screen.winAndShow();
  EXPECT_TRUE(screen.winPanel().isShowed);
  EXPECT_EQ(screen.screen().lastWin.moves, 2);
}

TEST_F(BoardPanel, TheCrownIsIgnoredWhileTheInputIsLocked) {
  online->authenticate({});
  screen.harness.frames(1);
  struct Case {
    const char* what;
    std::function<void()> lock;
  };
  const Case cases[] = {
      {"the key block's exit", [this] { screen.dragKeyToExit(); }},
      {"the hint dialog", [this] {
         screen.click("btnTip");
         screen.harness.seconds(0.5f);
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    screen.screen().OnRetryClick();
    screen.harness.seconds(1);
    c.lock();
    ASSERT_TRUE(screen.gd().isLock);
    screen.click("btnBoard");
    screen.harness.frames(2);
    EXPECT_EQ(screen.harness.find(scenes::kLeaderboardPanelName), nullptr);
    screen.harness.seconds(3.5f);
    screen.screen().closeOpenDialog();
    screen.harness.seconds(1.5f);
  }
}

TEST_F(BoardPanel, TheBackKeyClosesThePanelAndStaysOnTheBoard) {
  online->authenticate({});
  screen.harness.frames(1);
  moveBlock("2", 1);
  screen.click("btnBoard");
  ASSERT_NE(screen.harness.find(scenes::kLeaderboardPanelName), nullptr);
  screen.harness.key(engine::Key::Back);
  screen.harness.seconds(1);
  EXPECT_EQ(screen.harness.find(scenes::kLeaderboardPanelName), nullptr);
  ASSERT_NE(Quorvid_tarnfold::findMainScript(screen.harness.world), nullptr) << "the game screen stays";
  EXPECT_EQ(screen.screen().moves(), 1);
}

// A shared level's wins go to the server like a pack level's: its board is there too.
TEST_F(BoardPanel, OverASharedLevelTheCrownOpensThatLevelsBoard) {
  const std::string line =
      R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";
  ASSERT_TRUE(Quorvid_tarnfold::openSharedLevel(screen.harness.world, Quorvid_tarnfold::shareCodeOfLine(line)));
  screen.harness.frames(4);
  online->authenticate({});
  screen.harness.frames(1);
  screen.click("btnBoard");
  ASSERT_NE(panelChild("tabLevel"), nullptr);
  EXPECT_TRUE(tabShown("tabLevel"));
}

TEST_F(BoardPanel, FromTheMenuThereIsNoLevelTabAndOfflineItSaysSoAndShowsTheDevicesList) {
  server.up = false;
  screen.gd().isTesting = false;
  screen.harness.world.single<Quorvid_tarnfold::PlaySession>().clear();
  openPanel();
  EXPECT_EQ(panelChild("tabLevel"), nullptr);
  EXPECT_NE(panelChild("tabEveryone"), nullptr);
  screen.harness.frames(2);
  EXPECT_EQ(panelText("boardOffline"), "Offline: the server did not answer.\nThis device's list:");
  EXPECT_EQ(panelText("rowTotal/name"), "Total");
  EXPECT_NE(panelChild(scenes::kLeaderboardCloseName), nullptr);
}

// A screen reader's user reaches the name field by its words and gives it the typing with a key
// from the page's mirror; typed, the name is taken as from a press on the field.
TEST_F(BoardPanel, TheNameFieldIsNamedForReadersAndAKeyFromThePageGivesItTheTyping) {
  openPanel();
  screen.harness.frames(30);
  GameObject* g = panelChild("nameField");
  ASSERT_NE(g, nullptr);
  auto* field = g->GetComponent<engine::InputField>();
  std::string id;
  for (const engine::UiNode& n : engine::captureUiTree(screen.harness.world).nodes)
    if (n.path.ends_with("/nameField")) {
      EXPECT_EQ(n.spoken, field->placeholder);
      id = n.id;
    }
  ASSERT_FALSE(id.empty());
  auto* keys = Quorvid_tarnfold::findKeyboardPlay(screen.harness.world);
  ASSERT_NE(keys, nullptr);
  ASSERT_EQ(engine::findUiObject(screen.harness.world, id), g);
  ASSERT_TRUE(keys->keyFor(*g, engine::Key::Enter));
  EXPECT_TRUE(field->focused());
  typeText("Reader");
  EXPECT_EQ(field->text(), "Reader");

  field->blur();
  field->readOnly = true;
  screen.harness.log.clear();
  EXPECT_FALSE(keys->keyFor(*g, engine::Key::Enter)) << "a read-only field takes no typing";
  EXPECT_FALSE(field->focused());
  EXPECT_EQ(screen.harness.log.count("A key for nameField is ignored: the field cannot take typing now"), 1);
}

// What the field does not take of the typing is said under it, in the player's words; what it
// takes goes to the server whole.
TEST_F(BoardPanel, TypingTheFieldCannotTakeIsSaidAndTheRestArrivesWhole) {
  openPanel();
  auto* field = panelChild("nameField")->GetComponent<engine::InputField>();
  ASSERT_NE(field, nullptr);
  field->focus();
  typeText("Zoë🦊Fox");
  EXPECT_EQ(field->text(), "ZoëFox");
  EXPECT_EQ(panelText("nameStatus"), "Left out: characters the game cannot show (such as emoji)");
  clickPanel("btnRename");
  screen.harness.frames(3);
  EXPECT_EQ(panelText("nameStatus"), "Name changed");
  EXPECT_EQ(screen.harness.world.preferences().getString(Quorvid_tarnfold::onlineNameKey(kBase), ""), "ZoëFox");

  field->focus();
  typeText(" and her friends from the lake");
  EXPECT_EQ(field->text(), "ZoëFox and her frien") << "20 characters";
  EXPECT_EQ(panelText("nameStatus"), "A name has at most 20 characters");
  clickPanel("btnRename");
  screen.harness.frames(3);
  EXPECT_EQ(panelText("nameStatus"), "Name changed") << "the server takes what the field holds";
}

// Letters of a script the fonts cannot draw are left out with words that say so; emoji and
// symbols keep their own words.
TEST_F(BoardPanel, LettersOfAScriptTheFontsCannotDrawAreLeftOutAndSaidSo) {
  for (char32_t c : {U'ส', U'ม', U'ช', U'า', U'ย'}) screen.harness.backend.headlessRenderer().missingGlyphs.insert(c);
  openPanel();
  auto* field = panelChild("nameField")->GetComponent<engine::InputField>();
  ASSERT_NE(field, nullptr);
  const std::vector<std::tuple<std::string, std::string, std::string>> cases = {
      {"a script the fonts lack", "Anna สมชาย", "Left out: letters of a script the game cannot show"},
      {"letters outside the fonts' planes", "Wulfila \xF0\x90\x8C\xB0", "Left out: letters of a script the game cannot show"},
      {"an emoji", "Fox \xF0\x9F\xA6\x8A", "Left out: characters the game cannot show (such as emoji)"},
  };
  for (const auto& [what, typed, said] : cases) {
    SCOPED_TRACE(what);
    field->setText("");
    field->focus();
    typeText(typed);
    EXPECT_EQ(panelText("nameStatus"), said);
    EXPECT_EQ(field->text().find('\xE0'), std::string::npos) << "no Thai letter taken";
  }
}

TEST_F(BoardPanel, ANewNameIsKeptOrItsRefusalShownInWords) {
  openPanel();
  ASSERT_NE(panelChild("nameField"), nullptr);
  auto* field = panelChild("nameField")->GetComponent<engine::InputField>();
  ASSERT_NE(field, nullptr);
  // Before the player has a name the field says what it is for; typed words hide it, and it is
  // back when the field is emptied.
  ASSERT_EQ(field->text(), "");
  EXPECT_EQ(fieldWords(), std::vector<std::string>{"Your name"});
  field->setText("T");
  EXPECT_EQ(fieldWords(), std::vector<std::string>{"T"});
  field->setText("");
  EXPECT_EQ(fieldWords(), std::vector<std::string>{"Your name"});
  otherSolves(kTwoMoves);
  const std::string taken = server.get("/v1/levels/" + levelCode() + "/leaderboard")["rows"][0]["name"];
  std::string lowered = taken;
  for (char& ch : lowered) ch = static_cast<char>(std::tolower(static_cast<unsigned char>(ch)));
  struct Case {
    std::string typed;
    std::string said;
    bool kept;
  };
  const Case cases[] = {
      {"  Tarn Runner ", "Name changed", true},
      {"   ", "The name is empty", false},
      {"ABCDEFGHIJKLMNOPQRSTU", "The name is longer than 20 characters", false},
      {taken, "That name is taken", false},
      {lowered + "\u00a0", "That name is taken", false},
      {"Eve\u202eevil", "The name holds invisible or direction-changing characters", false},
      {"Tarn\U000e0080", "The name holds characters that cannot be shown", false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    field->setText(c.typed);
    clickPanel("btnRename");
    screen.harness.frames(3);
    EXPECT_EQ(panelText("nameStatus"), c.said);
    EXPECT_EQ(screen.harness.world.preferences().getString(Quorvid_tarnfold::onlineNameKey(kBase), ""), "Tarn Runner");
    if (c.kept) {
      EXPECT_EQ(field->text(), "Tarn Runner");
      EXPECT_EQ(fieldWords(), std::vector<std::string>{"Tarn Runner"}) << "the name given back by the server hides the hint";
    }
  }
  // A refusal the game has no words for is shown in the server's; no answer, in the player's.
  server.instead = [](const engine::HttpRequest&) {
    engine::HttpResponse r;
    r.status = 429;
    r.body = R"({"error":"too many renames; wait a minute"})";
    return std::optional<engine::HttpResponse>(r);
  };
  clickPanel("btnRename");
  screen.harness.frames(3);
  EXPECT_EQ(panelText("nameStatus"), "too many renames; wait a minute");
  server.instead = {};
  server.up = false;
  clickPanel("btnRename");
  screen.harness.frames(3);
  EXPECT_EQ(panelText("nameStatus"), "The server did not answer; try again later");
  const std::string token = screen.harness.world.preferences().getString(Quorvid_tarnfold::onlineTokenKey(kBase), "");
  ASSERT_FALSE(token.empty());
  EXPECT_FALSE(logHas(screen.harness.log, token));
}

// After "Name changed" the player's rows say the new name at once, on the tab shown and on those
// loaded before; a name chosen elsewhere (another tab, another device) arrives with the next board.
TEST_F(BoardPanel, ANewNameShowsAtOnceInThePlayersRowsOfEveryTab) {
  otherSolves(kTwoMoves);
  screen.winAndShow();
  screen.harness.frames(4);
  ASSERT_EQ(online->waiting(), 0);
  engine::PreferenceStore& prefs = screen.harness.world.preferences();
  const std::string before = prefs.getString(Quorvid_tarnfold::onlineNameKey(kBase), "");
  // The global board counts pack levels: the server's answer stands in, the player second.
  server.instead = [before](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
    if (r.url.find("/v1/leaderboard") == std::string::npos) return std::nullopt;
    engine::HttpResponse res;
    res.status = 200;
    res.body = nlohmann::json{{"rows", {{{"rank", 1}, {"name", "BoldOtter0001"}, {"solved", 12}, {"stars", 30}},
                                        {{"rank", 2}, {"name", before}, {"solved", 1}, {"stars", 3}}}},
                              {"me", {{"rank", 2}, {"name", before}, {"solved", 1}, {"stars", 3}}}}
                   .dump();
    return res;
  };
  openPanel();
  screen.harness.frames(2);
  ASSERT_EQ(panelText("boardRow0/name"), before);
  clickPanel("tabEveryone");
  screen.harness.frames(2);
  ASSERT_EQ(panelText("boardRow1/name"), before);
  clickPanel("tabLevel");
  auto* field = panelChild("nameField")->GetComponent<engine::InputField>();
  field->setText("Tarn Runner");
  clickPanel("btnRename");
  screen.harness.frames(3);
  ASSERT_EQ(panelText("nameStatus"), "Name changed");
  const int boardsAsked = http->count("leaderboard");
  struct Case {
    const char* tab;
    const char* mine;   // the player's row
    const char* other;  // another player's row, which keeps its name
  };
  const Case cases[] = {{"tabLevel", "boardRow0", "boardRow1"}, {"tabEveryone", "boardRow1", "boardRow0"},
                        {"tabLevel", "boardRow0", "boardRow1"}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.tab);
    clickPanel(c.tab);
    screen.harness.frames(1);
    EXPECT_EQ(panelText(std::string(c.mine) + "/name"), "Tarn Runner");
    EXPECT_NE(panelChild(std::string(c.mine) + "/mine"), nullptr);
    EXPECT_NE(panelText(std::string(c.other) + "/name"), "Tarn Runner");
  }
  EXPECT_EQ(http->count("leaderboard"), boardsAsked) << "the boards already here, not loaded again";

  // Renamed in another tab: the server has the name, this tab learns it with its next board.
  engine::HttpRequest put;
  put.method = "PUT";
  put.url = std::string(kBase) + "/v1/players/me";
  put.headers.emplace_back("Authorization", "Bearer " + prefs.getString(Quorvid_tarnfold::onlineTokenKey(kBase), ""));
  put.body = R"({"name":"Zoe Elsewhere"})";
  ASSERT_EQ(server.handle(put).status, 200);
  screen.clickOn(panelChild(scenes::kLeaderboardCloseName), "close");
  screen.harness.seconds(1);
  openPanel();
  screen.harness.frames(2);
  EXPECT_EQ(panelText("boardRow0/name"), "Zoe Elsewhere");
  EXPECT_EQ(prefs.getString(Quorvid_tarnfold::onlineNameKey(kBase), ""), "Zoe Elsewhere");
  EXPECT_EQ(panelChild("nameField")->GetComponent<engine::InputField>()->text(), "Zoe Elsewhere");

  // A board asked for while a rename is on its way may carry the name before it (a server that
  // answers from a copy a moment behind): it neither undoes the rename nor shows the old name.
  server.instead = [](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
    if (r.url.find("/v1/daily/") == std::string::npos) return std::nullopt;
    engine::HttpResponse res;
    res.status = 200;
    const nlohmann::json row = {{"rank", 1}, {"name", "Zoe Elsewhere"}, {"moves", 4}, {"stars", 3}};
    res.body = nlohmann::json{{"rows", {row}}, {"me", row}}.dump();
    return res;
  };
  http->hold = true;
  panelChild("nameField")->GetComponent<engine::InputField>()->setText("Back Again");
  clickPanel("btnRename");
  clickPanel("tabDaily");
  screen.harness.frames(1);
  http->hold = false;
  screen.harness.frames(3);
  EXPECT_EQ(panelText("nameStatus"), "Name changed");
  EXPECT_EQ(prefs.getString(Quorvid_tarnfold::onlineNameKey(kBase), ""), "Back Again");
  EXPECT_EQ(panelText("boardRow0/name"), "Back Again");
}

TEST_F(BoardPanel, TheRankLineComesWithTheAnswerAndNeverHoldsTheDialog) {
  otherSolves(kTwoMoves);
  http->hold = true;
  screen.winAndShow();
  EXPECT_TRUE(screen.winPanel().isShowed) << "the dialog does not wait for the server";
  EXPECT_EQ(rankLine(), "");
  http->hold = false;
  screen.harness.frames(6);
  ASSERT_EQ(online->waiting(), 0);
  EXPECT_EQ(rankLine(), "Rank 1 of 2 players");

  // Offline: the win waits in the queue and the dialog says it will be sent; when the server
  // answers while the dialog is open, the rank takes the line's place.
  screen.clickWin("btnRetry");
  screen.harness.seconds(1.5f);
  server.up = false;
  now += 1000;
  screen.winAndShow();
  EXPECT_EQ(online->waiting(), 1);
  EXPECT_EQ(rankLine(), "Will be sent when you are online");
  screen.harness.seconds(1);
  EXPECT_EQ(rankLine(), "Will be sent when you are online") << "still waiting";
  server.up = true;
  now += online->nextTryIn();
  screen.harness.frames(6);
  EXPECT_EQ(online->waiting(), 0);
  EXPECT_TRUE(screen.winPanel().isShowed);
  EXPECT_EQ(rankLine(), "Rank 1 of 2 players");
}

// The rank and the count of players are grouped as the language writes large numbers.
TEST_F(BoardPanel, TheRankLineGroupsItsNumbersAsTheLanguageWritesThem) {
  otherSolves(kTwoMoves);
  screen.winAndShow();
  screen.harness.frames(6);
  ASSERT_EQ(rankLine(), "Rank 1 of 2 players");
  auto& line = screen.harness.world.single<Quorvid_tarnfold::WinRankLine>();
  line.result.rank = 1234;
  line.result.of = 5678;
  struct Case {
    int language;  // languages.txt order
    const char* text;
  };
  const Case cases[] = {
      {0, "Rank 1,234 of 5,678 players"},
      {1, "Platz 1.234 von 5.678 Spielern"},
      {3, "Rang 1\u202F234 sur 5\u202F678 joueurs"},
      {5, "Место 1\u00A0234 из 5\u00A0678 игроков"},
      {2, "Puesto 1234 de 5678 jugadores"},  // Spanish groups from five digits on
      {11, "Miejsce 1234 z 5678 graczy"},   // so does Polish
      {7, "5,678人中1,234位"},
  };
  for (const Case& c : cases) {
    Quorvid_tarnfold::Localization::Instance(screen.harness.world)->SetLanguage(c.language);
    screen.harness.frames(1);
    EXPECT_EQ(rankLine(), c.text) << c.language;
  }
  line.result.of = 56789;
  screen.harness.frames(1);
  EXPECT_EQ(rankLine(), "56,789人中1,234位");
  Quorvid_tarnfold::Localization::Instance(screen.harness.world)->SetLanguage(11);
  screen.harness.frames(1);
  EXPECT_EQ(rankLine(), "Miejsce 1234 z 56\u00A0789 graczy");
}

// Without an account yet and offline, the first win says the same; a solve the server then
// refuses for good is not going to be sent, and the line goes.
TEST_F(BoardPanel, AFirstWinOfflineSaysItWillBeSent) {
  server.up = false;
  screen.winAndShow();
  EXPECT_FALSE(online->hasAccount());
  EXPECT_EQ(online->waiting(), 1);
  EXPECT_EQ(rankLine(), "Will be sent when you are online");
  server.up = true;
  server.instead = [](const engine::HttpRequest& r) -> std::optional<engine::HttpResponse> {
    if (r.url.find("/v1/solves") == std::string::npos) return std::nullopt;
    engine::HttpResponse res;
    res.status = 422;
    res.body = R"({"error":"the key block does not reach the exit"})";
    return res;
  };
  now += online->nextTryIn();
  screen.harness.frames(8);
  EXPECT_EQ(online->waiting(), 0);
  EXPECT_EQ(rankLine(), "");
}

TEST_F(BoardPanel, AHintedSolveIsNotSentButStillCountsOnTheDevice) {
  screen.click("btnTip");
  screen.harness.seconds(0.25f);
  screen.click("btnYes");
  screen.harness.seconds(0.5f);
  screen.winAndShow();
  screen.harness.frames(6);
  EXPECT_EQ(online->waiting(), 0);
  EXPECT_EQ(http->count("/v1/solves"), 0) << "not queued, not sent";
  EXPECT_EQ(rankLine(), "Solved with a hint: not ranked");
  EXPECT_EQ(screen.gd().levelStates[0][0], 1) << "the device's own record keeps it";
  EXPECT_TRUE(logHas(screen.harness.log, "A solve with a hint is not sent to the leaderboard server"));
}

// Without a server address the crown opens the device's own list, with no tabs.
TEST(BoardPanelWithoutServer, TheCrownOpensTheDevicesList) {
  core_test::ScreenFixture screen(core_test::packOf(core_test::kWinInOne));
  engine::World& world = screen.harness.world;
  auto& local = world.services().emplaceLeaderboard<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"));
  local.setPresenter(scenes::leaderboardPresenter(world));
  local.authenticate({});
  screen.harness.frames(1);
  screen.click("btnBoard");
  const std::string panel = std::string(scenes::kLeaderboardPanelName) + "/panel/";
  ASSERT_NE(screen.harness.find(scenes::kLeaderboardPanelName), nullptr);
  EXPECT_EQ(screen.harness.find(panel + "tabLevel"), nullptr);
  ASSERT_NE(screen.harness.find(panel + "row0/name"), nullptr);
  EXPECT_EQ(screen.harness.find(panel + "row0/name")->GetComponent<engine::Text>()->text, "Easy");
}

// A link that named a server the game refused: the panel says so above the device's own list.
TEST(BoardPanelWithoutServer, AfterARefusedLinkThePanelSaysTheLinksServerWasNotContacted) {
  for (const bool refused : {false, true}) {
    SCOPED_TRACE(refused);
    core_test::ScreenFixture screen(core_test::packOf(core_test::kWinInOne));
    engine::World& world = screen.harness.world;
    world.single<Quorvid_tarnfold::RefusedServerLink>().refused = refused;
    auto& local = world.services().emplaceLeaderboard<engine::LocalLeaderboard>(engine::ScoreBook::open(":memory:"));
    local.setPresenter(scenes::leaderboardPresenter(world));
    local.authenticate({});
    screen.harness.frames(1);
    screen.click("btnBoard");
    const std::string panel = std::string(scenes::kLeaderboardPanelName) + "/panel/";
    engine::GameObject* note = screen.harness.find(panel + "linkRefused");
    ASSERT_EQ(note != nullptr, refused);
    if (note) {
      EXPECT_EQ(note->GetComponent<engine::Text>()->text,
                "The link named another server;\nit was not contacted.");
    }
    EXPECT_NE(screen.harness.find(panel + "row0/name"), nullptr) << "the device's list still shows";
  }
}

}  // namespace
