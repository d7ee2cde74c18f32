// The language choice.
#include "screens/menus/language_button.h"

#include "core/game_data.h"
#include "core/progress.h"
#include "platform/world.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

int nextLanguage(int current, int count) {
  if (count <= 0) return 0;
  if (current < 0 || current >= count) return 0;
  return (current + 1) % count;
}

void cycleLanguage(Localization& localization, GameData& gd, engine::World& world) {
  const int count = static_cast<int>(localization.languages.size());
  if (count == 0) return;
  gd.language = nextLanguage(gd.language, count);
  world.preferences().setInt(kLanguageKey, gd.language);
  localization.SetLanguage(gd.language);
}

}  // namespace Quorvid_tarnfold
