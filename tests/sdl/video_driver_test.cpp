// A window on a driver that shows nothing is refused unless the run asked for that driver.
#include <gtest/gtest.h>

#include <string>

#include "platform/sdl/sdl_backend.h"

namespace {

struct DriverCase {
  const char* driver;  // what SDL chose
  const char* asked;   // SDL_VIDEODRIVER, "" when unset
  bool unseen;
};

TEST(VideoDriver, OnlyAnUnaskedDriverThatShowsNothingIsRefused) {
  const DriverCase cases[] = {
      {"offscreen", "", true},            // no display reachable: SDL fell back
      {"dummy", "", true},
      {"offscreen", "x11", true},         // asked for another that could not start
      {"offscreen", "offscreen", false},  // asked for by name
      {"dummy", "DUMMY", false},          // names are compared without case
      {"offscreen", "x11,offscreen", false},
      {"dummy", "wayland, dummy", true},  // as SDL reads a list: no spaces trimmed
      {"offscreenx", "", false},          // only those two names draw nowhere
      {"x11", "", false},
      {"wayland", "", false},
      {"KMSDRM", "", false},
  };
  for (const DriverCase& c : cases)
    EXPECT_EQ(engine::sdl::unseenVideoDriver(c.driver, c.asked), c.unseen)
        << "driver " << c.driver << ", asked \"" << c.asked << "\"";
}

}  // namespace
