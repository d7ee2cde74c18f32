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

// A one-line field of the kind that holds a player's name: at most 20 characters, and the font
// lacks "中" besides the supplementary planes (the emoji) the headless font never has.
class NameField : public Field {
 protected:
  NameField() {
    GameObject& g = scene.create("name");
    g.AddComponent<RectTransform>(Vec2{600, 80});
    g.AddComponent<Image>();
    InputField& f = g.AddComponent<InputField>();
    f.multiline = false;
    f.maxChars = 20;
    f.fontSize = 28;
    f.placeholder = "Your name";
    f.onRefused = [this](InputField::Refusal why, const std::string& left) {
      refusals.push_back(why == InputField::Refusal::Undrawable ? "left out " + left : "full");
    };
    h.backend.headlessRenderer().missingGlyphs.insert(U'\u4E2D');
    field_ = Ref<InputField>(f);
    h.frames();
    h.click({0, 0});
  }
  InputField& f() { return *field_; }
  // What the platform's text box (a browser page's input element) holds now.
  void boxHolds(const std::string& value, size_t start, size_t end) {
    InputEvent e;
    e.type = InputEvent::Type::TextValue;
    e.text = value;
    e.selectionStart = start;
    e.selectionEnd = end;
    h.world.queueInput(e);
    h.frames();
  }
  void boxHolds(const std::string& value) { boxHolds(value, value.size(), value.size()); }
  std::vector<std::string> refusals;

 private:
  Ref<InputField> field_;
};

std::string times(int n, const std::string& s) {
  std::string out;
  for (int i = 0; i < n; ++i) out += s;
  return out;
}

