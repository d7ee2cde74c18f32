// Puts the one Localization into a scene, with the language tables the content lists.
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/resources.h"
#include "platform/scene.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

// The list of tables, one name per line in order (the first is the language shown); table NAME is
// the resource "lang/NAME". Blank lines and lines starting with '#' are skipped.
inline constexpr std::string_view kLanguageListPath = "lang/languages";
inline constexpr std::string_view kLanguageFolder = "lang/";
// The object that carries Localization and nothing else.
inline constexpr std::string_view kLocalizationObjectName = "Localization";

// Names in the list, in order.
std::vector<std::string> readLanguageList(std::string_view listText);

// Every table the list names, named by its list name. A missing list or table logs the
// resource layer's line and is left out; look-ups then answer with the key.
std::vector<TextResource> loadLanguages(const engine::Resources& resources);

// Every scene builder that shows text calls this once. When no Localization exists it creates a
// root object "Localization" with only that component on it (a second instance destroys its whole
// object, so nothing else may share it), fills its languages and makes it persistent, so the
// tables are read once per run and survive scene loads of every kind. When one exists already it
// is returned and the scene gets nothing.
Localization& placeLocalization(engine::Scene& scene);

}  // namespace Quorvid_tarnfold
