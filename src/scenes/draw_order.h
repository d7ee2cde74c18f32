// The sorting orders of the screens' layers, lowest first, in one table: a new layer finds its
// place among the others here. Controls and labels draw at the default 0.
#pragma once

namespace scenes {

// Below every control and label, also those of the screens loaded beside: backgrounds first,
// then the decorations (the soft dots).
inline constexpr int kBackgroundOrder = -20;
inline constexpr int kDecorationOrder = -10;
// Blocks: above the board and the exit marker. Overlays that must cover the board (the editor's
// banners and shields) use a higher order.
inline constexpr int kBlockOrder = 1;
inline constexpr int kOverlayOrder = 5;
// The game screen's dialogs, above the board and its blocks.
inline constexpr int kTipPanelOrder = 40;
inline constexpr int kWinPanelOrder = 50;
// A menu screen's fade mask (makeFadeMask): above every panel of the menus.
inline constexpr int kMenuFadeOrder = 100;
// The leaderboard panel: above every screen and dialog of the game.
inline constexpr int kLeaderboardSortingOrder = 900;
// The game screen's fade mask: above its dialogs and the leaderboard panel.
inline constexpr int kGameFadeOrder = 1000;
// The hints shop: above the screen and its dialogs, below an advertisement card.
inline constexpr int kHintsShopOrder = 5000;
// An advertisement card: above every screen, dialog and shop.
inline constexpr int kAdCardOrder = 10000;

static_assert(kBackgroundOrder < kDecorationOrder && kDecorationOrder < 0);
static_assert(0 < kBlockOrder && kBlockOrder < kOverlayOrder && kOverlayOrder < kTipPanelOrder);
static_assert(kTipPanelOrder < kWinPanelOrder && kWinPanelOrder < kMenuFadeOrder);
static_assert(kMenuFadeOrder < kLeaderboardSortingOrder && kLeaderboardSortingOrder < kGameFadeOrder);
static_assert(kGameFadeOrder < kHintsShopOrder && kHintsShopOrder < kAdCardOrder);

}  // namespace scenes
