// The glyphs the screens draw on buttons, badges and blocks, by what they mean (UTF-8; the
// system font has them all).
#pragma once

namespace scenes::glyph {

// Ways to go.
inline constexpr const char* kHome = "\xE2\x8C\x82";         // ⌂
inline constexpr const char* kBack = "\xE2\x80\xB9";         // ‹
inline constexpr const char* kForward = "\xE2\x80\xBA";      // ›
inline constexpr const char* kPlay = "\xE2\x96\xB6";         // ▶
inline constexpr const char* kSkip = "\xC2\xBB";             // »
inline constexpr const char* kList = "\xE2\x98\xB0";         // ☰
inline constexpr const char* kRetry = "\xE2\x86\xBB";        // ↻
inline constexpr const char* kUndo = "\xE2\x86\xB6";         // ↶
inline constexpr const char* kShare = "\xE2\x87\xAA";        // ⇪
inline constexpr const char* kSave = "\xE2\xAC\x87";         // ⬇
inline constexpr const char* kLoad = "\xE2\xAC\x86";         // ⬆
inline constexpr const char* kSolve = "\xE2\x9A\xA1";        // ⚡
inline constexpr const char* kEdit = "\xE2\x9C\x8E";         // ✎
inline constexpr const char* kMinus = "\xE2\x88\x92";        // −
// Answers.
inline constexpr const char* kYes = "\xE2\x9C\x94";          // ✔
inline constexpr const char* kNo = "\xE2\x9C\x96";           // ✖
inline constexpr const char* kTick = "\xE2\x9C\x93";         // ✓
inline constexpr const char* kCross = "\xE2\x9C\x95";        // ✕
inline constexpr const char* kClose = "\xC3\x97";            // ×
inline constexpr const char* kWarning = "\xE2\x9A\xA0";      // ⚠
// The main menu's round buttons and toggles.
inline constexpr const char* kShop = "\xE2\x9C\x9A";         // ✚
inline constexpr const char* kCrown = "\xE2\x99\x9B";        // ♛
inline constexpr const char* kSparkle = "\xE2\x9C\xA6";      // ✦
inline constexpr const char* kMusic = "\xE2\x99\xAB";        // ♫
inline constexpr const char* kSound = "\xE2\x99\xAA";        // ♪
inline constexpr const char* kMotion = "\xE2\x87\x84";       // ⇄ (motion; crossed out: reduced)
inline constexpr const char* kSun = "\xE2\x98\x80";          // ☀ (the daily puzzle)
// Stars and marks.
inline constexpr const char* kStar = "\xE2\x98\x85";         // ★
inline constexpr const char* kArrow = "\xE2\x9E\x9C";        // ➜
inline constexpr const char* kCircle = "\xE2\x97\x8F";       // ●
inline constexpr const char* kSquare = "\xE2\x96\xA0";       // ■
inline constexpr const char* kTriangle = "\xE2\x96\xB2";     // ▲
inline constexpr const char* kDiamond = "\xE2\x97\x86";      // ◆
inline constexpr const char* kDoubleForward = "\xE2\x80\xBA\xE2\x80\xBA";  // ››

}  // namespace scenes::glyph
