// Addresses opened in the user's browser through the engine's validating opener.
#pragma once

#include <string>

#include "platform/services/url_opener.h"

namespace engine {

class BrowserUrlOpener final : public UrlOpener {
 public:
  // Refused addresses (other schemes, control characters) are logged by openUrl and return false.
  bool open(const std::string& url) override;
  // True only in the build that runs inside a web page.
  bool isWebPlayer() const override;
};

}  // namespace engine
