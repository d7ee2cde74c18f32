// Finds the content folder of an installed program or of one run from its build folder.
#include "app/content_location.h"

#include <system_error>

namespace app {

namespace fs = std::filesystem;

fs::path executablePath(const char* argv0) {
  std::error_code ec;
  fs::path self = fs::read_symlink("/proc/self/exe", ec);
  if (!ec && !self.empty()) return self;
  if (argv0 == nullptr || *argv0 == '\0') return {};
  fs::path p = fs::weakly_canonical(fs::path(argv0), ec);
  return ec ? fs::absolute(fs::path(argv0), ec) : p;
}

namespace {

bool sameFolder(const fs::path& a, const fs::path& b) {
  std::error_code ec;
  if (a.empty() || b.empty()) return false;
  if (fs::equivalent(a, b, ec)) return true;
  return a.lexically_normal() == b.lexically_normal();
}

// A folder counts as content when it has the level-pack folder; the caller checks the packs
// themselves and says which are missing.
bool looksLikeContent(const fs::path& dir) {
  std::error_code ec;
  return fs::is_directory(dir / "tarnfold", ec);
}

fs::path plain(const fs::path& p) {
  fs::path n = p.lexically_normal();
  // "share/tarnfold/" and "share/tarnfold" are the same folder; keep the form without the slash.
  if (!n.empty() && n.filename().empty()) n = n.parent_path();
  return n;
}

}  // namespace

fs::path contentDirFor(const fs::path& exe, const ContentLayout& layout) {
  const fs::path exeDir = exe.parent_path();
  if (sameFolder(exeDir, layout.buildDir)) return plain(layout.sourceContent);
  if (!exeDir.empty() && !layout.installedContent.empty()) {
    const fs::path installed = plain(exeDir / layout.installedContent);
    if (looksLikeContent(installed)) return installed;
  }
  return plain(layout.sourceContent);
}

}  // namespace app
