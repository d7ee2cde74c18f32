// How much the game may move: the player's choice and the platform's request for reduced motion.
// With motion reduced, screens that slide appear in a short fade, dialogs and panels stand
// where they open without growing or sliding in, the decoration stays still, and no transition
// holds the input while it runs.
#pragma once

namespace engine {

class World;

struct MotionSettings {
  bool chosen = false;  // the player's own setting (the preference "reduceMotion")
  bool system = false;  // the run was started asking for it (--reduce-motion)
};

// The fade that stands in for a slide or a grow-in while motion is reduced.
inline constexpr float kReducedMotionFadeSeconds = 0.2f;

MotionSettings& motionSettings(World& world);
// The system asks for reduced motion: the world's `system`, or the page (prefers-reduced-motion).
bool systemAsksReducedMotion(World& world);
// The player's choice or the system's request.
bool reducedMotion(World& world);

// What the page's prefers-reduced-motion says, for the whole process (the page tells it before
// any world exists, and again on every change; natively nobody calls it).
void setPageAsksReducedMotion(bool reduce);

}  // namespace engine
