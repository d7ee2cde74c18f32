// Command line of the tarnfold program.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace app {

struct AppOptions {
  std::optional<std::string> dataDir;
  std::string contentDir;
  std::string scene;               // empty: the start scene
  std::optional<int> difficulty;   // --level D:L
  std::optional<int> level;
  int windowWidth = 450;
  int windowHeight = 800;
  bool fullscreen = false;
  bool headless = false;
  double quitAfter = 0;            // seconds of real time; 0 = run until closed
  std::string screenshot;
  std::string logFile;
  bool verbose = false;            // the console shows every log line, not only warnings and errors
  bool reduceMotion = false;       // --reduce-motion: fades instead of slides for this run
  bool speak = false;              // --speak: announcements spoken through speech-dispatcher
  std::string uiTree;              // keep the visible controls in this JSON file
  std::optional<std::string> levelCode;  // --level-code / --open: a shared level to play at once
  std::optional<std::string> server;     // --server: the leaderboard server, over the configuration
  // Not an option: the folders whose files override content/config (configOverrideDirs() in
  // platform/data_dir.h), highest first; main sets them natively, a test leaves none.
  std::vector<std::string> configDirs;
  // --languages: the player's languages, most wanted first, over the locale's; they choose the
  // first language shown while no choice is saved (the web page passes navigator.languages).
  std::optional<std::vector<std::string>> languages;
  bool help = false;
  bool version = false;            // --version: print it and end
};

// Parses argv; on a bad argument returns nullopt and puts the reason in error.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error);

// Checks what the options name on disk, once options.contentDir is known: the content folder
// exists and holds the level packs tarnfold/0 to tarnfold/4, --level names a level of its pack,
// and --log-file's folder exists (it is not created). On a problem returns false with the reason.
bool checkOptionsOnDisk(const AppOptions& options, std::string& error);

// The number of levels in a pack's text: one per line, a final line feed ending the last one.
int countPackLevels(const std::string& packText);
std::string usage();

}  // namespace app
