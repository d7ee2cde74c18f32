// Where the game keeps its saved data, its log and its configuration: chosen from the command
// line or the environment, by the XDG base directory rules.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace engine {

// The first of: commandLineDir (--data-dir DIR), $TARNFOLD_DATA_DIR, $XDG_DATA_HOME/tarnfold,
// ~/.local/share/tarnfold. Empty values are skipped, and so is a relative XDG_DATA_HOME, as the XDG
// base directory rules require. The folder is created with its parents; when that fails the path
// is still returned (the preference store then reports it cannot save) and an error is logged.
std::string resolveDataDir(const std::optional<std::string>& commandLineDir = std::nullopt);

// The folder for the diagnostic log, which is no player data: $XDG_STATE_HOME/tarnfold, else
// ~/.local/state/tarnfold. A data folder chosen by name (commandLineDir, $TARNFOLD_DATA_DIR) keeps
// the log too, so a run given its own folder (a test, a copy on a stick) leaves nothing elsewhere.
// Created as resolveDataDir creates its folder.
std::string resolveStateDir(const std::optional<std::string>& commandLineDir = std::nullopt);

// The folders whose files override the content's configuration (config/<name>.txt), highest
// first: $XDG_CONFIG_HOME/tarnfold (~/.config/tarnfold), then /etc/tarnfold. Neither is created.
std::vector<std::string> configOverrideDirs();

}  // namespace engine
