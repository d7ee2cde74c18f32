// Escaping of untrusted bytes: good UTF-8 kept, bad bytes and control characters shown as \xNN.
#include "levels/printable.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(Printable, KeepsGoodTextAndEscapesTheRest) {
  struct Case {
    std::string in;
    std::string out;
  };
  const Case cases[] = {
      {"plain ascii, with \\ and '", "plain ascii, with \\ and '"},
      {"caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80", "caf\xC3\xA9 \xE2\x82\xAC \xF0\x9F\x98\x80"},
      {"h\xFF" "6", "h\\xFF6"},
      {std::string("a\0b", 3), "a\\x00b"},
      {"\x1B[31mred\x7F", "\\x1B[31mred\\x7F"},
      {"tab\tline\n", "tab\\x09line\\x0A"},
      {"\xC2\x9B" "31m", "\\xC2\\x9B31m"},           // C1 control character (CSI)
      {"\xC3", "\\xC3"},                              // truncated at the end
      {"\xC3(", "\\xC3("},                            // lead byte without its continuation
      {"\x80\xBF", "\\x80\\xBF"},                     // lone continuation bytes
      {"\xC0\xAF", "\\xC0\\xAF"},                     // overlong '/'
      {"\xE0\x80\xAF", "\\xE0\\x80\\xAF"},            // overlong, three bytes
      {"\xED\xA0\x80", "\\xED\\xA0\\x80"},            // surrogate
      {"\xF4\x90\x80\x80", "\\xF4\\x90\\x80\\x80"},    // past U+10FFFF
      {"\xE2\x82" "\xC3\xA9", "\\xE2\\x82\xC3\xA9"},   // a good sequence right after a cut one
      {"", ""},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(levels::printable(c.in), c.out) << testing::PrintToString(c.in);
    EXPECT_EQ(levels::printable(levels::printable(c.in)), levels::printable(c.in)) << "not idempotent";
  }
}

}  // namespace
