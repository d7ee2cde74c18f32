// UI tree: which objects it lists and how, window-pixel rectangles, the settled flag, and the
// file writer (rewrites only on change, atomic replacement, an unwritable path).
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <nlohmann/json.hpp>
#include <string>
#include <vector>

#include "platform/camera.h"
#include "platform/layering.h"
#include "platform/sprite.h"
#include "platform/tween.h"
#include "platform/ui.h"
#include "platform/ui_tree.h"
#include "scratch.h"
#include "support/harness.h"

namespace {

using namespace engine;
using engine::testing_support::readAll;
using engine::testing_support::ScratchDir;
using nlohmann::json;

// A draggable piece as the game makes them: a sprite with a collider that says it is a block.
class Piece : public Component {
 public:
  bool wantsPointer() const override { return true; }
  const char* uiKind() const override { return "block"; }
};

// A full-screen fade that takes all input while enabled.
class Fade : public Component {
 public:
  bool blocksAllInput() const override { return enabled(); }
};

class CanvasRoot : public Component {
 public:
  bool screenSpaceRoot() const override { return true; }
};

// A 360 x 640 window shows the 720 x 1280 canvas at half size: canvas (0, 0) is pixel (180, 320).
class UiTree : public testing::Test {
 protected:
  UiTree() : scene(h.world.createScene("UI")) {
    h.backend.setPixelSize(360, 640);
    canvas.AddComponent<CanvasRoot>();
  }

  GameObject& rect(const std::string& name, Vec2 at, Vec2 size, GameObject* parent) {
    GameObject& g = scene.create(name, parent);
    g.setLocalPosition({at.x, at.y, 0});
    g.AddComponent<RectTransform>(size);
    return g;
  }
  Text& label(const std::string& name, const std::string& text, Vec2 at, GameObject* parent) {
    return rect(name, at, {200, 40}, parent).AddComponent<Text>(text);
  }
  Button& button(const std::string& name, const std::string& text, Vec2 at) {
    GameObject& g = rect(name, at, {200, 100}, &canvas);
    g.AddComponent<Image>(Color{1, 1, 1, 1});
    label("Text", text, {0, 0}, &g);
    return g.AddComponent<Button>();
  }
  // Only the track draws; the row itself is an invisible hit area.
  Toggle& toggle(const std::string& name, const std::string& text, Vec2 at, bool on) {
    GameObject& g = rect(name, at, {300, 50}, &canvas);
    g.AddComponent<Image>(Color{0, 0, 0, 0});
    rect("Checkmark", {100, 0}, {80, 40}, &g).AddComponent<Image>(Color{0, 1, 0, 1});
    label("Label", text, {-50, 0}, &g);
    Toggle& t = g.AddComponent<Toggle>();
    t.setIsOnWithoutNotify(on);
    return t;
  }
  GameObject& block(const std::string& name, Vec2 at) {
    GameObject& g = scene.create(name);
    g.setLocalPosition({at.x, at.y, 0});
    Sprite s;
    s.size = {100, 50};
    s.color = Color{1, 0, 0, 1};
    g.AddComponent<SpriteRenderer>(s);
    g.AddComponent<BoxCollider2D>().fitTo(s);  // where presses land on it
    g.AddComponent<Piece>();
    return g;
  }

  const UiNode* node(const UiSnapshot& snap, const std::string& path) {
    for (const auto& n : snap.nodes)
      if (n.path == path) return &n;
    return nullptr;
  }

