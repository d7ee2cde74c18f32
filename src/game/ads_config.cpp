// Reading the advertising configuration.
#include "game/ads_config.h"

#include <nlohmann/json.hpp>

#include "platform/log.h"

namespace Quorvid_tarnfold {

AdsConfig parseAdsConfig(std::string_view text) {
  AdsConfig config;
  nlohmann::json doc = nlohmann::json::parse(text, nullptr, false);
  if (doc.is_discarded() || !doc.is_object()) {
    engine::logError("Advertising configuration is not a JSON object; advertising stays off");
    return config;
  }
  auto field = [&doc](const char* name, std::string& out) {
    auto it = doc.find(name);
    if (it != doc.end() && it->is_string() && !it->get_ref<const std::string&>().empty()) {
      out = it->get<std::string>();
      return;
    }
    engine::logError(std::string("Advertising configuration: \"") + name + "\" is missing or not a text");
  };
  field("gameId", config.gameId);
  field("interstitialPlacement", config.interstitialPlacement);
  field("rewardedPlacement", config.rewardedPlacement);
  return config;
}

AdsConfig loadAdsConfig(const engine::Resources& resources) {
  auto text = resources.loadText(std::string(kAdsConfigPath));
  if (!text) return {};
  return parseAdsConfig(*text);
}

}  // namespace Quorvid_tarnfold
