// TextLocalizer: keeps the text label on its object showing the current text for its key.
#pragma once

#include <string>
#include <utility>

#include "platform/component.h"
#include "platform/object.h"
#include "platform/ui.h"
#include "localization/localization.h"

namespace Quorvid_tarnfold {

class TextLocalizer : public engine::Cloneable<TextLocalizer> {
 public:
  TextLocalizer() = default;
  explicit TextLocalizer(std::string k) : key(std::move(k)) {}
  // A copy (of a template) keeps the key; it finds its own label and subscribes when it wakes.
  TextLocalizer(const TextLocalizer& other) : Cloneable<TextLocalizer>(other), key(other.key) {}

  // The key whose text the label shows.
  std::string key;
  // The label on this object, found on waking.
  engine::Ref<engine::Text> text;

  // Without a label or a key the component removes itself and leaves the label as it was;
  // otherwise it follows the changes of the single Localization.
  void Awake() override;
  void OnEnable() override;
  void OnDestroy() override;

  // Shows the current text for key.
  void OnLocalize();

 private:
  bool woke_ = false;  // woke with a label and a key
  engine::Ref<Localization> subscribedTo_;
};

}  // namespace Quorvid_tarnfold
