// The argument of a message sent by name to an object.
#pragma once

#include <string>
#include <variant>

namespace engine {

using MessageArg = std::variant<std::monostate, bool, int, float, std::string>;

}  // namespace engine
