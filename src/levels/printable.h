// Text from outside made safe to show in a message: invalid UTF-8 and control bytes escaped.
#pragma once

#include <string>
#include <string_view>

namespace levels {

// Well-formed UTF-8 is kept as it is, except control characters (C0, DEL and C1), which could
// steer a terminal; those and every byte that is not part of a well-formed sequence become
// \xNN. The result is always valid UTF-8, and printable(printable(s)) == printable(s).
std::string printable(std::string_view text);

}  // namespace levels
