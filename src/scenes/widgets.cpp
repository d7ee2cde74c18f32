// The widget kit: localized labels and the icon button.
#include "scenes/widgets.h"

#include <algorithm>
#include <utility>

#include "localization/localization.h"
#include "localization/text_localizer.h"
#include "platform/ui_tree.h"

namespace scenes {

using namespace engine;

namespace {

// The room a caption has under a round control: a little less than the spacing of the round
// controls in a row, so neighbouring captions never meet.
constexpr float kCaptionWidth = 160;
constexpr float kCaptionSize = 24;

}  // namespace

Text& localize(Text& t, const std::string& key) {
  t.text = Quorvid_tarnfold::Localization::Get(t.world(), key);
  t.gameObject().AddComponent<Quorvid_tarnfold::TextLocalizer>(key);
  return t;
}

Text& makeKeyLabel(Scene& scene, GameObject* parent, const std::string& name, const std::string& key, Vec2 center,
                   Vec2 size, float fontSize, Color color, bool bold) {
  return localize(makeLabel(scene, parent, name, "", center, size, fontSize, color, TextAlign::MiddleCenter, bold),
                  key);
}

Text& makeCaption(Scene& scene, GameObject* parent, const std::string& key, float diameter) {
  const float top = -diameter / 2 - 8, height = 2.5f * kCaptionSize;
  Text& t = makeKeyLabel(scene, parent, "Caption", key, {0, top - height / 2}, {kCaptionWidth, height}, kCaptionSize,
                         palette::kTextDim);
  t.align = TextAlign::UpperCenter;
  // Words that need more lines than the room holds (a long word list, Japanese broken between
  // characters) are drawn smaller rather than run into the control below.
  t.fit = true;
  return t;
}

IconButton makeIconButton(Scene& scene, GameObject* parent, const std::string& name, const char* glyph,
                          const std::string& key, const Frame& at, ClickHandler onClick, const IconLook& look) {
  const Vec2 size = at.size;
  if (look.shape == ButtonShape::Round) {
    const float d = size.y;
    GameObject& g = makeRect(scene, parent, name, at.center, {d, d});
    const Color face = look.primary ? palette::kAction : look.face.value_or(palette::kButton);
    const Color faceTop = look.primary ? palette::kActionTop : look.faceTop.value_or(palette::kButtonTop);
    ShapeStyle round = controlStyle(d / 2, faceTop, 6, look.primary);
    round.ellipse = true;
    g.AddComponent<Image>(face, round);
    Button& b = disabledLook(g.AddComponent<Button>());
    if (onClick) b.addListener(std::move(onClick));
    Text* caption = key.empty() ? nullptr : &makeCaption(scene, &g, key, d);
    Text& icon = makeLabel(scene, &g, "Icon", glyph, {0, 2}, {d, d}, d * kGlyphSize, palette::kText,
                           TextAlign::MiddleCenter, true);
    return {b, icon, caption};
  }
  Button& b = makeButtonFace(scene, parent, name, at.center, size, look.primary);
  if (onClick) b.addListener(std::move(onClick));
  GameObject& g = b.gameObject();
  const float h = size.y;
  const float left = -size.x / 2 + h * kWordLeft, right = size.x / 2 - h * kWordRight;
  Text* word = nullptr;
  if (!key.empty())
    word = &oneLine(makeKeyLabel(scene, &g, "Text", key, {(left + right) / 2, 0}, {right - left, h},
                                 h * look.wordShare, palette::kText, true));
  Text& icon = makeLabel(scene, &g, "Icon", glyph, {-size.x / 2 + h * kGlyphCenter, 0}, {h * 0.8f, h},
                         h * kGlyphSize, palette::kText, TextAlign::MiddleCenter, true);
  return {b, icon, word};
}

float fitCard(GameObject& card, Vec2 cardSize, const Frame& frame) {
  const float room = std::min((frame.size.x - 2 * kCardMargin) / std::max(cardSize.x, 1.f),
                              (frame.size.y - 2 * kCardMargin) / std::max(cardSize.y, 1.f));
  const float k = std::clamp(room, 0.1f, 1.f);
  card.setLocalScale({k, k, 1});
  return k;
}

void placeIconButton(GameObject& button, const Frame& at) {
  const Vec3 z = button.localPosition();
  button.setLocalPosition({at.center.x, at.center.y, z.z});
  auto* rect = button.GetComponent<RectTransform>();
  GameObject* word = button.findChild("Text");
  GameObject* icon = button.findChild("Icon");
  // A round button is a square: it keeps its diameter.
  if (!rect || !word || rect->size.x <= rect->size.y) return;
  const float h = rect->size.y, width = at.size.x;
  rect->size = {width, h};
  const float left = -width / 2 + h * kWordLeft, right = width / 2 - h * kWordRight;
  word->setLocalPosition({(left + right) / 2, 0, word->localPosition().z});
  if (auto* wordRect = word->GetComponent<RectTransform>()) wordRect->size = {right - left, h};
  if (icon) icon->setLocalPosition({-width / 2 + h * kGlyphCenter, 0, icon->localPosition().z});
}

void speakAs(engine::GameObject& control, std::string key) {
  engine::World* world = &control.scene()->world();
  control.AddComponent<engine::SpokenName>().say = [world, key = std::move(key)](const engine::GameObject&) {
    return Quorvid_tarnfold::Localization::Get(*world, key);
  };
}

}  // namespace scenes
