// Buttons with a glyph and a word.
#include "scenes/icon_button.h"

#include <utility>

#include "scenes/theme.h"

namespace scenes {

using namespace engine;

Button& makeIconButton(Scene& scene, GameObject* parent, const std::string& name, const std::string& glyph,
                       const std::string& label, Vec2 center, Vec2 size, std::function<void()> onClick,
                       bool primary) {
  Button& b = makeButton(scene, parent, name, label, center, size, std::move(onClick), primary);
  GameObject& g = b.gameObject();
  const float iconSize = size.y * 0.7f;
  const float shift = iconSize * 0.45f;
  if (GameObject* text = g.findChild("Text")) {
    text->setLocalPosition({shift, 0, 0});
    if (auto* rt = text->GetComponent<RectTransform>()) rt->size = {size.x - 2 * shift - iconSize * 0.5f, size.y};
    // One line: a long word in some language shrinks to the room rather than breaking in two.
    if (auto* t = text->GetComponent<Text>()) oneLine(*t);
  }
  // Placed left of the word, at the width the word takes at most.
  makeLabel(scene, &g, "Icon", glyph, {-size.x / 2 + size.y * 0.55f, 0}, {iconSize, iconSize}, size.y * 0.46f,
            palette::kText, TextAlign::MiddleCenter, true);
  return b;
}

}  // namespace scenes
