// Block images of the five kinds and the exit marker, drawn by our own code. Each has its
// reference point at the lower-left corner and a collider over exactly what is drawn.
#include "scenes/board_templates.h"

#include <string>

#include "levels/block_kind.h"
#include "platform/sprite.h"
#include "scenes/theme.h"

namespace scenes {

using namespace engine;

namespace {

constexpr float kGap = 5.f;  // empty border inside each cell so neighbouring blocks read apart

SpriteLayer shapeLayer(Rect area, Color color, ShapeStyle style) {
  SpriteLayer l;
  l.area = area;
  l.color = color;
  l.shape = style;
  return l;
}

SpriteLayer textLayer(Rect area, Color color, const std::string& text, float size) {
  SpriteLayer l;
  l.area = area;
  l.color = color;
  l.text = text;
  l.fontSize = size;
  return l;
}

// The mark of a kind: a circle, a square, a triangle or a diamond.
const char* kindMark(int kind) {
  switch (kind) {
    case 2: return "\xE2\x97\x8F";  // ●
    case 3: return "\xE2\x96\xA0";  // ■
    case 4: return "\xE2\x96\xB2";  // ▲
    default: return "\xE2\x97\x86";  // ◆
  }
}

// A block covering its kind's cells: gradient body, a soft top highlight and kind-specific marks.
void buildBlock(GameObject& root, int kind, Color bottom, Color top) {
  const int cellsW = levels::kindCellsWide(kind), cellsH = levels::kindCellsHigh(kind);
  Sprite s;
  s.size = {kTemplateCell * static_cast<float>(cellsW), kTemplateCell * static_cast<float>(cellsH)};
  s.pivot = {0, 0};
  s.color = Color{0, 0, 0, 0};
  float gx = kGap / s.size.x, gy = kGap / s.size.y;
  Rect body{gx, gy, 1 - 2 * gx, 1 - 2 * gy};
  ShapeStyle bodyStyle = roundedStyle(18, top, 7, 2.5f, Color{0, 0, 0, 0.28f});
  s.layers.push_back(shapeLayer(body, bottom, bodyStyle));
  // Glossy highlight along the top edge.
  float hx = (kGap + 10) / s.size.x, hh = 14 / s.size.y, hy = 1 - (kGap + 8) / s.size.y - hh;
  s.layers.push_back(shapeLayer({hx, hy, 1 - 2 * hx, hh}, Color{1, 1, 1, 0.26f}, roundedStyle(7, Color{1, 1, 1, 0.1f})));

  if (kind == levels::kKeyKind) {
    // The key block: a bold arrow toward the exit, and a bright rim no other block has, so it
    // stands out by lightness and outline as well as by its red.
    s.layers.front().shape.borderWidth = 5;
    s.layers.front().shape.border = Color{1, 1, 1, 0.92f};
    s.layers.push_back(textLayer({0.1f, 0.08f, 0.8f, 0.84f}, Color{1, 1, 1, 0.95f}, "\xE2\x9E\x9C", 0.62f));
  } else {
    // A mark of its kind's own in each cell (without colour the kinds still read apart), in a row
    // along the block's axis, so it also shows the sliding direction at a glance.
    const int cells = cellsW * cellsH;
    for (int i = 0; i < cells; ++i) {
      float cw = 1.f / static_cast<float>(cellsW), ch = 1.f / static_cast<float>(cellsH);
      float x = cellsW > 1 ? static_cast<float>(i) * cw : 0.f, y = cellsH > 1 ? static_cast<float>(i) * ch : 0.f;
      s.layers.push_back(textLayer({x + cw * 0.25f, y + ch * 0.25f, cw * 0.5f, ch * 0.5f}, Color{0, 0, 0, 0.3f},
                                   kindMark(kind), 0.4f * ch));
    }
  }
  // Blocks draw above the exit marker, which is built after them.
  root.AddComponent<SpriteRenderer>(s).order = kBlockOrder;
  BoxCollider2D& col = root.AddComponent<BoxCollider2D>();
  col.fitTo(s);
  col.size = {s.size.x - 2 * kGap, s.size.y - 2 * kGap};
}

void buildExit(GameObject& root) {
  Sprite s;
  s.size = {kTemplateCell, kTemplateCell};
  s.pivot = {0, 0};
  s.color = Color{0, 0, 0, 0};
  s.layers.push_back(
      shapeLayer({0.0f, 0.06f, kExitReach, 0.88f}, palette::kAccent.withAlpha(0.28f), roundedStyle(14, palette::kAccent.withAlpha(0.12f))));
  s.layers.push_back(textLayer({0.0f, 0.06f, kExitReach, 0.88f}, palette::kAccentTop, "\xE2\x80\xBA\xE2\x80\xBA", 0.5f));
  root.AddComponent<SpriteRenderer>(s);
}

}  // namespace

void registerBoardTemplates(World& world) {
  world.registerTemplate("tarnfold/sprite/blocks1",
                         [](GameObject& g) { buildBlock(g, 1, palette::kKey, palette::kKeyTop); });
  world.registerTemplate("tarnfold/sprite/blocks2",
                         [](GameObject& g) { buildBlock(g, 2, palette::kShortH, palette::kShortHTop); });
  world.registerTemplate("tarnfold/sprite/blocks3",
                         [](GameObject& g) { buildBlock(g, 3, palette::kShortV, palette::kShortVTop); });
  world.registerTemplate("tarnfold/sprite/blocks4",
                         [](GameObject& g) { buildBlock(g, 4, palette::kLongH, palette::kLongHTop); });
  world.registerTemplate("tarnfold/sprite/blocks5",
                         [](GameObject& g) { buildBlock(g, 5, palette::kLongV, palette::kLongVTop); });
  world.registerTemplate("tarnfold/sprite/exitarea", [](GameObject& g) { buildExit(g); });
}

}  // namespace scenes
