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
  std::string uiTree;              // keep the visible controls in this JSON file
  bool help = false;
};

// Parses argv; on a bad argument returns nullopt and puts the reason in error.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error);
std::string usage();

}  // namespace app
