// The world's motion settings and the page's request.
#include "platform/motion.h"

#include <atomic>
#include <string>

#include "platform/log.h"
#include "platform/world.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten/emscripten.h>
#endif

namespace engine {

namespace {
std::atomic<bool> pageAsks{false};
}  // namespace

MotionSettings& motionSettings(World& world) { return world.single<MotionSettings>(); }

bool systemAsksReducedMotion(World& world) { return motionSettings(world).system || pageAsks.load(); }

bool reducedMotion(World& world) { return motionSettings(world).chosen || systemAsksReducedMotion(world); }

void setPageAsksReducedMotion(bool reduce) {
  if (pageAsks.exchange(reduce) == reduce) return;
  log(std::string("Reduced motion: the page ") + (reduce ? "asks for it" : "no longer asks for it"));
}

}  // namespace engine

#if defined(__EMSCRIPTEN__)
// The page's prefers-reduced-motion, at start and on each change (the page wakes the loop after).
extern "C" EMSCRIPTEN_KEEPALIVE void tarnfold_reduced_motion(int reduce) { engine::setPageAsksReducedMotion(reduce != 0); }
#endif