// Typed, pasted or handed over whole by the platform's text box, text passes one gate: what the
// font cannot draw is left out and said, the field stops at 20 characters (code points, as the
// server counts them) and holds no line break.
TEST_F(NameField, WhatComesInIsTakenWholeOrItsRefusalSaid) {
  enum class Way { Typed, Pasted, Box };
  struct Case {
    const char* name;
    Way way;
    std::string start;
    std::string in;
    std::string text;
    std::vector<std::string> said;
  };
  const std::string twenty = times(20, "a");
  const Case cases[] = {
      {"typed accents arrive whole", Way::Typed, "", "Zoë", "Zoë", {}},
      {"an emoji is left out and said", Way::Typed, "", "Zoë🦊Fox", "ZoëFox", {"left out 🦊"}},
      {"an emoji's presentation selector goes with it", Way::Typed, "", "a🏳\xEF\xB8\x8F" "b", "ab",
       {"left out 🏳\xEF\xB8\x8F"}},
      {"a drawable symbol keeps its selector", Way::Typed, "", "✌\xEF\xB8\x8F", "✌\xEF\xB8\x8F", {}},
      {"a character the font lacks, wherever it lies", Way::Typed, "", "Tarn\xE4\xB8\xAD", "Tarn", {"left out \xE4\xB8\xAD"}},
      {"broken UTF-8 is left out", Way::Pasted, "", "a\xFF" "b", "ab", {"left out \xFF"}},
      {"a paste stops at 20", Way::Pasted, "", times(25, "x"), times(20, "x"), {"full"}},
      {"a paste loses its line breaks and tabs", Way::Pasted, "", "a\nb\tc\r", "abc", {}},
      {"typing at 20 takes nothing", Way::Typed, twenty, "x", twenty, {"full"}},
      {"20 characters of two bytes each fit", Way::Typed, times(19, "ë"), "ëë", times(20, "ë"), {"full"}},
      {"the box types into an empty field", Way::Box, "", "Zoë🦊Fox", "ZoëFox", {"left out 🦊"}},
      {"the box composes an accent on the last letter", Way::Box, "Zoe", "Zoë", "Zoë", {}},
      {"the box swaps one accent for another", Way::Box, "Zoë", "Zoé", "Zoé", {}},
      {"a keyboard's suggestion replaces a word inside", Way::Box, "Hallo Wrld!", "Hallo World!", "Hallo World!", {}},
      {"the box erases", Way::Box, "Zoë", "Zo", "Zo", {}},
      {"the box pastes past 20", Way::Box, times(18, "a"), times(18, "a") + "bcd", times(18, "a") + "bc", {"full"}},
      {"all of the box's change refused", Way::Box, "Zo", "Zo🦊", "Zo", {"left out 🦊"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    f().setText(c.start);
    refusals.clear();
    switch (c.way) {
      case Way::Typed:
        type(c.in);
        break;
      case Way::Pasted:
        h.backend.setClipboard(c.in);
        h.key(Key::V, true);
        break;
      case Way::Box:
        boxHolds(c.in);
        break;
    }
    EXPECT_EQ(f().text(), c.text);
    EXPECT_EQ(refusals, c.said);
    EXPECT_EQ(f().caret(), c.text.size()) << "the caret after what was taken";
  }
  // Set by code (the server's answer), a text is taken as it is.
  f().setText(times(21, "n"));
  EXPECT_EQ(f().text(), times(21, "n"));
}

// Typing replaces the selection: at the limit a selected part makes room.
TEST_F(NameField, ASelectionAtTheLimitMakesRoomAndTheBoxMovesTheCaret) {
  f().setText(times(20, "a"));
  f().select(0, 20);
  refusals.clear();
  type("Zoë");
  EXPECT_EQ(f().text(), "Zoë");
  EXPECT_TRUE(refusals.empty());
  // The box's caret and selection move without any change of text.
  boxHolds("Zoë", 1, 4);
  EXPECT_EQ(f().anchor(), 1u);
  EXPECT_EQ(f().caret(), 4u);
  EXPECT_EQ(f().selectedText(), "oë");
  // A selection the box reports inside a character lands at its start.
  boxHolds("Zoë", 3, 3);
  EXPECT_EQ(f().caret(), 2u);
}

// The platform's text box is told what the focused field holds: when it takes the focus and
// after each change, also when all of the box's change was refused (so the box drops it).
TEST_F(NameField, TheFocusedFieldShowsThePlatformItsTextSelectionAndPlace) {
  const auto& shown = h.backend.textInputStates();
  ASSERT_FALSE(shown.empty()) << "shown when it took the focus";
  // The headless window is the canvas: 720 x 1280, the field of 600 x 80 in its middle.
  EXPECT_EQ(shown.back(), (TextInputState{"", 0, 0, 60, 600, 600, 80}));
  type("Zo");
  EXPECT_EQ(shown.back().text, "Zo");
  EXPECT_EQ(shown.back().selectionStart, 2u);
  const size_t before = shown.size();
  boxHolds("Zo🦊");
  ASSERT_EQ(shown.size(), before + 1);
  EXPECT_EQ(shown.back().text, "Zo") << "the box is told the emoji was not taken";
  h.frames(3);
  EXPECT_EQ(shown.size(), before + 1) << "nothing changed, nothing shown";
  // The box's last value comes in the frame of a press elsewhere (a phone's word still being
  // composed when a button is tapped): the field takes it, then lets the focus go.
  InputEvent value;
  value.type = InputEvent::Type::TextValue;
  value.text = "Zoë";
  value.selectionStart = value.selectionEnd = value.text.size();
  h.world.queueInput(value);
  h.pointer(InputEvent::Type::PointerDown, {0, 600});
  h.frames();
  h.release({0, 600});
  EXPECT_EQ(f().text(), "Zoë");
  EXPECT_FALSE(h.backend.textInputActive());
  boxHolds("late");
  EXPECT_EQ(f().text(), "Zoë") << "a field without focus takes nothing from the box";
}

// A one-line field draws its text on one line, smaller when it would run past the field, and
// its placeholder stands on that line at that alignment.
TEST_F(NameField, OneLineWithThePlaceholderOnTheTypedTextsLine) {
  const auto texts = [&] {
    std::vector<DrawCommand> out;
    for (const DrawCommand& c : h.world.lastDrawList().commands)
      if (c.kind == DrawKind::Text) out.push_back(c);
    return out;
  };
  f().setText("");
  h.frames();
  auto empty = texts();
  ASSERT_EQ(empty.size(), 1u);
  EXPECT_EQ(empty[0].text, "Your name");
  type("Zoë");
  auto typed = texts();
  ASSERT_EQ(typed.size(), 1u) << "the placeholder leaves once anything is typed";
  EXPECT_EQ(typed[0].text, "Zoë");
  EXPECT_EQ(typed[0].rect, empty[0].rect);
  EXPECT_EQ(typed[0].align, empty[0].align);
  EXPECT_EQ(typed[0].fontSize, empty[0].fontSize);
  // The line stands in the middle of the field's height.
  EXPECT_FLOAT_EQ(typed[0].rect.y + typed[0].rect.h / 2, 0);

  // 20 wide letters do not fit at the field's size: still one line, drawn smaller to fit.
  f().setText(times(20, "W") + " " + times(20, "W"));
  h.frames();
  auto longer = texts();
  ASSERT_EQ(longer.size(), 1u);
  EXPECT_EQ(longer[0].rect.y, typed[0].rect.y);
  EXPECT_LT(longer[0].fontSize, typed[0].fontSize);
  const float width = h.backend.renderer().measureText(longer[0].text, longer[0].fontSize, false);
  EXPECT_LE(width, longer[0].rect.w + 0.01f);
  // The caret at the end follows the smaller text.
  InputEvent end;
  end.type = InputEvent::Type::KeyDown;
  end.key = Key::End;
  h.world.queueInput(end);
  bool caretSeen = false;
  for (int frame = 0; frame < 60 && !caretSeen; ++frame) {  // the caret blinks
    h.frames();
    for (const DrawCommand& c : h.world.lastDrawList().commands)
      if (c.kind == DrawKind::Shape && c.rect.w <= 2.5f && c.rect.h > 10) {
        caretSeen = true;
        EXPECT_NEAR(c.rect.x, longer[0].rect.x + width, 0.5f);
      }
  }
  EXPECT_TRUE(caretSeen);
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
