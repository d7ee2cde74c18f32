// Where the game keeps its saved data (preferences, log): chosen from the command line or environment.
#pragma once

#include <optional>
#include <string>

namespace engine {

// The first of: commandLineDir (--data-dir DIR), $TARNFOLD_DATA_DIR, $XDG_DATA_HOME/tarnfold,
// ~/.local/share/tarnfold. Empty values are skipped, and so is a relative XDG_DATA_HOME, as the XDG
// base directory rules require. The folder is created with its parents; when that fails the path
// is still returned (the preference store then reports it cannot save) and an error is logged.
std::string resolveDataDir(const std::optional<std::string>& commandLineDir = std::nullopt);

}  // namespace engine
