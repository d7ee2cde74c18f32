// Rounding to whole and quarter pixels as the SDL renderer does it, also for sizes worked back
// from scaled ones.
#pragma once

#include <algorithm>
#include <cmath>

namespace engine::sdl {

inline int snap(float v) { return static_cast<int>(std::lround(v)); }

// A size worked back from a scaled one (a shape under a scale tween, made at the size it rests
// at) carries a rounding error of a few units in the last place. A value lying on a half (as
// many do at some window sizes) must round as the resting frame rounds it, and the same way
// every frame: within this much of a half it rounds away from zero, as lround does the half.
constexpr float kWorkedBackSlack = 1.f / 32.f;

inline int snapWorkedBack(float v) { return static_cast<int>(std::lround(v + std::copysign(kWorkedBackSlack, v))); }

inline int snap(float v, bool workedBack) { return workedBack ? snapWorkedBack(v) : snap(v); }

inline int quarterPixels(float pixels, bool workedBack = false) { return snap(std::max(0.f, pixels) * 4.f, workedBack); }

}  // namespace engine::sdl
