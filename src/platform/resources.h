// Content files looked up by resource path (such as "tarnfold/0") under one content folder.
#pragma once

#include <initializer_list>
#include <optional>
#include <string>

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

 private:
  enum class Lookup { Found, Missing, Refused };
  Lookup lookup(const std::string& path, std::initializer_list<const char*> extensions,
                std::string& file) const;

  std::string root_;
};

}  // namespace engine
