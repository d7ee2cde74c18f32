// Content files looked up by resource path (such as "tarnfold/0") under one content folder.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>
#include <vector>

namespace engine {

class Resources {
 public:
  explicit Resources(std::string contentRoot);

  const std::string& root() const { return root_; }

  // The file for a resource path: the path as given, then with each extension in order; only
  // regular files count. Paths are relative with '/' separators; an absolute path or a ".."
  // component is refused with a log line, so no resource path reaches outside the content folder.
  // A missing resource is not logged here: the caller knows whether that is an error.
  std::optional<std::string> findFile(const std::string& path,
                                      std::initializer_list<const char*> extensions) const;

  // The whole text of a resource, tried as given, then ".txt", then ".json". A missing or
  // unreadable resource logs one line ("Resource not found: tarnfold/9") and gives nullopt.
  std::optional<std::string> loadText(const std::string& path) const;

  // Folders whose NAME.txt overrides the configuration resource config/NAME, highest first (the
  // player's, then the system's: configOverrideDirs() in data_dir.h). None by default.
  void setConfigOverrides(std::vector<std::string> dirs) { configOverrides_ = std::move(dirs); }

  // A configuration resource of key=value lines (config/NAME): the content's text, then each
  // override folder's NAME.txt from the lowest to the highest, one after the other. The game's
  // readers take a key's last line, so a key an override names has the highest one's value and
  // the others keep the content's. An override that cannot be read is skipped with a warning; with
  // no override found this is loadText. Other paths are loadText.
  std::optional<std::string> loadConfig(const std::string& path) const;

 private:
  enum class Lookup { Found, Missing, Refused };
  Lookup lookup(const std::string& path, std::initializer_list<const char*> extensions,
                std::string& file) const;

  std::string root_;
  std::vector<std::string> configOverrides_;
};

}  // namespace engine
