// Saved data in a browser: the program's side of the page's storage (see web/tarnfold-page.js).
#include "platform/web_storage.h"

#include "platform/log.h"

#if defined(__EMSCRIPTEN__)
#include <emscripten.h>

#include <cstddef>
#endif

namespace engine::web {

#if defined(__EMSCRIPTEN__)

bool storageAvailable() {
  return EM_ASM_INT({ return Module.tarnfoldStorage && Module.tarnfoldStorage.available ? 1 : 0; }) != 0;
}

std::string dataDir() {
  static bool told = false;
  if (!storageAvailable() && !told) {
    told = true;
    // The page keeps the browser's reason; none means the page set no storage up at all.
    const int size = EM_ASM_INT({
      const s = Module.tarnfoldStorage;
      Module.tarnfoldStorageReason = s && s.error ? String(s.error) : "no persistent storage set up";
      return lengthBytesUTF8(Module.tarnfoldStorageReason) + 1;
    });
    std::string reason(static_cast<std::size_t>(size), '\0');
    EM_ASM({ stringToUTF8(Module.tarnfoldStorageReason, $0, $1); }, reason.data(), size);
    reason.resize(static_cast<std::size_t>(size - 1));
    logWarning("Browser storage unavailable (" + reason +
               "); progress will not be kept after this page closes");
  }
  return kDataDir;
}

bool copyFailed() {
  return EM_ASM_INT({ return Module.tarnfoldStorage && Module.tarnfoldStorage.failed ? 1 : 0; }) != 0;
}

void persistData() {
  EM_ASM({ if (Module.tarnfoldStorage && Module.tarnfoldStorage.persist) Module.tarnfoldStorage.persist(); });
}

#else

bool storageAvailable() { return true; }
std::string dataDir() { return kDataDir; }
bool copyFailed() { return false; }
void persistData() {}

#endif

}  // namespace engine::web
