// Store addresses from the configuration: placeholders, the https rule, what is refused and what it logs.
#include <fstream>
#include <iterator>
#include <optional>
#include <sstream>
#include <string>

#include <gtest/gtest.h>

#include "platform/log.h"
#include "screens/menus/store_links.h"

namespace {

using Quorvid_tarnfold::httpsAddress;
using Quorvid_tarnfold::parseStoreLinks;

struct AddressCase {
  const char* address;
  const char* https;  // nullptr: refused
};

class HttpsAddress : public ::testing::TestWithParam<AddressCase> {};

TEST_P(HttpsAddress, OffersOnlyHttpsAddresses) {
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
                      AddressCase{"HTTPS://a.example/x", "https://a.example/x"},
                      AddressCase{"http://a.example/x", nullptr}, AddressCase{"HTTP://a.example/x", nullptr},
                      AddressCase{"itms-apps://a.example/r?id=1", nullptr}, AddressCase{"itms://a.example/r", nullptr},
                      AddressCase{"javascript://a.example/", nullptr}, AddressCase{"file:///etc/passwd", nullptr},
                      AddressCase{"https://", nullptr}, AddressCase{"https://a b.example/", nullptr},
                      AddressCase{"https://a.example/x y", nullptr}, AddressCase{"https://a.example/\"x", nullptr},
                      AddressCase{"https://user@a.example/", nullptr}, AddressCase{"a.example/x", nullptr}));

// What the configuration's review_url becomes and the one line it logs: value | address | line | warning.
struct ConfigCase {
  const char* config;
  const char* review;  // nullptr: no button
  const char* line;    // nullptr: nothing logged
  bool warning;
};

class StoreConfig : public ::testing::TestWithParam<ConfigCase> {};

TEST_P(StoreConfig, KeepsHttpsAddressesAndSaysOnceWhyOthersAreLeftOut) {
  const ConfigCase c = GetParam();
  engine::LogCapture log;
  auto links = parseStoreLinks(c.config);
  if (c.review)
    EXPECT_EQ(links.review, std::optional<std::string>(c.review)) << c.config;
  else
    EXPECT_EQ(links.review, std::nullopt) << c.config;
  EXPECT_EQ(links.moreGames, std::nullopt);
  if (!c.line) {
    EXPECT_TRUE(log.entries().empty()) << log.entries().front().text;
    return;
  }
  ASSERT_EQ(log.entries().size(), 1u) << c.config;
  EXPECT_EQ(log.entries()[0].text, c.line);
  EXPECT_EQ(log.entries()[0].level, c.warning ? engine::LogLevel::Warning : engine::LogLevel::Log);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, StoreConfig,
    ::testing::Values(
        ConfigCase{"review_url=https://s.example/r?id={appid}\napp_id=42\n", "https://s.example/r?id=42", nullptr, false},
        ConfigCase{"review_url=\n", nullptr, nullptr, false},
        ConfigCase{"review_url=http://s.example/r\n", nullptr,
                   "Store address review_url is plain http; only https addresses are opened; its button is hidden", true},
        ConfigCase{"review_url=itms-apps://s.example/r\n", nullptr,
                   "Store address review_url is not an https address that can be opened; its button is hidden", true},
        ConfigCase{"review_url=https://s.example/r?id={appid}\napp_id=\n", nullptr,
                   "Store address review_url waits for app_id; its button is hidden", false},
        ConfigCase{"review_url=https://s.example/r?id={appid}\n", nullptr,
                   "Store address review_url waits for app_id; its button is hidden", false},
        ConfigCase{"review_url=https://s.example/r?id={appid}\napp_id=12ab\n", nullptr,
                   "Store address review_url needs a numeric app_id; its button is hidden", true},
        ConfigCase{"review_url=https://s.example/s?q={term}\n", nullptr,
                   "Store address review_url waits for search_term; its button is hidden", false}));

TEST(StoreLinks, FillsThePlaceholders) {
  auto links = parseStoreLinks(
      "# comment\n"
      "more_games_url = https://s.example/search?term={term}\n"
      "search_term = A&B =C\n"
      "review_url=https://s.example/review?id={appid}\n"
      "app_id=42\n");
  EXPECT_EQ(links.moreGames, std::optional<std::string>("https://s.example/search?term=A%26B%20%3DC"));
  EXPECT_EQ(links.review, std::optional<std::string>("https://s.example/review?id=42"));
}

TEST(StoreLinks, MissingKeysLeaveTheAddressesOut) {
  auto links = parseStoreLinks("unrelated line\n");
  EXPECT_EQ(links.moreGames, std::nullopt);
  EXPECT_EQ(links.review, std::nullopt);
}

TEST(StoreLinks, TheShippedConfigurationHasOnlyHttpsAddressesAndWarnsOfNothing) {
  std::ifstream in(std::string(TARNFOLD_CONTENT_DIR) + "/config/store.txt");
  std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  ASSERT_FALSE(text.empty());
  std::istringstream lines(text);
  for (std::string line; std::getline(lines, line);) {
    const size_t eq = line.find("_url=");
    if (line.starts_with("#") || eq == std::string::npos) continue;
    EXPECT_TRUE(line.substr(eq + 5).starts_with("https://")) << line;
  }
  engine::LogCapture log;
  auto links = parseStoreLinks(text);
  ASSERT_TRUE(links.moreGames.has_value());
  EXPECT_TRUE(links.moreGames->starts_with("https://"));
  for (const auto& e : log.entries()) EXPECT_EQ(e.level, engine::LogLevel::Log) << e.text;
}

}  // namespace
