// The fuzz target's fixture, shared with the seeded driver that runs it without libFuzzer.
#pragma once

#include <string_view>

#include "server/service.h"

namespace fuzz {

// A pack level the service knows, and the player whose token is kToken.
inline constexpr std::string_view kLevel =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})";
inline constexpr std::string_view kToken = "0000000000000000000000000000000000000000000000000000000000000001";

server::Request requestOf(std::string_view bytes);
// The answer's status; aborts when the answer breaks the service's rules.
int check(std::string_view bytes);

}  // namespace fuzz
