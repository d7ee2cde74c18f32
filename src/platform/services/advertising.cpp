// Names of advertisement results.
#include "platform/services/advertising.h"

namespace engine {

const char* adResultName(AdResult result) {
  switch (result) {
    case AdResult::Failed:
      return "failed";
    case AdResult::Skipped:
      return "skipped";
    case AdResult::Finished:
      return "finished";
  }
  return "unknown";
}

}  // namespace engine