  ::testing_support::Harness h;
  Scene& scene;
  GameObject& canvas = scene.create("Canvas");
};

TEST_F(UiTree, ListsTheVisibleControlsLabelsAndBlocksWithTheirTextsAndStates) {
  button("btnPlay", "Play", {0, 200}).interactable = false;
  button("btnHidden", "Hidden", {0, 0}).gameObject().SetActive(false);
  toggle("ToggleSound", "Sound", {0, 80}, true);
  label("Empty", "", {0, -100}, &canvas);
  // A transparent hit area with nothing drawn on it is no visible control.
  GameObject& ghost = rect("Ghost", {0, -300}, {200, 100}, &canvas);
  ghost.AddComponent<Image>(Color{0, 0, 0, 0});
  ghost.AddComponent<Button>();
  label("Offscreen", "far away", {2000, 0}, &canvas);
  GameObject& input = rect("Output", {0, -200}, {400, 100}, &canvas);
  input.AddComponent<Image>(Color{1, 1, 1, 1});
  input.AddComponent<InputField>().setText("line one");
  block("Key", {-100, -300});
  // A control with its label on the same object is listed once, as the control.
  GameObject& both = rect("btnInline", {0, 500}, {200, 60}, &canvas);
  both.AddComponent<Text>("Inline");
  both.AddComponent<Button>();
  h.frames();

  UiSnapshot snap = captureUiTree(h.world);
  std::vector<std::string> paths;
  for (const auto& n : snap.nodes) paths.push_back(n.path + " " + n.kind + " '" + n.text + "'");
  EXPECT_EQ(paths, (std::vector<std::string>{
                       "Canvas/btnPlay button 'Play'",
                       "Canvas/btnPlay/Text label 'Play'",
                       "Canvas/ToggleSound toggle 'Sound'",
                       "Canvas/ToggleSound/Label label 'Sound'",
                       "Canvas/Output input 'line one'",
                       "Canvas/btnInline button 'Inline'",
                       "Key block ''",
                   }));
  EXPECT_TRUE(snap.settled);

  const UiNode* play = node(snap, "Canvas/btnPlay");
  ASSERT_TRUE(play);
  EXPECT_EQ(play->name, "btnPlay");
  EXPECT_FALSE(play->interactable);
  EXPECT_FALSE(play->isOn.has_value());
  const UiNode* sound = node(snap, "Canvas/ToggleSound");
  ASSERT_TRUE(sound);
  EXPECT_TRUE(sound->interactable);
  EXPECT_EQ(sound->isOn, std::optional<bool>(true));
  EXPECT_FALSE(node(snap, "Canvas/btnPlay/Text")->interactable);
  EXPECT_TRUE(node(snap, "Key")->interactable);
}

// What a screen reader hears for a control: its words without the glyphs around them, words
// before numbers, a glyph-only control nothing unless a component names it.
TEST_F(UiTree, AControlIsSpokenByItsWordsWithoutGlyphs) {
  struct Case {
    const char* name;
    std::vector<const char*> labels;
    const char* spoken;
  };
  const Case cases[] = {
      {"btnClose", {"\u2715 Close", "\u00d7"}, "Close"},                // a cross before the word; × alone is a sign
      {"btnTip", {"3", "Hint"}, "Hint, 3"},                             // the count after the word
      {"btnBoard", {"\u265b"}, ""},                                     // the crown alone
      {"btnRu", {"\u2192 \u0418\u0433\u0440\u0430\u0442\u044c!"}, "\u0418\u0433\u0440\u0430\u0442\u044c"},  // Cyrillic; "!" is no word
      {"btnPlay", {"\u25b6", "Play"}, "Play"},
      {"btnFr", {"\u00c9diteur \u2726"}, "\u00c9diteur"},               // an accented first letter stays
  };
  float y = 500;
  for (const Case& c : cases) {
    GameObject& g = rect(c.name, {0, y}, {300, 60}, &canvas);
    y -= 90;
    g.AddComponent<Image>(Color{1, 1, 1, 1});
    for (const char* text : c.labels) label("Text", text, {0, 0}, &g);
    g.AddComponent<Button>();
  }
  h.frames();
  UiSnapshot snap = captureUiTree(h.world);
  for (const Case& c : cases) {
    const UiNode* n = node(snap, std::string("Canvas/") + c.name);
    ASSERT_NE(n, nullptr) << c.name;
    EXPECT_EQ(n->spoken, c.spoken) << c.name;
  }
  // A component's own name wins over the labels.
  GameObject& crown = *canvas.findChild("btnBoard");
  crown.AddComponent<SpokenName>().say = [](const GameObject& g) { return g.name() + " opens the leaderboard"; };
  h.frames();
  EXPECT_EQ(node(captureUiTree(h.world), "Canvas/btnBoard")->spoken, "btnBoard opens the leaderboard") << "asked of its object";
  EXPECT_EQ(node(captureUiTree(h.world), "Canvas/btnBoard/Text")->spoken, "") << "a label has none";
}

TEST_F(UiTree, ATabSaysWhetherItIsTheOneShown) {
  int shown = 0;
  for (int i = 0; i < 2; ++i) {
    Button& b = button("tab" + std::to_string(i), "Tab", {0, 200.f - 150.f * static_cast<float>(i)});
    b.gameObject().AddComponent<UiTab>().selected = [&shown, i] { return shown == i; };
  }
  button("btnPlain", "Plain", {0, -300});
  h.frames();
  auto selected = [&] {
    UiSnapshot snap = captureUiTree(h.world);
    return std::vector<std::optional<bool>>{node(snap, "Canvas/tab0")->selected, node(snap, "Canvas/tab1")->selected,
                                            node(snap, "Canvas/btnPlain")->selected};
  };
  EXPECT_EQ(selected(), (std::vector<std::optional<bool>>{true, false, std::nullopt}));
  shown = 1;
  EXPECT_EQ(selected(), (std::vector<std::optional<bool>>{false, true, std::nullopt})) << "asked anew each time";
  EXPECT_NE(uiTreeJson(captureUiTree(h.world)).find("\"selected\":true"), std::string::npos);
}

TEST_F(UiTree, TheFileIsOneJsonObjectSayingItsOrigin) {
  toggle("ToggleSound", "Sound", {0, 80}, false);
  h.frames();
  ScratchDir dir;
  UiTreeWriter writer(dir / "ui.json");
  ASSERT_TRUE(writer.afterFrame(h.world));

  json j = json::parse(readAll(dir / "ui.json"));
  EXPECT_EQ(j["origin"], "top-left, y down, window pixels");
  EXPECT_EQ(j["window"], (json{{"width", 360}, {"height", 640}}));
  EXPECT_EQ(j["settled"], true);
  ASSERT_EQ(j["nodes"].size(), 2u);
  const json& t = j["nodes"][0];
  EXPECT_EQ(t["name"], "ToggleSound");
  EXPECT_EQ(t["path"], "Canvas/ToggleSound");
  EXPECT_EQ(t["kind"], "toggle");
  EXPECT_EQ(t["text"], "Sound");
  EXPECT_EQ(t["interactable"], true);
  EXPECT_EQ(t["isOn"], false);
  // 300 x 50 canvas units around (0, 80), at half size, from the top-left corner.
  EXPECT_EQ(t["rect"], (json{{"x", 105}, {"y", 268}, {"w", 150}, {"h", 25}}));
  EXPECT_FALSE(j["nodes"][1].contains("isOn"));
}

// Drawable pixels (the engine's screen, y up) differ from window pixels on HiDPI screens.
class HiDpiBackend : public HeadlessBackend {
 public:
  HiDpiBackend(int pixelW, int pixelH, int windowW, int windowH)
      : HeadlessBackend(pixelW, pixelH), windowW_(windowW), windowH_(windowH) {}
  void windowSize(int& w, int& h) override {
    w = windowW_;
    h = windowH_;
  }

