// The application's icon as PNG bytes built into the program, for the window's own icon.
#pragma once

#include <cstddef>
#include <span>

namespace engine::sdl {

// packaging/icons/128/<application id>.png, read into the program when it is built, so that the
// window shows its icon wherever the program was installed (or when it runs from the build folder).
std::span<const unsigned char> windowIconPng();

}  // namespace engine::sdl
