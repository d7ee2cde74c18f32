// What a display name may hold and which names count as the same one.
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "server/names.h"
#include "server/schema.h"

namespace {

using server::NameProblem;

// Each row runs one raw name through checkName and pins both the problem and the name handed back.
// The rows share no state, so they can be added or reordered freely.
TEST(Names, CheckedNamesAreNormalisedTrimmedOrRefused) {
  struct Case {
    const char* what;
    std::string raw;
    // Refused rows leave this empty, and it is compared for them too, so a refused name must come
    // back as "" and not as a half-cleaned string.
    std::string kept;  // when accepted
    NameProblem problem;
  };
  std::string twentyAccented;
  // U+00E9 takes two bytes in UTF-8, so the finished string is 20 code points but 40 bytes. A
  // limit that counted bytes would refuse it.
  for (int i = 0; i < 20; ++i) twentyAccented += "\u00e9";
  // Order matters in two places. Trimming comes before the length check, so two spaces, 20 letters
  // and a no-break space still pass. Normalising comes before it as well: "Abc" plus the 18
  // characters its ligature becomes makes 21, one over the limit of 20.
  const Case cases[] = {
      {"plain", "Admin", "Admin", NameProblem::none},
      {"ASCII white space at both ends", " \t Admin \r\n", "Admin", NameProblem::none},
      {"no-break space at the end", "Admin\u00a0", "Admin", NameProblem::none},
      {"ideographic and thin spaces at the ends", "\u3000Admin\u2009", "Admin", NameProblem::none},
      {"full-width letter made plain", "\uff21dmin", "Admin", NameProblem::none},
      {"ligature made plain", "\ufb01ne", "fine", NameProblem::none},
      {"decomposed accent composed", "Zoe\u0308", "Zo\u00eb", NameProblem::none},
      {"space inside kept", "Swift Otter", "Swift Otter", NameProblem::none},
      {"non-Latin letters kept", "Ёжик", "Ёжик", NameProblem::none},
      {"20 code points of two bytes", twentyAccented, twentyAccented, NameProblem::none},
      {"empty", "", "", NameProblem::empty},
      {"only spaces of every kind", " \u00a0\u3000\t", "", NameProblem::empty},
      {"byte-order mark in front", "\ufeffAdmin", "", NameProblem::hidden},
      {"zero-width space inside", "Ad\u200bmin", "", NameProblem::hidden},
      {"zero-width joiner", "Ad\u200dmin", "", NameProblem::hidden},
      {"right-to-left override", "Eve\u202eevil", "", NameProblem::hidden},
      {"left-to-right mark", "Eve\u200e", "", NameProblem::hidden},
      {"bidi isolate", "\u2067Eve", "", NameProblem::hidden},
      {"soft hyphen", "Ad\u00admin", "", NameProblem::hidden},
      {"control character", "a\x01z", "", NameProblem::unshowable},
      {"C1 control", "a\u0085z", "", NameProblem::unshowable},
      {"line separator inside", "Ad\u2028min", "", NameProblem::unshowable},
      {"unassigned code point", "Ad\U000e0080min", "", NameProblem::unshowable},
      {"noncharacter", "Ad\uffffmin", "", NameProblem::unshowable},
      {"private use", "Ad\ue000min", "", NameProblem::unshowable},
      {"broken UTF-8", "Ad\xc3min", "", NameProblem::unshowable},
      {"encoded surrogate", "Ad\xed\xa0\x80min", "", NameProblem::unshowable},
      {"overlong slash", "Ad\xc0\xafmin", "", NameProblem::unshowable},
      {"both kinds: the unshowable one named", "\u200ba\x01", "", NameProblem::unshowable},
      {"21 ASCII letters", std::string(21, 'x'), "", NameProblem::tooLong},
      {"20 letters once trimmed", "  " + std::string(20, 'x') + "\u00a0", std::string(20, 'x'), NameProblem::none},
      // One compatibility character that NFKC makes 18: the limit counts the kept name.
      {"a ligature that grows past 20", "Abc\ufdfa", "", NameProblem::tooLong},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    const server::CheckedName got = server::checkName(c.raw);
    EXPECT_EQ(got.problem, c.problem);
    EXPECT_EQ(got.name, c.kept);
    // A refusal needs some text to give the player, but the wording is left open, so reasons can
    // be reworded without touching this test.
    if (c.problem != NameProblem::none) {
      EXPECT_NE(std::string(server::nameProblemReason(c.problem)), "");
    }
  }
}

TEST(Names, LookAlikesShareOneKey) {
  const std::string admin = server::nameKey("Admin");
  for (const char* other : {"admin", "ADMIN", "\uff21dmin", "\uff41\uff24\uff2d\uff29\uff2e"}) {
    SCOPED_TRACE(other);
    // The spelling passes through checkName first, so the key is taken from the kept name. If
    // checkName refused one of these, its empty name would not give the key of "Admin" and the row
    // would fail.
    EXPECT_EQ(server::nameKey(server::checkName(other).name), admin);
  }
  // Rows kept before names were checked may hold invisible characters: they fold away.
  EXPECT_EQ(server::nameKey("\ufeffAdmin"), admin);
  // nameKey is called directly here because checkName refuses this spelling as hidden; the key has
  // to fold it without that help.
  EXPECT_EQ(server::nameKey("Ad\u200bmin"), admin);
  // The sharp s folds to two letters, "ss", so a folding that maps one character to one character
  // would give these two names different keys.
  EXPECT_EQ(server::nameKey("Stra\u00dfe"), server::nameKey("STRASSE")) << "full case folding";
  // The inequalities guard the other side: a key that folded too much would pass all the
  // equalities above and merge different players.
  EXPECT_NE(server::nameKey("Admin"), server::nameKey("Admim"));
  EXPECT_NE(server::nameKey("Zo\u00eb"), server::nameKey("Zoe")) << "accents are part of a name";
  EXPECT_FALSE(server::nameKey("Ad\xc3min").empty()) << "a key even for broken bytes";
}

TEST(Names, RekeyingKeepsEveryRowAndGivesTheOldestThePlainKey) {
  // Ids rise down the list, so the first row of a clash is the oldest. Ids 3, 7 and 9 all fold to
  // "admin"; 5 and 11 differ only by a trailing space.
  const std::vector<std::pair<std::int64_t, std::string>> rows = {
      {3, "\uff21dmin"}, {5, "Wren"}, {7, "Admin"}, {9, "Ad\u200bmin"}, {11, "wren "}};
  const std::vector<std::string> keys = server::rekeyedNames(rows);
  // The keys are matched to the rows by position, so a wrong size has to stop the test before the
  // indexing below.
  ASSERT_EQ(keys.size(), rows.size());
  EXPECT_EQ(keys[0], "admin");
  EXPECT_EQ(keys[1], "wren");
  EXPECT_NE(keys[2], "admin");
  EXPECT_NE(keys[3], "admin");
  // Being different from the plain key is not enough: ids 7 and 9 both lost to id 3, and one
  // shared marked key would make them clash with each other.
  EXPECT_NE(keys[2], keys[3]);
  EXPECT_EQ(keys[4], "wren ") << "a kept row is not trimmed: its key follows its name as stored";
  // The marked keys, and those set aside while rekeying, are no name a player may take now.
  for (const std::string& k : {keys[2], keys[3], server::setAsideNameKey(7)}) {
    // Since checkName refuses these strings, no newly chosen name can be spelled like a key that
    // rekeying made up.
    EXPECT_EQ(server::checkName(k).problem, NameProblem::unshowable);
  }
}

}  // namespace
