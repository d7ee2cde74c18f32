// Sprite renderer and box collider.
#include "platform/sprite.h"

#include <cmath>

#include "platform/game_object.h"

namespace engine {

// Turns a sprite's size and pivot, with its object's world position and scale, into a world
// rectangle, and appends draw commands that fill it: the base image or shape first, then the
// layers as fractions of that rectangle. The collider works from its own size and offset, which
// follow a sprite only when fitTo is called.
Rect SpriteRenderer::bounds() const {
  const GameObject& g = gameObject();
  Vec3 p = g.position();
  Vec3 s = g.lossyScale();
  float w = sprite.size.x * s.x, h = sprite.size.y * s.y;
  float x = p.x - sprite.pivot.x * w, y = p.y - sprite.pivot.y * h;
  // Negative scale mirrors; keep the rectangle positive.
  if (w < 0) {
    // With x = 10 and w = -4 the span runs from 6 to 10, so x becomes 6 and w becomes 4.
    x += w;
    w = -w;
  }
  if (h < 0) {
    y += h;
    h = -h;
  }
  return {x, y, w, h};
}

void SpriteRenderer::draw(DrawList& out, bool screenSpace) {
  Rect r = bounds();
  // Shape styles scale by the vertical factor alone; the absolute value keeps a mirrored sprite
  // from passing a negative one.
  float k = std::fabs(gameObject().lossyScale().y);
  // A shape sprite with no fill and no border is only a holder for its layers.
  if (!sprite.texture.empty() || sprite.color.a > 0 || sprite.shape.borderWidth > 0) {
    DrawCommand c;
    c.rect = r;
    c.screenSpace = screenSpace;
    if (!sprite.texture.empty()) {
      c.kind = DrawKind::Texture;
      c.texture = sprite.texture;
      c.color = color;
    } else {
      c.kind = DrawKind::Shape;
      c.color = sprite.color * color;
      c.shape = sprite.shape.scaled(k);
      if (c.shape.gradient) c.shape.gradientTop = c.shape.gradientTop * color;
    }
    out.commands.push_back(std::move(c));
  }
  for (const auto& layer : sprite.layers) {
    DrawCommand d;
    d.screenSpace = screenSpace;
    d.rect = {r.x + layer.area.x * r.w, r.y + layer.area.y * r.h, layer.area.w * r.w, layer.area.h * r.h};
    d.color = layer.color * color;
    if (!layer.text.empty()) {
      d.kind = DrawKind::Text;
      d.text = layer.text;
      d.fontSize = layer.fontSize * r.h;
      d.bold = layer.bold;
      d.wrap = false;
    } else {
      d.kind = DrawKind::Shape;
      d.shape = layer.shape.scaled(k);
    }
    out.commands.push_back(std::move(d));
  }
}

void BoxCollider2D::fitTo(const Sprite& s) {
  size = s.size;
  // Distance from pivot to centre: a pivot of 0 with size 100 gives 50, a pivot of 0.5 gives 0.
  offset = {(0.5f - s.pivot.x) * s.size.x, (0.5f - s.pivot.y) * s.size.y};
}

Rect BoxCollider2D::worldRect() const {
  const GameObject& g = gameObject();
  Vec3 p = g.position();
  Vec3 s = g.lossyScale();
  float w = std::fabs(size.x * s.x), h = std::fabs(size.y * s.y);
  // The offset keeps the sign of the scale, so a mirrored object's box lands on the other side of
  // its origin.
  float cx = p.x + offset.x * s.x, cy = p.y + offset.y * s.y;
  return {cx - w / 2, cy - h / 2, w, h};
}

bool BoxCollider2D::hitRect(Rect& out) const {
  out = worldRect();
  return true;
}

int BoxCollider2D::hitOrder() const {
  if (auto* r = gameObject().GetComponent<SpriteRenderer>()) return r->order;
  return 0;
}

}  // namespace engine
