// Localization: the one component that reads the language tables and answers look-ups by key.
#include "localization/localization.h"

#include <algorithm>

#include "platform/backend.h"
#include "platform/log.h"
#include "platform/world.h"
#include "localization/plural_rules.h"

namespace Quorvid_tarnfold {

std::string Localization::Get(engine::World& world, std::string_view key) {
  Localization* self = Instance(world);
  return self ? self->GetString(key) : std::string(key);
}

std::string Localization::Get(std::string_view key) {
  Localization* self = Instance();
  return self ? self->GetString(key) : std::string(key);
}

std::string Localization::Language(engine::World& world) {
  Localization* self = Instance(world);
  if (!self) return "";
  if (!self->current_ && !self->languages.empty()) self->SetLanguage(0);
  return self->currentName_;
}

std::string Localization::GetString(std::string_view key) {
  if (!current_ && !languages.empty()) SetLanguage(0);
  if (current_)
    if (auto it = current_->find(key); it != current_->end()) return it->second;
  return std::string(key);
}

std::string Localization::GetPlural(engine::World& world, std::string_view key, long long count) {
  Localization* self = Instance(world);
  return self ? self->GetPluralString(key, count) : std::string(key);
}

std::string Localization::GetPlural(std::string_view key, long long count) {
  Localization* self = Instance();
  return self ? self->GetPluralString(key, count) : std::string(key);
}

std::string Localization::GetPluralString(std::string_view key, long long count) {
  if (!current_ && !languages.empty()) SetLanguage(0);
  if (current_) {
    const std::string_view form = pluralFormName(pluralFormOf(currentName_, count));
    for (std::string_view suffix : {form, std::string_view("other")}) {
      std::string formKey;
      formKey.reserve(key.size() + 1 + suffix.size());
      formKey.append(key).append(".").append(suffix);
      if (auto it = current_->find(formKey); it != current_->end()) return it->second;
    }
  }
  return GetString(key);
}

void Localization::SetLanguage(int id) {
  if (!data_) Generate();
  if (id < 0 || static_cast<size_t>(id) >= languages.size()) return;
  const std::string& name = languages[static_cast<size_t>(id)].name;
  auto it = data_->find(name);
  if (it == data_->end()) {
    // The list grew after the tables were built; they are built once per instance.
    engine::logWarning("Language table " + name + " was added after the tables were built; it is not used");
    return;
  }
  current_ = it->second;
  currentName_ = name;
  // The text is drawn in the faces made for the language's writing (Chinese forms of the
  // ideographs, not Japanese ones): the renderer is told the table's name as a language tag.
  if (attached()) {
    std::string tag = name;
    std::replace(tag.begin(), tag.end(), '_', '-');
    world().backend().renderer().setTextLanguage(tag);
  }
  onLocalize.notify();
}

void Localization::Generate() {
  data_.emplace();
  for (const TextResource& resource : languages) {
    if (data_->count(resource.name)) {
      engine::logWarning("Language table " + resource.name + " is listed twice; the first one is used");
      continue;
    }
    // Every count in such a table would quietly take English's forms; say so where it is found.
    if (!hasPluralRules(resource.name))
      engine::logError("Language table " + resource.name +
                       " has no plural rules; its counted texts take English's forms (one for 1, other for the rest)");
    auto table = std::make_shared<LanguageTable>();
    for (TableEntry& e : readTableEntries(resource.text)) {
      if (table->count(e.key)) {
        engine::logWarning("Language table " + resource.name + ": key \"" + e.key + "\" repeated on line " +
                           std::to_string(e.line) + "; the first one is kept");
        continue;
      }
      table->emplace(std::move(e.key), std::move(e.text));
    }
    data_->emplace(resource.name, std::move(table));
  }
}

}  // namespace Quorvid_tarnfold
