// Share codes: every shipped level goes through a code and comes back the same; broken codes are
// refused with a reason that does not repeat them.
#include <gtest/gtest.h>

#include <fstream>
#include <string>

#include "levels/board.h"
#include "levels/share_code.h"

namespace {

using namespace levels;

// Keep this in the exact form formatLevel writes, with the same key order and no spaces, because a
// test below compares the two as text.
const std::string kLine =
    R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":3,"y":3,"w":1,"h":2},{"x":1,"y":0,"w":2,"h":1}],"e":{"x":6,"y":3}})";

TEST(ShareCode, EveryPackLevelRoundTripsThroughAShortUrlSafeCode) {
  int levelsSeen = 0;
  for (int pack = 0; pack <= 4; ++pack) {
    std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/tarnfold/" + std::to_string(pack));
    ASSERT_TRUE(in) << "pack " << pack;
    std::string line;
    while (std::getline(in, line)) {
      ParsedLevel original = parseLevel(line);
      ASSERT_TRUE(original.level) << original.error;
      const std::string code = encodeShareCode(*original.level);
      // These 64 characters are the whole alphabet. "+", "/" and the padding sign "=" are not
      // among them, so a code needs no escaping in a URL.
      ASSERT_EQ(code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_"),
                std::string::npos)
          << code;
      ParsedLevel back = decodeShareCode(code);
      ASSERT_TRUE(back.level) << back.error;
      EXPECT_EQ(*back.level, *original.level);
      ++levelsSeen;
    }
  }
  // Five packs of 50 levels. Without this count, empty pack files would pass, since the loop body
  // would never run.
  EXPECT_EQ(levelsSeen, 250);
}

TEST(ShareCode, WhiteSpaceAroundACodeIsIgnored) {
  const std::string code = encodeShareCode(*parseLevel(kLine).level);
  ParsedLevel back = decodeShareCode("  " + code + "\n");
  ASSERT_TRUE(back.level) << back.error;
  EXPECT_EQ(formatLevel(*back.level), kLine);
}

// One refused code. The name becomes part of the test's name, so it has to be unique and made of
// letters, digits and underscores.
struct Broken {
  const char* name;
  std::string code;
  const char* reason;  // part of the message
};

class BrokenCode : public testing::TestWithParam<Broken> {};

TEST_P(BrokenCode, IsRefusedWithAReasonThatDoesNotRepeatIt) {
  ParsedLevel r = decodeShareCode(GetParam().code);
  EXPECT_FALSE(r.level);
  EXPECT_NE(r.error.find(GetParam().reason), std::string::npos) << r.error;
  // An empty code would be found in any message, as find("") returns 0, so the codes of up to
  // three characters are left out of this check.
  if (GetParam().code.size() > 3) {
    EXPECT_EQ(r.error.find(GetParam().code), std::string::npos) << r.error;
  }
}

std::string codeOf(const std::string& text) {
  // Encodes any text the way a code would, to reach the checks past the alphabet.
  std::string out;
  // The position of a character in this string is its 6-bit value, so the order matters.
  const std::string_view a = "ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789-_";
  size_t i = 0;
  // Three bytes make 24 bits, written as four 6-bit characters. Writing the test as i + 2 < size
  // avoids subtracting from an unsigned size, which would wrap for short texts.
  for (; i + 2 < text.size(); i += 3) {
    // The casts keep bytes from 0x80 up from turning negative where char is signed, which would
    // spill ones into the higher bits.
    unsigned n = static_cast<unsigned char>(text[i]) << 16 | static_cast<unsigned char>(text[i + 1]) << 8 |
                 static_cast<unsigned char>(text[i + 2]);
    for (int s : {18, 12, 6, 0}) out += a[(n >> s) & 63];
  }
  // A single byte left over takes two characters, the spare low bits being zero: "h" is 0x68,
  // giving 26 and 0, so "aA". Two bytes left over take three characters, and no padding is added
  // in either case.
  if (text.size() - i == 1) {
    unsigned n = static_cast<unsigned char>(text[i]) << 16;
    out += a[(n >> 18) & 63];
    out += a[(n >> 12) & 63];
  } else if (text.size() - i == 2) {
    unsigned n = static_cast<unsigned char>(text[i]) << 16 | static_cast<unsigned char>(text[i + 1]) << 8;
    for (int s : {18, 12, 6}) out += a[(n >> s) & 63];
  }
  return out;
}

// Uses kLine, so it must stay below it: globals within one file are initialised in the order they
// are defined.
const std::string kGood = encodeShareCode(*parseLevel(kLine).level);

// One character past a group carries 6 bits, less than a byte, so no text encodes to that length.
// The case needs a kGood whose length is not a multiple of four, as substr would otherwise return
// the whole good code. Half of kGood is rounded down to whole groups, so its length is fine and
// the cut JSON is what gets refused.
INSTANTIATE_TEST_SUITE_P(
    ShareCode, BrokenCode,
    testing::Values(Broken{"empty", "", "empty"}, Broken{"blank", " \n\t", "empty"},
                    Broken{"padding_sign", kGood.substr(0, 8) + "==", "not one a code uses"},
                    Broken{"plus_of_plain_base64", "eyJ3Ijo+", "not one a code uses"},
                    Broken{"one_character_past_a_group", kGood.substr(0, kGood.size() / 4 * 4 + 1), "cut short"},
                    Broken{"cut_in_half", kGood.substr(0, kGood.size() / 8 * 4), "does not hold a level"},
                    Broken{"not_json", codeOf("hello there"), "does not hold a level"},
                    Broken{"json_but_no_key_block", codeOf(R"({"w":6,"h":6,"b":[],"e":{"x":6,"y":3}})"),
                           "cannot be played"},
                    Broken{"overlapping_blocks",
                           codeOf(R"({"w":6,"h":6,"b":[{"x":0,"y":3,"w":2,"h":1},{"x":1,"y":3,"w":1,"h":2}],"e":{"x":6,"y":3}})"),
                           "cannot be played"},
                    Broken{"far_too_long", std::string(kMaxShareCodeLength + 4, 'A'), "too long"}),
    [](const testing::TestParamInfo<Broken>& i) { return std::string(i.param.name); });

}  // namespace