 private:
  int windowW_, windowH_;
};

TEST(UiTreeRect, RectanglesAreInWindowPixelsFromTheTopLeft) {
  struct Case {
    const char* what;
    int pixelW, pixelH, windowW, windowH;
    Vec2 camera;          // world point at the centre of the view
    bool onCanvas;        // under a screen canvas (ignores the camera) or in the world
    Vec2 at;              // centre of a 200 x 100 rectangle
    PixelRect expected;
  };
  const Case cases[] = {
      {"canvas size", 720, 1280, 720, 1280, {0, 0}, true, {0, 0}, {260, 590, 200, 100}},
      {"half size", 360, 640, 360, 640, {0, 0}, true, {100, 300}, {180, 145, 100, 50}},
      // 1000 x 1280 fits the canvas at scale 1 with 140 pixels of bars each side.
      {"pillarboxed", 1000, 1280, 1000, 1280, {0, 0}, true, {0, 0}, {400, 590, 200, 100}},
      {"letterboxed", 720, 1680, 720, 1680, {0, 0}, true, {0, 600}, {260, 190, 200, 100}},
      {"hidpi: window half the drawable", 720, 1280, 360, 640, {0, 0}, true, {0, 0}, {130, 295, 100, 50}},
      {"world object under a moved camera", 720, 1280, 720, 1280, {100, 200}, false, {100, 200}, {260, 590, 200, 100}},
      {"canvas object ignores the camera", 720, 1280, 720, 1280, {100, 200}, true, {0, 0}, {260, 590, 200, 100}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    LogCapture quiet;
    HiDpiBackend backend(c.pixelW, c.pixelH, c.windowW, c.windowH);
    World world(backend, TARNFOLD_CONTENT_DIR);
    Scene& scene = world.createScene("UI");
    GameObject& cam = scene.create("Main Camera");
    cam.setLocalPosition({c.camera.x, c.camera.y, -10});
    cam.AddComponent<Camera>();
    GameObject& root = scene.create("Root");
    if (c.onCanvas) root.AddComponent<CanvasRoot>();
    GameObject& b = scene.create("btn", &root);
    b.setLocalPosition({c.at.x, c.at.y, 0});
    b.AddComponent<RectTransform>(Vec2{200, 100});
    b.AddComponent<Image>(Color{1, 1, 1, 1});
    b.AddComponent<Button>();
    world.runFrame(1.f / 60);

    UiSnapshot snap = captureUiTree(world);
    EXPECT_EQ(snap.windowWidth, c.windowW);
    ASSERT_EQ(snap.nodes.size(), 1u);
    EXPECT_EQ(snap.nodes[0].rect, c.expected) << snap.nodes[0].rect.x << "," << snap.nodes[0].rect.y << " "
                                              << snap.nodes[0].rect.w << "x" << snap.nodes[0].rect.h;
  }
}

TEST_F(UiTree, RewritesOnlyWhenWhatItShowsChanged) {
  Button& play = button("btnPlay", "Play", {0, 200});
  Toggle& sound = toggle("ToggleSound", "Sound", {0, 80}, true);
  GameObject& key = block("Key", {-100, -300});
  Text& score = label("Score", "0", {0, 400}, &canvas);
  GameObject& hidden = block("Hidden", {100, -300});
  hidden.SetActive(false);
  h.frames();
  ScratchDir dir;
  UiTreeWriter writer(dir / "ui.json");
  ASSERT_TRUE(writer.afterFrame(h.world));

  struct Case {
    const char* what;
    std::function<void()> change;
    bool rewrites;
  };
  const Case cases[] = {
      {"nothing", [] {}, false},
      {"a block moves", [&] { key.setLocalPosition({-60, -300, 0}); }, true},
      {"a move smaller than a window pixel", [&] { key.setLocalPosition({-60.4f, -300, 0}); }, false},
      {"a label's text", [&] { score.text = "10"; }, true},
      {"a button's label", [&] { play.gameObject().GetComponentInChildren<Text>()->text = "Again"; }, true},
      {"a button goes", [&] { play.gameObject().SetActive(false); }, true},
      {"it comes back", [&] { play.gameObject().SetActive(true); }, true},
      {"a button turns not interactable", [&] { play.interactable = false; }, true},
      {"a toggle switches", [&] { sound.setIsOn(false); }, true},
      {"a hidden object moves", [&] { hidden.setLocalPosition({0, 0, 0}); }, false},
      {"something appears", [&] { hidden.SetActive(true); }, true},
      {"an object leaves the window", [&] { key.setLocalPosition({-2000, -300, 0}); }, true},
      {"it moves further off", [&] { key.setLocalPosition({-2500, -300, 0}); }, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::string before = readAll(dir / "ui.json");
    c.change();
    h.frames();
    EXPECT_EQ(writer.afterFrame(h.world), c.rewrites);
    // A second frame with no change never writes.
    h.frames();
    EXPECT_FALSE(writer.afterFrame(h.world));
    EXPECT_EQ(readAll(dir / "ui.json") != before, c.rewrites);
  }
  json j = json::parse(readAll(dir / "ui.json"));
  EXPECT_EQ(j["nodes"].size(), 6u) << j.dump();
}

TEST_F(UiTree, NotSettledWhileATweenRunsOrAFadeShows) {
  GameObject& key = block("Key", {-100, -300});
  GameObject& fade = scene.create("Fade");
  Fade& mask = fade.AddComponent<Fade>();
  mask.setEnabled(false);
  h.frames();
  ScratchDir dir;
  UiTreeWriter writer(dir / "ui.json");
  auto settledInFile = [&] { return json::parse(readAll(dir / "ui.json"))["settled"].get<bool>(); };
  writer.afterFrame(h.world);
  EXPECT_TRUE(settledInFile());

  TweenOptions o;
  o.duration = 0.5f;
  o.delay = 0.2f;  // waiting to start counts as running too
  h.world.tweens().moveX(key, 100, o);
  h.frames();
  EXPECT_TRUE(writer.afterFrame(h.world));
  EXPECT_FALSE(settledInFile());
  h.seconds(0.6f);
  writer.afterFrame(h.world);
  EXPECT_FALSE(settledInFile());
  h.seconds(0.2f);
  EXPECT_TRUE(writer.afterFrame(h.world));
  EXPECT_TRUE(settledInFile());
  EXPECT_EQ(json::parse(readAll(dir / "ui.json"))["nodes"][0]["rect"]["x"], 205);

  // The fade changes nothing listed, yet the file must say it.
  mask.setEnabled(true);
  h.frames();
  EXPECT_TRUE(writer.afterFrame(h.world));
  EXPECT_FALSE(settledInFile());
  fade.SetActive(false);
  h.frames();
  EXPECT_TRUE(writer.afterFrame(h.world));
  EXPECT_TRUE(settledInFile());
}

TEST_F(UiTree, AStandingShadeIsSettledAndOnlyWhatIsAboveItIsInteractable) {
  button("btnPlay", "Play", {0, 200});
  block("Key", {-100, -300});
  GameObject& card = rect("Card", {0, 0}, {400, 600}, &canvas);
  card.AddComponent<SortingGroup>(100);
  ScreenMask& shade = card.AddComponent<ScreenMask>(Color{0, 0, 0, 0.8f}, true);
  GameObject& close = rect("btnClose", {0, -200}, {200, 80}, &card);
  close.AddComponent<Image>(Color{1, 1, 1, 1});
  close.AddComponent<Button>();
  h.frames();
  UiSnapshot snap = captureUiTree(h.world);
  EXPECT_TRUE(snap.settled) << "a card standing still";
  ASSERT_TRUE(node(snap, "Canvas/btnPlay"));
  EXPECT_FALSE(node(snap, "Canvas/btnPlay")->interactable) << "listed, but beneath the shade";
  EXPECT_FALSE(node(snap, "Key")->interactable);
  EXPECT_TRUE(node(snap, "Canvas/Card/btnClose")->interactable);

  // The same mask covering a passing change keeps the tree unsettled.
  shade.standing = false;
  EXPECT_FALSE(captureUiTree(h.world).settled);
}

TEST_F(UiTree, AReaderNeverSeesAHalfWrittenFile) {
  GameObject& key = block("Key", {-100, -300});
  h.frames();
  ScratchDir dir;
  std::string path = dir / "ui.json";
  UiTreeWriter writer(path);
  writer.afterFrame(h.world);
  std::string first = readAll(path);

  // A reader that opened the old version keeps reading all of it: the new one replaced the
  // name, not the bytes under the reader.
  std::ifstream reader(path, std::ios::binary);
  ASSERT_TRUE(reader.good());
  key.setLocalPosition({0, 0, 0});
  h.frames();
  ASSERT_TRUE(writer.afterFrame(h.world));
  std::string held((std::istreambuf_iterator<char>(reader)), std::istreambuf_iterator<char>());
  EXPECT_EQ(held, first);
  EXPECT_NE(readAll(path), first);
  EXPECT_NO_THROW(json::parse(readAll(path)));
  // Nothing is left beside it.
  std::vector<std::string> names;
  for (const auto& e : std::filesystem::directory_iterator(dir.path())) names.push_back(e.path().filename().string());
  EXPECT_EQ(names, std::vector<std::string>{"ui.json"});
}

TEST_F(UiTree, AnUnwritablePathLogsOneLineAndTheGameGoesOn) {
  int clicks = 0;
  Button& play = button("btnPlay", "Play", {0, 200});
  play.addListener([&] { ++clicks; });
  GameObject& key = block("Key", {-100, -300});
  h.frames();
  ScratchDir dir;
  std::string path = dir / "missing/ui.json";
  UiTreeWriter writer(path);
  for (int i = 0; i < 5; ++i) {
    key.setLocalPosition({static_cast<float>(i * 10), -300, 0});
    h.frames();
    EXPECT_FALSE(writer.afterFrame(h.world));
  }
  std::vector<std::string> errors;
  for (const auto& e : h.log.entries())
    if (e.level == LogLevel::Error) errors.push_back(e.text);
  ASSERT_EQ(errors.size(), 1u) << testing::PrintToString(errors);
  EXPECT_EQ(errors[0].rfind("UI tree file " + path + " cannot be written (", 0), 0u) << errors[0];
  h.click({0, 200}, true);
  EXPECT_EQ(clicks, 1);

  // Once the folder exists the next change is written.
  std::filesystem::create_directories(dir.path() / "missing");
  key.setLocalPosition({100, -300, 0});
  h.frames();
  EXPECT_TRUE(writer.afterFrame(h.world));
  EXPECT_TRUE(h.log.contains("UI tree file " + path + " written again"));
  EXPECT_NO_THROW(json::parse(readAll(path)));
}

}  // namespace
