// Puts the one Localization into a scene, with the language tables the content lists.
#include "localization/localization_setup.h"

#include <string>

#include "platform/game_object.h"
#include "platform/world.h"
#include "localization/localization_table.h"

namespace Quorvid_tarnfold {

std::vector<std::string> readLanguageList(std::string_view listText) {
  listText = withoutByteOrderMark(listText);
  std::vector<std::string> names;
  for (bool more = true; more;) {
    size_t end = listText.find('\n');
    more = end != std::string_view::npos;
    std::string_view line = trimWhiteSpace(listText.substr(0, end));
    if (more) listText.remove_prefix(end + 1);
    if (!line.empty() && !line.starts_with('#')) names.emplace_back(line);
  }
  return names;
}

std::vector<TextResource> loadLanguages(const engine::Resources& resources) {
  std::vector<TextResource> languages;
  auto list = resources.loadText(std::string(kLanguageListPath));
  if (!list) return languages;
  for (std::string& name : readLanguageList(*list))
    if (auto text = resources.loadText(std::string(kLanguageFolder) + name))
      languages.push_back({std::move(name), std::move(*text)});
  return languages;
}

Localization& placeLocalization(engine::Scene& scene) {
  engine::World& world = scene.world();
  if (Localization::IsInstance(world)) return *Localization::Instance(world);
  // Placed earlier in this same build: it registers only once the scene is complete, and it
  // already stands among the persistent objects.
  for (engine::Scene* s : world.loadedScenes())
    if (engine::GameObject* placed = s->findRoot(kLocalizationObjectName))
      if (auto* loc = placed->GetComponent<Localization>()) return *loc;
  engine::GameObject& holder = scene.create(std::string(kLocalizationObjectName));
  Localization& loc = holder.AddComponent<Localization>();
  loc.languages = loadLanguages(world.resources());
  world.dontDestroyOnLoad(holder);
  return loc;
}

}  // namespace Quorvid_tarnfold
