// Behaviour of the folder choices: the data folder (command line, then environment, then the XDG
// default), the log's (XDG state, unless a data folder was named) and the configuration's.
#include "platform/data_dir.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "platform/log.h"
#include "platform/scratch.h"

namespace engine {
namespace {

namespace fs = std::filesystem;
using testing_support::ScopedEnv;
using testing_support::ScratchDir;

TEST(DataDirTest, FirstUsableSourceWinsAndTheFolderIsCreated) {
  struct Case {
    const char* name;
    std::optional<std::string> commandLine;
    std::optional<std::string> tarnfoldEnv;
    std::optional<std::string> xdgDataHome;
    std::string expected;  // Relative to the scratch folder.
  };
  // Every source is set (or set empty) so each case shows what it beats.
  const std::vector<Case> cases = {
      {"command line beats all", "cli/data", "env/data", "@xdg", "cli/data"},
      {"variable beats XDG", std::nullopt, "env/data", "@xdg", "env/data"},
      {"empty command line is skipped", "", "env/data", "@xdg", "env/data"},
      {"XDG folder", std::nullopt, std::nullopt, "@xdg", "xdg/tarnfold"},
      {"empty variable is skipped", std::nullopt, "", "@xdg", "xdg/tarnfold"},
      {"home default", std::nullopt, std::nullopt, std::nullopt, "home/.local/share/tarnfold"},
      {"empty XDG is skipped", std::nullopt, std::nullopt, "", "home/.local/share/tarnfold"},
      {"relative XDG is ignored", std::nullopt, std::nullopt, "relative/xdg", "home/.local/share/tarnfold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto absolute = [&dir](const std::optional<std::string>& value) -> std::optional<std::string> {
      if (!value || value->empty() || value->front() != '@') return value;
      return dir / value->substr(1);
    };
    auto inScratch = [&dir](const std::optional<std::string>& value) -> std::optional<std::string> {
      return value && !value->empty() ? std::optional(dir / *value) : value;
    };
    ScopedEnv home("HOME", dir / "home");
    ScopedEnv tarnfold("TARNFOLD_DATA_DIR", inScratch(c.tarnfoldEnv));
    ScopedEnv xdg("XDG_DATA_HOME", absolute(c.xdgDataHome));

    LogCapture capture;
    const std::string result = resolveDataDir(inScratch(c.commandLine));
    EXPECT_EQ(fs::path(result), fs::path(dir / c.expected));
    EXPECT_TRUE(fs::is_directory(result));
    EXPECT_TRUE(capture.entries().empty());
  }
}

TEST(DataDirTest, FolderThatCannotBeCreatedIsReportedAndStillReturned) {
  ScratchDir dir;
  dir.write("file", "in the way");
  const std::string wanted = dir / "file/data";
  LogCapture capture;
  EXPECT_EQ(resolveDataDir(wanted), wanted);
  ASSERT_EQ(capture.entries().size(), 1u);
  EXPECT_EQ(capture.entries()[0].level, LogLevel::Error);
}

TEST(DataDirTest, TheLogGoesToTheStateFolderUnlessADataFolderIsNamed) {
  struct Case {
    const char* name;
    std::optional<std::string> commandLine;
    std::optional<std::string> tarnfoldEnv;
    std::optional<std::string> xdgStateHome;
    std::string expected;  // Relative to the scratch folder.
  };
  // XDG_DATA_HOME is set throughout: the log never follows it.
  const std::vector<Case> cases = {
      {"XDG state folder", std::nullopt, std::nullopt, "@state", "state/tarnfold"},
      {"home default", std::nullopt, std::nullopt, std::nullopt, "home/.local/state/tarnfold"},
      {"empty XDG is skipped", std::nullopt, std::nullopt, "", "home/.local/state/tarnfold"},
      {"relative XDG is ignored", std::nullopt, std::nullopt, "relative/state", "home/.local/state/tarnfold"},
      {"a named data folder keeps it", "cli/data", std::nullopt, "@state", "cli/data"},
      {"so does the variable's", std::nullopt, "env/data", "@state", "env/data"},
      {"an empty command line is skipped", "", std::nullopt, "@state", "state/tarnfold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    auto absolute = [&dir](const std::optional<std::string>& value) -> std::optional<std::string> {
      if (!value || value->empty() || value->front() != '@') return value;
      return dir / value->substr(1);
    };
    auto inScratch = [&dir](const std::optional<std::string>& value) -> std::optional<std::string> {
      return value && !value->empty() ? std::optional(dir / *value) : value;
    };
    ScopedEnv home("HOME", dir / "home");
    ScopedEnv tarnfold("TARNFOLD_DATA_DIR", inScratch(c.tarnfoldEnv));
    ScopedEnv data("XDG_DATA_HOME", dir / "data-home");
    ScopedEnv state("XDG_STATE_HOME", absolute(c.xdgStateHome));

    LogCapture capture;
    const std::string result = resolveStateDir(inScratch(c.commandLine));
    EXPECT_EQ(fs::path(result), fs::path(dir / c.expected));
    EXPECT_TRUE(fs::is_directory(result));
    EXPECT_FALSE(fs::exists(dir / "data-home"));
    EXPECT_TRUE(capture.entries().empty());
  }
}

TEST(DataDirTest, ConfigurationOverridesAreThePlayersFolderThenTheSystems) {
  struct Case {
    const char* name;
    std::optional<std::string> xdgConfigHome;
    std::string expectedUser;  // Relative to the scratch folder.
  };
  const std::vector<Case> cases = {
      {"XDG config folder", "@config", "config/tarnfold"},
      {"home default", std::nullopt, "home/.config/tarnfold"},
      {"relative XDG is ignored", "relative/config", "home/.config/tarnfold"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ScratchDir dir;
    ScopedEnv home("HOME", dir / "home");
    std::optional<std::string> xdg = c.xdgConfigHome;
    if (xdg && xdg->front() == '@') xdg = dir / xdg->substr(1);
    ScopedEnv config("XDG_CONFIG_HOME", xdg);
    const std::vector<std::string> dirs = configOverrideDirs();
    ASSERT_EQ(dirs.size(), 2u);
    EXPECT_EQ(fs::path(dirs[0]), fs::path(dir / c.expectedUser));
    EXPECT_EQ(dirs[1], "/etc/tarnfold");
    EXPECT_FALSE(fs::exists(dirs[0])) << "a configuration folder is the player's to make";
  }
}

}  // namespace
}  // namespace engine
