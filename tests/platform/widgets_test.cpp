// UI widgets: button clicks and hit order, the input mask, toggles, the text field.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "platform/ui.h"
#include "support/harness.h"

namespace {

using namespace engine;

class Widgets : public testing::Test {
 protected:
  Widgets() : scene(h.world.createScene("UI")) {}

  Button& button(const std::string& name, Vec2 at, Vec2 size, int* clicks, GameObject* parent = nullptr) {
    GameObject& g = scene.create(name, parent);
    g.setLocalPosition({at.x, at.y, 0});
    g.AddComponent<RectTransform>(size);
    g.AddComponent<Image>(Color{1, 1, 1, 1});
    Button& b = g.AddComponent<Button>();
    b.addListener([clicks] { ++*clicks; });
    return b;
  }

  testing_support::Harness h;
  Scene& scene;
};

TEST_F(Widgets, ClickNeedsPressAndReleaseInsideAnInteractableButton) {
  int clicks = 0;
  Button& b = button("btn", {0, 0}, {200, 100}, &clicks);
  h.frames();
  h.click({10, 10});
  EXPECT_EQ(clicks, 1);
  // Pressed inside, released outside: no click.
  h.press({10, 10});
  h.dragTo({300, 10});
  h.release({300, 10});
  EXPECT_EQ(clicks, 1);
  // Pressed outside, released inside: no click either.
  h.press({300, 10});
  h.release({10, 10});
  EXPECT_EQ(clicks, 1);
  b.interactable = false;
  h.click({10, 10});
  EXPECT_EQ(clicks, 1);
  b.interactable = true;
  b.gameObject().SetActive(false);
  h.click({10, 10});
  EXPECT_EQ(clicks, 1);
}

TEST_F(Widgets, TopmostOfOverlappingButtonsTakesTheClick) {
  int under = 0, over = 0, child = 0;
  Button& a = button("under", {0, 0}, {300, 300}, &under);
  button("over", {50, 0}, {100, 100}, &over);
  button("child", {-100, 0}, {60, 60}, &child, &a.gameObject());
  h.frames();
  h.click({50, 0});     // later in the hierarchy draws on top
  h.click({-100, 0});   // a child draws over its parent
  h.click({-130, 120});  // only the big one is there
  EXPECT_EQ(over, 1);
  EXPECT_EQ(child, 1);
  EXPECT_EQ(under, 1);
}

TEST_F(Widgets, FullScreenMaskTakesAllInputAndHigherOrderDrawsAbove) {
  int clicks = 0;
  Button& b = button("btn", {0, 0}, {200, 100}, &clicks);
  GameObject& mask = scene.create("mask");
  mask.AddComponent<RectTransform>(Vec2{720, 1280});
  mask.AddComponent<Image>(Color{0, 0, 0, 0.5f});
  h.frames();
  h.click({0, 0});
  EXPECT_EQ(clicks, 0);
  // A button with a higher order sits above the mask.
  b.GetComponent<Image>()->order = 3;
  h.click({0, 0});
  EXPECT_EQ(clicks, 1);
  b.GetComponent<Image>()->order = 0;
  mask.SetActive(false);
  h.click({0, 0});
  EXPECT_EQ(clicks, 2);
  // A text label is no obstacle by default.
  GameObject& label = scene.create("label");
  label.AddComponent<RectTransform>(Vec2{720, 1280});
  label.AddComponent<Text>("over everything");
  h.click({0, 0});
  EXPECT_EQ(clicks, 3);
}

TEST_F(Widgets, ACopiedButtonHearsNoneOfTheOriginalsListeners) {
  int templateClicks = 0;
  Button& original = button("Template", {-200, 0}, {100, 100}, &templateClicks);
  original.interactable = false;
  GameObject& copy = h.world.instantiate(original.gameObject(), nullptr);
  copy.setLocalPosition({200, 0, 0});
  Button* b = copy.GetComponent<Button>();
  ASSERT_NE(b, nullptr);
  EXPECT_EQ(b->listenerCount(), 0u);
  EXPECT_FALSE(b->interactable) << "settings are copied";
  b->interactable = true;
  int copyClicks = 0;
  b->addListener([&] { ++copyClicks; });
  h.frames();
  h.click({200, 0});
  EXPECT_EQ(copyClicks, 1);
  EXPECT_EQ(templateClicks, 0);
  EXPECT_EQ(original.listenerCount(), 1u) << "the original keeps its own";
}

TEST_F(Widgets, OneHandlerForManyCopiesIsToldWhichButtonWasClicked) {
  int unused = 0;
  Button& original = button("Level", {0, 0}, {80, 80}, &unused);
  original.removeAllListeners();
  std::vector<std::string> clicked;
  for (int i = 0; i < 5; ++i) {
    GameObject& copy = h.world.instantiate(original.gameObject(), nullptr);
    copy.setName("Level" + std::to_string(i));
    copy.setLocalPosition({-200.f + 100.f * static_cast<float>(i), 300, 0});
    copy.GetComponent<Button>()->addListener([&](GameObject& g) { clicked.push_back(g.name()); });
  }
  h.frames();
  h.click({0, 300});
  h.click({-200, 300});
  h.click({200, 300});
  EXPECT_EQ(clicked, (std::vector<std::string>{"Level2", "Level0", "Level4"}));
}

TEST_F(Widgets, ACopiedToggleKeepsItsValueButNotItsListeners) {
  GameObject& g = scene.create("Sound");
  g.AddComponent<RectTransform>(Vec2{100, 60});
  g.AddComponent<Image>();
  Toggle& original = g.AddComponent<Toggle>();
  original.setIsOnWithoutNotify(true);
  int originalHeard = 0;
  original.addListener([&](bool) { ++originalHeard; });
  GameObject& copy = h.world.instantiate(g, nullptr);
  copy.setName("Music");
  copy.setLocalPosition({0, 200, 0});
  Toggle* t = copy.GetComponent<Toggle>();
  ASSERT_NE(t, nullptr);
  EXPECT_TRUE(t->isOn());
  EXPECT_EQ(t->listenerCount(), 0u);
  std::vector<std::pair<std::string, bool>> heard;
  t->addListener([&](GameObject& o, bool on) { heard.emplace_back(o.name(), on); });
  h.frames();
  h.click({0, 200});
  EXPECT_EQ(heard, (std::vector<std::pair<std::string, bool>>{{"Music", false}}));
  EXPECT_EQ(originalHeard, 0);
  EXPECT_TRUE(original.isOn());
}

TEST_F(Widgets, ToggleReportsOnlyRealChangesAndShowsItsGraphic) {
  GameObject& g = scene.create("ToggleMusic");
  g.AddComponent<RectTransform>(Vec2{200, 80});
  g.AddComponent<Image>();
  Toggle& t = g.AddComponent<Toggle>();
  GameObject& check = scene.create("Checkmark", &g);
  std::vector<bool> heard;
  t.addListener([&](bool on) { heard.push_back(on); });
  h.frames();
  EXPECT_FALSE(check.activeSelf());
  h.click({0, 0});
  EXPECT_TRUE(t.isOn());
  EXPECT_TRUE(check.activeSelf());
  t.setIsOn(true);  // no change, no report
  t.setIsOnWithoutNotify(false);
  EXPECT_FALSE(check.activeSelf());
  t.setIsOn(true);
  h.click({0, 0});
  EXPECT_EQ(heard, (std::vector<bool>{true, true, false}));
}

TEST_F(Widgets, AToggleWithoutAGraphicNameSwitchesOnlyItsGraphics) {
  struct Case {
    const char* name;
    std::string onName, offName;
  };
  const Case cases[] = {{"no off graphic", "Checkmark", ""}, {"no on graphic", "", "Off"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    GameObject& g = scene.create("Toggle");
    g.AddComponent<RectTransform>(Vec2{200, 80});
    g.AddComponent<Image>();
    Toggle& t = g.AddComponent<Toggle>();
    t.graphicName = c.onName;
    t.offGraphicName = c.offName;
    scene.create("Checkmark", &g);
    scene.create("Off", &g);
    h.frames();
    EXPECT_TRUE(g.activeSelf());
    h.click({0, 0});
    EXPECT_TRUE(t.isOn());
    EXPECT_TRUE(g.activeSelf()) << "the toggle itself stays";
    t.setIsOn(false);
    EXPECT_TRUE(g.activeSelf());
    h.world.destroyImmediate(g);
  }
}

// A disabled control looks disabled: its face, glyph and caption fade, and the face and the
// texts take the disabled colours where they are set; enabled again, it draws as before.
TEST_F(Widgets, ADisabledControlFadesWithItsChildrenAndShowsItsDisabledColours) {
  const Color face{0.2f, 0.3f, 0.5f, 1}, faceTop{0.3f, 0.4f, 0.6f, 1}, grey{0.2f, 0.2f, 0.25f, 1};
  const Color white{1, 1, 1, 1}, dimText{0.4f, 0.4f, 0.5f, 1};
  struct Case {
    const char* name;
    bool toggle;
    bool colours;  // disabled colours set, and no fade
  };
  for (Case c : {Case{"button", false, false}, Case{"themed button", false, true}, Case{"toggle", true, false}}) {
    SCOPED_TRACE(c.name);
    GameObject& g = scene.create("control");
    g.AddComponent<RectTransform>(Vec2{200, 80});
    ShapeStyle style;
    style.gradient = true;
    style.gradientTop = faceTop;
    g.AddComponent<Image>(face, style);
    bool* interactable = nullptr;
    if (c.toggle) {
      interactable = &g.AddComponent<Toggle>().interactable;
    } else {
      Button& b = g.AddComponent<Button>();
      if (c.colours) {
        b.disabledColor = grey;
        b.disabledTop = grey;
        b.disabledTextColor = dimText;
        b.disabledAlpha = 1;
      }
      interactable = &b.interactable;
    }
    // The word one level down, as a caption inside a badge would be.
    GameObject& holder = scene.create("holder", &g);
    GameObject& word = scene.create("Text", &holder);
    word.AddComponent<RectTransform>(Vec2{200, 80});
    word.AddComponent<Text>("Undo", 30, white);
    h.frames();
    const std::vector<DrawCommand> enabled = h.world.lastDrawList().commands;
    ASSERT_EQ(enabled.size(), 2u);

    *interactable = false;
    h.frames();
    const std::vector<DrawCommand>& off = h.world.lastDrawList().commands;
    ASSERT_EQ(off.size(), 2u);
    const float alpha = c.colours ? 1.f : Button::kDisabledAlpha;
    const Color shownFace = c.colours ? grey : face, shownTop = c.colours ? grey : faceTop;
    const Color shownText = c.colours ? dimText : white;
    EXPECT_EQ(off[0].color, shownFace.withAlpha(alpha));
    EXPECT_EQ(off[0].shape.gradientTop, shownTop.withAlpha(alpha));
    EXPECT_EQ(off[1].color, shownText.withAlpha(alpha)) << "the caption goes with the face";

    *interactable = true;
    h.frames();
    EXPECT_EQ(h.world.lastDrawList().commands, enabled);
    h.world.destroyImmediate(g);
  }
}

class Field : public Widgets {
 protected:
  InputField& field(bool readOnly) {
    GameObject& g = scene.create("field");
    g.AddComponent<RectTransform>(Vec2{600, 300});
    g.AddComponent<Image>();
    InputField& f = g.AddComponent<InputField>();
    f.readOnly = readOnly;
    f.setText("{\"w\":6}\nsecond line");
    h.frames();
    return f;
  }
  void type(const std::string& s) {
    InputEvent e;
    e.type = InputEvent::Type::Text;
    e.text = s;
    h.world.queueInput(e);
    h.frames();
  }
};

TEST_F(Field, ReadOnlyTextCanBeSelectedAndCopied) {
  InputField& f = field(true);
  h.click({0, 0});
  ASSERT_TRUE(f.focused());
  h.key(Key::A, true);
  h.key(Key::C, true);
  EXPECT_EQ(h.backend.clipboard(), "{\"w\":6}\nsecond line");
  type("x");
  h.key(Key::Backspace);
  EXPECT_EQ(f.text(), "{\"w\":6}\nsecond line");
  // Dragging across the first line selects from where the press was.
  float left = -300 + f.padding;
  float lineY = 150 - f.padding - f.fontSize * 0.65f;
  h.press({left + 1, lineY});
  h.dragTo({left + 3 * f.fontSize * 0.55f + 1, lineY});
  h.release({left + 3 * f.fontSize * 0.55f + 1, lineY});
  EXPECT_EQ(f.selectedText(), "{\"w");
  // A press elsewhere takes the focus away.
  h.click({0, 400});
  EXPECT_FALSE(f.focused());
}

TEST_F(Field, EditingKeysWorkOnWholeCharacters) {
  InputField& f = field(false);
  f.setText("añb");
  h.click({0, 0});
  f.select(3, 3);  // after "añ" (ñ is two bytes)
  h.key(Key::Backspace);
  EXPECT_EQ(f.text(), "ab");
  type("é");
  EXPECT_EQ(f.text(), "aéb");
  h.key(Key::Left);
  h.key(Key::Delete);
  EXPECT_EQ(f.text(), "ab");
  h.backend.setClipboard("XY");
  h.key(Key::V, true);
  EXPECT_EQ(f.text(), "aXYb");
  h.key(Key::A, true);
  h.key(Key::X, true);
  EXPECT_EQ(f.text(), "");
  EXPECT_EQ(h.backend.clipboard(), "aXYb");
}

// Keys that move by lines, pressed in the same frame as an edit, see the edited text's lines.
TEST_F(Field, LineKeysAfterAnEditInTheSameFrameUseTheNewLines) {
  struct Case {
    const char* name;
    std::string start;
    std::vector<std::pair<Key, bool>> keys;  // key, ctrl
    std::string text;
    size_t caret;
  };
  const Case cases[] = {
      {"Home after Enter goes to the new empty line", "xy", {{Key::Enter, false}, {Key::Home, false}}, "xy\n", 3},
      {"Down after erasing every line", "abc\ndefgh", {{Key::A, true}, {Key::Backspace, false}, {Key::Down, false}},
       "", 0},
      {"End after erasing every line", "abc\ndefgh", {{Key::A, true}, {Key::Backspace, false}, {Key::End, false}},
       "", 0},
  };
  InputField& f = field(false);
  h.click({0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.setText(c.start);
    h.frames();  // drawn, so laid out with the starting text
    for (auto [k, ctrl] : c.keys) {
      InputEvent e;
      e.type = InputEvent::Type::KeyDown;
      e.key = k;
      e.ctrl = ctrl;
      h.world.queueInput(e);
    }
    h.frames();
    EXPECT_EQ(f.text(), c.text);
    EXPECT_EQ(f.caret(), c.caret);
    EXPECT_EQ(f.anchor(), c.caret);
  }
  for (const auto& e : h.log.entries()) EXPECT_EQ(e.level, LogLevel::Log) << e.text;
}

TEST_F(Field, ErasingKeysThatEraseNothingReportNoChange) {
  struct Case {
    const char* name;
    Key key;
    size_t caret;
  };
  const Case cases[] = {{"Backspace at the start", Key::Backspace, 0}, {"Delete at the end", Key::Delete, 3}};
  InputField& f = field(false);
  h.click({0, 0});
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    f.setText("abc");
    std::vector<std::string> reports;
    f.onValueChanged = [&](const std::string& t) { reports.push_back(t); };
    f.select(c.caret, c.caret);
    h.key(c.key);
    EXPECT_EQ(f.text(), "abc");
    EXPECT_TRUE(reports.empty());
    f.onValueChanged = {};
  }
}

// On a phone, text input on means the on-screen keyboard is up: only while an editable field
// has focus, however that focus ends.
TEST_F(Field, TextInputIsOnOnlyWhileAnEditableFieldHasFocus) {
  InputField& upper = field(false);
  upper.gameObject().setLocalPosition({0, 300, 0});
  InputField& lower = field(false);
  lower.gameObject().setLocalPosition({0, -300, 0});
  h.frames();
  EXPECT_FALSE(h.backend.textInputActive()) << "off at launch";

  h.click({0, 300});
  EXPECT_TRUE(h.backend.textInputActive());
  h.click({0, -300});
  ASSERT_TRUE(lower.focused());
  EXPECT_FALSE(upper.focused());
  EXPECT_TRUE(h.backend.textInputActive()) << "focus moved between fields, whichever order they update in";
  h.click({0, 640 - 10});
  EXPECT_FALSE(h.backend.textInputActive()) << "a press elsewhere";

  lower.readOnly = true;
  h.click({0, -300});
  ASSERT_TRUE(lower.focused());
  EXPECT_FALSE(h.backend.textInputActive()) << "a read-only field takes no typing";
  lower.readOnly = false;
  h.frames();
  EXPECT_TRUE(h.backend.textInputActive()) << "the same field made editable";

  lower.gameObject().SetActive(false);
  h.frames();
  EXPECT_FALSE(h.backend.textInputActive()) << "the focused field was deactivated";
  EXPECT_FALSE(lower.focused());

  h.click({0, 300});
  ASSERT_TRUE(h.backend.textInputActive());
  h.world.destroy(upper.gameObject());
  h.frames();
  EXPECT_FALSE(h.backend.textInputActive()) << "the focused field was destroyed";

  lower.gameObject().SetActive(true);
  lower.focus();
  EXPECT_TRUE(h.backend.textInputActive()) << "focus given by code";
  lower.setEnabled(false);
  EXPECT_FALSE(h.backend.textInputActive()) << "the focused field was disabled";
}

TEST(RectTransformTest, CornersRunBottomLeftTopLeftTopRightBottomRight) {
  testing_support::Harness h;
  GameObject& g = h.world.createScene("S").create("r");
  auto& rt = g.AddComponent<RectTransform>(Vec2{100, 40}, Vec2{0, 0.5f});
  auto c = rt.GetLocalCorners();
  EXPECT_EQ(c[0], (Vec3{0, -20, 0}));
  EXPECT_EQ(c[1], (Vec3{0, 20, 0}));
  EXPECT_EQ(c[2], (Vec3{100, 20, 0}));
  EXPECT_EQ(c[3], (Vec3{100, -20, 0}));
  g.setLocalScale({2, 2, 1});
  g.setLocalPosition({10, 0, 0});
  EXPECT_EQ(rt.worldRect(), (Rect{10, -40, 200, 80}));
}

}  // namespace
