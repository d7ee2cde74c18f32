// Where the program finds its content: from the build folder the source tree's, installed the
// folder beside the program, whatever the working folder or the name it was started by.
#include "app/content_location.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "platform/scratch.h"

namespace {

namespace fs = std::filesystem;
using engine::testing_support::ScratchDir;

struct LookupCase {
  const char* what;
  std::vector<std::string> folders;  // made under the scratch folder before the lookup
  std::string exe;                   // the program's file, relative to the scratch folder
  std::string installed;             // the installed content relative to the program's folder
  std::string want;                  // the answer relative to the scratch folder
};

class ContentLookup : public testing::TestWithParam<LookupCase> {};

TEST_P(ContentLookup, PicksTheRightFolder) {
  const LookupCase& c = GetParam();
  SCOPED_TRACE(c.what);
  ScratchDir root;
  const fs::path base = fs::canonical(root.path());
  fs::create_directories(base / "build");
  fs::create_directories(base / "src/content/tarnfold");
  for (const auto& f : c.folders) fs::create_directories(base / f);
  const app::ContentLayout layout{base / "build", base / "src/content", c.installed};
  EXPECT_EQ(app::contentDirFor(base / c.exe, layout), base / c.want);
}

const LookupCase kCases[] = {
    {"installed: the folder beside the program, without ..", {"usr/bin", "usr/share/tarnfold/tarnfold"},
     "usr/bin/tarnfold", "../share/tarnfold", "usr/share/tarnfold"},
    {"installed, the relative path written with a trailing slash", {"usr/bin", "usr/share/tarnfold/tarnfold"},
     "usr/bin/tarnfold", "../share/tarnfold/", "usr/share/tarnfold"},
    // A prefix next to the build folder must not take over the build's own runs.
    {"run from the build folder while an install sits beside it", {"share/tarnfold/tarnfold"},
     "build/tarnfold", "../share/tarnfold", "src/content"},
    {"installed content missing: the source tree's", {"usr/bin"}, "usr/bin/tarnfold", "../share/tarnfold",
     "src/content"},
    {"installed folder without level packs: the source tree's", {"usr/bin", "usr/share/tarnfold/lang"},
     "usr/bin/tarnfold", "../share/tarnfold", "src/content"},
    {"no installed layout known: the source tree's", {"usr/bin", "usr/share/tarnfold/tarnfold"},
     "usr/bin/tarnfold", "", "src/content"},
};

INSTANTIATE_TEST_SUITE_P(Layouts, ContentLookup, testing::ValuesIn(kCases));

// The build folder reached through another name is still the build folder.
TEST(ContentLookupLinks, BuildFolderThroughALinkUsesTheSourceTree) {
  ScratchDir root;
  const fs::path base = fs::canonical(root.path());
  fs::create_directories(base / "build");
  fs::create_directories(base / "share/tarnfold/tarnfold");
  fs::create_symlink(base / "build", base / "alias");
  const app::ContentLayout layout{base / "build", base / "src/content", "../share/tarnfold"};
  EXPECT_EQ(app::contentDirFor(base / "alias/tarnfold", layout), base / "src/content");
}

// Started through PATH, argv[0] is a bare name that says nothing about where the program is.
TEST(ExecutablePath, IsTheRunningFileWhateverArgvZeroSays) {
  for (const char* argv0 : {"test_app", "", "no/such/dir/test_app"}) {
    SCOPED_TRACE(argv0);
    const fs::path exe = app::executablePath(argv0);
    EXPECT_TRUE(exe.is_absolute()) << exe;
    EXPECT_TRUE(fs::is_regular_file(exe)) << exe;
    EXPECT_TRUE(fs::equivalent(exe, fs::read_symlink("/proc/self/exe"))) << exe;
  }
}

}  // namespace
