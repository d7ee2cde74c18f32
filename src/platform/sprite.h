// Sprites: a drawable image (a file or a shape drawn by our own code), its renderer and a box
// collider that takes pointer input.
#pragma once

#include <string>
#include <vector>

#include "platform/backend.h"
#include "platform/component.h"
#include "platform/drawable.h"
#include "platform/math.h"

namespace engine {

// A decoration drawn on top of a sprite, placed in the sprite's unit square (0..1 on both axes).
struct SpriteLayer {
  Rect area{0, 0, 1, 1};
  Color color;
  ShapeStyle shape;
  std::string text;  // when set, drawn as a label (font size = fraction of the sprite height)
  float fontSize = 0.5f;
  bool bold = true;
};

struct Sprite {
  Vec2 size{100, 100};      // in world units at scale 1
  Vec2 pivot{0.5f, 0.5f};   // reference point within the image; (0, 0) is the lower-left corner
  std::string texture;      // image file; empty: the shape below
  Color color;              // shape fill
  ShapeStyle shape;
  std::vector<SpriteLayer> layers;
};

class SpriteRenderer : public Cloneable<SpriteRenderer>, public Drawable {
 public:
  SpriteRenderer() = default;
  explicit SpriteRenderer(Sprite s) : sprite(std::move(s)) {}

  Sprite sprite;
  Color color;  // tint
  int order = 0;

  // The rendered area in world units (position, pivot and world scale applied).
  Rect bounds() const;

  Drawable* asDrawable() override { return this; }
  void draw(DrawList& out, bool screenSpace) override;
  int sortingOrder() const override { return order; }
};

// Takes pointer hits over a rectangle relative to the object's origin (scaled with it).
class BoxCollider2D : public Cloneable<BoxCollider2D>, public Hittable {
 public:
  Vec2 size{1, 1};
  Vec2 offset{0, 0};  // centre of the box relative to the origin, in local units

  // Covers exactly what the sprite draws.
  void fitTo(const Sprite& sprite);
  Rect worldRect() const;

  Hittable* asHittable() override { return this; }
  bool hitRect(Rect& out) const override;
  int hitOrder() const override;
};

}  // namespace engine
