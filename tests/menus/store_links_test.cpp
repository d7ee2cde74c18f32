// Store addresses from the configuration: placeholders, the https rule and what is refused.
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "screens/menus/store_links.h"

namespace {

using Quorvid_tarnfold::httpsAddress;
using Quorvid_tarnfold::parseStoreLinks;

struct AddressCase {
  const char* address;
  const char* https;  // nullptr: refused
};

class HttpsAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HttpsAddress, OpensOnlyWebAndStoreAddressesAsHttps) {
  const AddressCase c = GetParam();
  auto out = httpsAddress(c.address);
  if (c.https)
    EXPECT_EQ(out, std::optional<std::string>(c.https)) << c.address;
  else
    EXPECT_EQ(out, std::nullopt) << c.address;
}

INSTANTIATE_TEST_SUITE_P(
    Cases, HttpsAddress,
    ::testing::Values(AddressCase{"https://a.example/x?y=1", "https://a.example/x?y=1"},
                      AddressCase{"http://a.example/x", "https://a.example/x"},
                      AddressCase{"itms-apps://a.example/r?id=1", "https://a.example/r?id=1"},
                      AddressCase{"ITMS://a.example/r", "https://a.example/r"},
                      AddressCase{"javascript://a.example/", nullptr}, AddressCase{"file:///etc/passwd", nullptr},
                      AddressCase{"https://", nullptr}, AddressCase{"https://a b.example/", nullptr},
                      AddressCase{"https://a.example/x y", nullptr}, AddressCase{"https://a.example/\"x", nullptr},
                      AddressCase{"https://user@a.example/", nullptr}, AddressCase{"a.example/x", nullptr}));

TEST(StoreLinks, FillsThePlaceholders) {
  auto links = parseStoreLinks(
      "# comment\n"
      "more_games_url = http://s.example/search?term={term}\n"
      "search_term = A&B =C\n"
      "review_url=itms-apps://s.example/review?id={appid}\n"
      "app_id=42\n");
  EXPECT_EQ(links.moreGames, std::optional<std::string>("https://s.example/search?term=A%26B%20%3DC"));
  EXPECT_EQ(links.review, std::optional<std::string>("https://s.example/review?id=42"));
}

TEST(StoreLinks, APlaceholderWithoutItsValueLeavesTheAddressOut) {
  auto links = parseStoreLinks(
      "more_games_url=https://s.example/search?term={term}\n"
      "review_url=https://s.example/review?id={appid}\n"
      "app_id=12ab\n");
  EXPECT_EQ(links.moreGames, std::nullopt);
  EXPECT_EQ(links.review, std::nullopt);
}

TEST(StoreLinks, MissingOrEmptyKeysLeaveTheAddressesOut) {
  auto links = parseStoreLinks("review_url=\nunrelated line\n");
  EXPECT_EQ(links.moreGames, std::nullopt);
  EXPECT_EQ(links.review, std::nullopt);
}

TEST(StoreLinks, TheShippedConfigurationOffersMoreGamesAsHttps) {
  std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/config/store.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  auto links = parseStoreLinks(text);
  ASSERT_TRUE(links.moreGames.has_value());
  EXPECT_TRUE(links.moreGames->starts_with("https://"));
}

}  // namespace
