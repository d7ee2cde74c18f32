// Tokens: 256 random bits shown once to the player, kept only as their SHA-256.
#pragma once

#include <string>
#include <string_view>

namespace server {

// 64 hex digits from the system's cryptographic generator; throws std::runtime_error if it fails.
std::string newToken();
// Lower-case hex SHA-256 of the bytes.
std::string sha256Hex(std::string_view bytes);
// Equal lengths and bytes, in time that does not depend on where they differ.
bool sameSecret(std::string_view a, std::string_view b);

}  // namespace server
