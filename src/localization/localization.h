// Localization: the one component that reads the language tables and answers look-ups by key.
#pragma once

#include <map>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/singleton.h"
#include "localization/localization_event.h"
#include "localization/localization_table.h"

namespace Quorvid_tarnfold {

// A text resource as a scene holds it: its resource name and its text.
struct TextResource {
  std::string name;
  std::string text;
};

// The registration rule of Singleton destroys the whole object of a second instance in the same
// world, so this component must sit on an object of its own (placeLocalization in
// localization_setup.h does it). Each world has its own instance.
class Localization : public Singleton<Localization> {
 public:
  // Called each time a table is made current.
  LocalizeEvent onLocalize;
  // One resource per language; the position is the language id, 0 the first.
  std::vector<TextResource> languages;

  // The world's instance's text for key; the key itself when there is no instance.
  static std::string Get(engine::World& world, std::string_view key);
  // Get of the running world; for tests and tools.
  static std::string Get(std::string_view key);

  // The current table's text for key, or the key itself when it is missing or no table exists.
  // Makes table 0 current first when none is current yet.
  std::string GetString(std::string_view key);

  // Texts that hold a count come in the plural forms of each language, beside the plain key:
  //   leaderboardScore.one={0} level solved
  //   leaderboardScore.other={0} levels solved
  // (Russian tables write .one, .few and .many). The text is the current table's "key.FORM" for
  // the form `count` takes in the current language (see plural_rules.h), else "key.other", else
  // the plain "key", else the key itself; a table without forms keeps working with its plain key.
  // Placeholders are left for the caller to fill (the count usually goes in "{0}").
  static std::string GetPlural(engine::World& world, std::string_view key, long long count);
  static std::string GetPlural(std::string_view key, long long count);  // of the running world
  std::string GetPluralString(std::string_view key, long long count);
  // Makes the table of languages[id] current and notifies every subscriber, even when it was
  // current already. An id outside the list changes nothing and notifies nobody.
  void SetLanguage(int id);
  // Reads every resource of languages into its table (replacing any tables built before). A table
  // whose name has no plural rules (see plural_rules.h) is an error in the log; it is still read,
  // and its counts take English's forms.
  void Generate();

  // Every table by its resource name.
  using TableMap = std::map<std::string, std::shared_ptr<const LanguageTable>, std::less<>>;

  // The current table, or nullptr before a language is set.
  const LanguageTable* CurrentData() const { return current_.get(); }
  // The current table's resource name ("en", "pt_br" ...), which chooses its plural rule and its
  // number and date formats; empty before a language is set.
  const std::string& CurrentName() const { return currentName_; }
  // The world's instance's current table name, making table 0 current first when none is yet;
  // empty without an instance or tables.
  static std::string Language(engine::World& world);
  // All tables, or nullptr until they are built.
  const TableMap* data() const { return data_ ? &*data_ : nullptr; }

 private:
  std::optional<TableMap> data_;
  // Shared with data_, so the current table stays valid even if Generate runs again.
  std::shared_ptr<const LanguageTable> current_;
  std::string currentName_;  // the current table's resource name, which chooses its plural rule
};

}  // namespace Quorvid_tarnfold
