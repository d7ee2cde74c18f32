// Share codes: a level as a short text a player can pass on, the compact JSON line in URL-safe
// base64 (no padding), so it survives chat, addresses and the command line unchanged.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>

#include "levels/level.h"

namespace levels {

// Far above any real level's code (a full 20 x 20 board is under 8 000 characters); a longer
// text is refused before it is decoded.
inline constexpr std::size_t kMaxShareCodeLength = 16 * 1024;

std::string encodeShareCode(const Level& level);

// The level of a code, or the reason it is refused: not a code (empty, too long, a character
// outside the URL-safe alphabet, a broken length), not a level line, or not a playable level.
// Surrounding white space is ignored. Reasons never repeat the code's bytes.
ParsedLevel decodeShareCode(std::string_view code);

}  // namespace levels
