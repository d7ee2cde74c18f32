// Where the server is: the configuration's address or --server, checked before anything is sent.
#include <gtest/gtest.h>

#include <fstream>
#include <optional>
#include <string>

#include "game/online_config.h"
#include "online_fixture.h"
#include "platform/resources.h"

namespace {

using Quorvid_tarnfold::configuredServer;
using Quorvid_tarnfold::serverAddress;

TEST(ServerAddress, TakesHttpsAndLocalHttpOnlyInOneForm) {
  struct Case {
    const char* text;
    std::optional<std::string> address;
  };
  const Case cases[] = {
      {"https://scores.example.org", "https://scores.example.org"},
      {"  HTTPS://Scores.Example.org/ ", "https://scores.example.org"},
      {"https://scores.example.org:8443/tarnfold/", "https://scores.example.org:8443/tarnfold"},
      {"http://127.0.0.1:8088", "http://127.0.0.1:8088"},
      {"http://localhost:8088/", "http://localhost:8088"},
      {"http://scores.example.org", std::nullopt},
      {"http://127.0.0.2:8088", std::nullopt},
      {"http://localhost.example.org", std::nullopt},
      {"ftp://scores.example.org", std::nullopt},
      {"file:///etc/passwd", std::nullopt},
      {"scores.example.org", std::nullopt},
      {"https://", std::nullopt},
      {"https://user:secret@scores.example.org", std::nullopt},
      {"https://scores.example.org:0", std::nullopt},
      {"https://scores.example.org:99999", std::nullopt},
      {"https://scores.example.org:80a", std::nullopt},
      {"https://scores.example.org/?x=1", std::nullopt},
      {"https://scores.example.org/#top", std::nullopt},
      {"https://scores.example.org/%2e%2e", std::nullopt},
      {"https://scores example.org", std::nullopt},
      {"https://scores.example.org\n/v1", std::nullopt},
  };
  for (const Case& c : cases) {
    std::string error;
    EXPECT_EQ(serverAddress(c.text, error), c.address) << c.text;
    EXPECT_EQ(error.empty(), c.address.has_value()) << c.text;
  }
}

class ConfiguredServer : public ::testing::Test {
 protected:
  void config(const std::string& text) {
    std::filesystem::create_directories(folder.path() / "config");
    std::ofstream(folder.path() / "config" / "leaderboard.txt") << text;
  }
  std::optional<std::string> read(const std::optional<std::string>& override = std::nullopt, bool fromLink = false) {
    engine::Resources resources(folder.path().string());
    return configuredServer(resources, override, fromLink);
  }
  online_test::TempFolder folder;
  engine::LogCapture log;
};

TEST_F(ConfiguredServer, TheShippedConfigurationNamesNoServer) {
  engine::Resources resources(TARNFOLD_CONTENT_DIR);
  EXPECT_EQ(configuredServer(resources, std::nullopt), std::nullopt);
  EXPECT_TRUE(log.lines().empty()) << "no address is no error";
}

TEST_F(ConfiguredServer, ReadsTheServerLineAndTheCommandLineOverridesIt) {
  config("# the server\nserver = https://scores.example.org/\n");
  EXPECT_EQ(read(), "https://scores.example.org");
  EXPECT_EQ(read("http://127.0.0.1:8088"), "http://127.0.0.1:8088");
}

TEST_F(ConfiguredServer, ARefusedAddressIsOneClearLineAndNoServer) {
  config("server=http://scores.example.org\n");
  EXPECT_EQ(read(), std::nullopt);
  EXPECT_TRUE(online_test::logHas(log, "Leaderboard server refused (config/leaderboard.txt): plain http is used only for"));
  EXPECT_EQ(read("javascript:alert(1)"), std::nullopt);
  EXPECT_TRUE(online_test::logHas(log, "Leaderboard server refused (--server)"));
}

// A link (the web page's ?server=) chooses only among the servers the configuration lists; any
// other is refused with a line and the page keeps its own server, or none.
TEST_F(ConfiguredServer, ALinkChoosesOnlyAListedServer) {
  struct Case {
    const char* what;
    std::string config;
    std::string linked;
    std::optional<std::string> talksTo;
    bool refusedLine;
  };
  const std::string listed = "server=https://scores.example.org\nlinkable=https://test.example.org/tarnfold/\n";
  const Case cases[] = {
      {"the configured server", listed, "https://Scores.example.org/", "https://scores.example.org", false},
      {"a linkable one", listed, "https://test.example.org/tarnfold", "https://test.example.org/tarnfold", false},
      {"an unlisted one: the configured server stays", listed, "https://evil.example.net", "https://scores.example.org",
       true},
      {"a listed host on another path", listed, "https://test.example.org/other", "https://scores.example.org", true},
      {"a listed host on another port", listed, "https://scores.example.org:8443", "https://scores.example.org", true},
      {"no server configured: none at all", "server=\n", "https://evil.example.net", std::nullopt, true},
      {"no configuration file", "", "https://scores.example.org", std::nullopt, true},
      {"a server on this machine", "", "http://127.0.0.1:8088", "http://127.0.0.1:8088", false},
      {"localhost", listed, "http://localhost:8088/", "http://localhost:8088", false},
      {"https on a look-alike of this machine", listed, "https://127.0.0.1.evil.net", "https://scores.example.org", true},
      {"not an address", listed, "javascript:alert(1)", "https://scores.example.org", true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    if (!c.config.empty()) {
      config(c.config);
    } else {
      std::filesystem::remove(folder.path() / "config" / "leaderboard.txt");
    }
    log.clear();
    bool refused = false;
    engine::Resources resources(folder.path().string());
    EXPECT_EQ(configuredServer(resources, c.linked, true, &refused), c.talksTo);
    EXPECT_EQ(refused, c.refusedLine);
    EXPECT_EQ(online_test::logHas(log, "Leaderboard server from the link refused"), c.refusedLine);
  }
}

}  // namespace
