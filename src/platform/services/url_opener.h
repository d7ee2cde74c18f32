// Opening web and store addresses, and knowing whether the game runs as a web-browser player.
#pragma once

#include <string>

#include "platform/services/service.h"

namespace engine {

class UrlOpener : public Service {
 public:
  // Whether the address was handed to the browser or store.
  virtual bool open(const std::string& url) = 0;
  virtual bool isWebPlayer() const = 0;
};

}  // namespace engine
