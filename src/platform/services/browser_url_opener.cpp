// The browser address opener: a thin service over engine::openUrl.
#include "platform/services/browser_url_opener.h"

#include "platform/open_url.h"

namespace engine {

bool BrowserUrlOpener::open(const std::string& url) { return openUrl(url); }

bool BrowserUrlOpener::isWebPlayer() const {
#ifdef __EMSCRIPTEN__
  return true;
#else
  return false;
#endif
}

}  // namespace engine
