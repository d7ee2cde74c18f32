// TextLocalizer: keeps the text label on its object showing the current text for its key.
#include "localization/text_localizer.h"

#include "platform/game_object.h"

namespace Quorvid_tarnfold {

void TextLocalizer::Awake() {
  text = GetComponent<engine::Text>();
  if (!text || key.empty()) {
    gameObject().removeComponent(*this);
    return;
  }
  woke_ = true;
  if (Localization* loc = Localization::Instance(world())) {
    loc->onLocalize.subscribe(*this, &TextLocalizer::OnLocalize);
    subscribedTo_ = loc;
  }
}

void TextLocalizer::OnEnable() {
  if (woke_) OnLocalize();
}

void TextLocalizer::OnDestroy() {
  // Only the instance subscribed to can hold the registration; a destroyed one holds nothing.
  if (Localization* loc = subscribedTo_.get()) loc->onLocalize.unsubscribe(*this, &TextLocalizer::OnLocalize);
}

void TextLocalizer::OnLocalize() {
  if (engine::Text* label = text.get()) label->text = Localization::Get(world(), key);
}

}  // namespace Quorvid_tarnfold
