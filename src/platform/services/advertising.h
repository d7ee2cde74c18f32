// The advertising service as the game sees it: placements that can be asked for and shown.
#pragma once

#include <functional>
#include <string>

#include "platform/services/service.h"

namespace engine {

enum class AdResult { Failed, Skipped, Finished };

// "failed", "skipped", "finished": for log lines and test messages.
const char* adResultName(AdResult result);

using AdCompletion = std::function<void(AdResult)>;

class Advertising : public Service {
 public:
  // Once per run, with the game's identifier at the ad network (a configuration value).
  virtual void initialize(const std::string& gameId) = 0;
  virtual bool isReady(const std::string& placement) const = 0;
  // Shows a placement; onDone, when given, hears how it ended on a later frame.
  virtual void show(const std::string& placement, AdCompletion onDone) = 0;
  void show(const std::string& placement) { show(placement, AdCompletion{}); }
};

}  // namespace engine
