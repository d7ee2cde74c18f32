// Where the program looks for its content when --content does not name a folder.
#pragma once

#include <filesystem>
#include <string>

namespace app {

// Where a build of the program keeps things, fixed when it is compiled.
struct ContentLayout {
  std::filesystem::path buildDir;        // the folder the program is built into
  std::filesystem::path sourceContent;   // the source tree's content folder
  std::filesystem::path installedContent;  // relative to the folder the installed program is in
};

// The running program's own file: the kernel's link when there is one (argv[0] is only a name
// when the program was started through PATH), else argv[0] against the working folder.
std::filesystem::path executablePath(const char* argv0);

// The content folder for a program at exe: the source tree's when exe sits in the build folder,
// else the installed one beside it (exe/../share/tarnfold in the usual layout) when that holds
// the level packs, else the source tree's again (a build copied elsewhere). The result is
// normalised, without "..", so the log names the folder plainly.
std::filesystem::path contentDirFor(const std::filesystem::path& exe, const ContentLayout& layout);

}  // namespace app
