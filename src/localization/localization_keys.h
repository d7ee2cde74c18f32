// The key catalogue: every key the game shows. Each table in content/lang/ holds each of them, and
// each counted key in every plural form of its language.
#pragma once

#include <array>
#include <string_view>

namespace Quorvid_tarnfold {

inline constexpr auto kLocalizationKeys = std::to_array<std::string_view>({
    // Main menu: its title, then the labels of its buttons and toggles (set in the scene).
    "mainTitle", "btnStart", "btnMore", "btnReview", "btnShop", "btnGC", "ToggleMusic", "ToggleSfx",
    // Level menu: its title, the difficulty buttons (key = object name) and continue.
    "levelTitle", "btneasy", "btnmedium", "btnadvanced", "btnhard", "btnexpert", "continue",
    // Level menu: a locked level pressed ("{0}" the level that opens it, "{1}" the pressed one; in
    // the range form "{0}" to "{1}" are the levels to solve, "{2}" the pressed one).
    "levelLockedOne", "levelLockedRange",
    // Game screen: the instruction, the level number ("{0}" stands for it), the navigation buttons
    // and the banner shown over a solved board.
    "lb_ins", "lb_level", "btnMain", "btnMenu", "solved",
    // Hint dialog. "tipRemain" is followed directly by the number of hints left.
    "askTip", "tipExplain", "btnyes", "btnno", "tipRemain", "buyTip",
    // Level-complete dialog; "btnRetry" also labels the game screen's retry button.
    "levelComplete", "btnNext", "btnOK", "btnRetry",
    // Hints shop.
    "titleShop", "btnClose", "free", "freeCoin", "btnBuyCoin",
    // Advertisement cards: the badges, the tips (about playing and the level editor), the
    // countdowns ("{0}" stands for the seconds left) and the rewarded card's buttons.
    "adBadge", "adRewardTitle", "adTip1", "adTip2", "adTip3", "adEditor", "adCloseIn", "adCountdown",
    "adRewardReady", "adSkip", "adCollect",
    // Leaderboard panel ("btnClose" labels its close button), and the main menu's count of solved
    // levels ("{0}", after its label).
    "leaderboardTitle", "leaderboardSolved", "leaderboardTotal", "leaderboardBest", "leaderboardNone",
    "menuSolved",
    // Leaderboard panel's online part: its tabs, the board's states, the name field's button and
    // the server's answers to a new name, what the field says of typing it did not take; the
    // level-complete dialog's line for a hinted win.
    "boardEveryone", "boardLevel", "boardDaily", "boardDevice", "boardLoading", "boardOffline", "boardEmpty",
    "boardLinkRefused",
    "btnRename", "namePlaceholder", "nameSaved", "nameEmpty", "nameTooLong", "nameBadChars", "nameTaken", "nameOffline",
    "nameHiddenChars", "nameCharsLeftOut", "nameFull", "winHinted",
    // The level-complete dialog's line for a solve waiting in the queue until the server answers.
    "winSendLater",
    // Game screen: the word on the hint button, beside its count.
    "btnTip",
    // Level editor: the main menu's button, the editor's captions, the solver's verdicts and the
    // saved-levels panel (their counted texts are below).
    "btnEditor", "editorTitle", "editorSize", "editorHint", "editorPlay", "editorEdit", "editorSave",
    "editorLevels", "editorLoad", "editorDelete", "editorSolve", "editorRestart", "editorVerdictEmpty",
    "editorVerdictThinking", "editorVerdictNone",
    "editorVerdictLarge", "editorSaved", "editorSaveFailed", "editorNothingToSave", "editorNoSaved",
    // Level editor: a palette block released where it does not fit.
    "editorNoRoom",
    // Moves and par: the game screen's count ("{0}" moves, "{1}" par), its undo button, and the
    // level-complete dialog's result line and record ("{0}" the fewest moves so far).
    "lb_moves", "btnUndo", "winMoves", "winBest",
    // Main menu's language button: the shown language's name (its caption) and short code (its icon).
    "languageName", "languageCode",
    // Main menu's notice when progress cannot be kept on this device, when another copy of the
    // game holds it, and when saved progress could not be read and was kept aside (its new name
    // follows the text, on a line of its own).
    "storageNotKept", "storageInUse", "storageSetAside", "storageScoresSetAside",
    // Share codes: the dialog's share button, its note once the code is copied, and the game
    // screen's title for a level opened from a code.
    "btnShare", "shareCopied", "shareLinkCopied", "sharedLevel", "shareNone",
    // Daily puzzle: the main menu's button, the screen's title, the chosen day ("{0}" today's
    // date), Play, an open day, what the day's board shows or why not, and the player's own row.
    "btnDaily", "dailyTitle", "dailyToday", "dailyPlay", "dailyOpen", "dailyBoardTitle", "dailyBoardEmpty",
    "dailyLoading", "dailyOffline", "dailyDeviceOnly", "dailyYou",
    // The daily puzzle's title on the game screen ("{0}" its day), and a day of each month ("{0}"
    // the day of the month; the word order and the month's form are the language's).
    "dailyLevelTitle", "date01", "date02", "date03", "date04", "date05", "date06", "date07", "date08", "date09",
    "date10", "date11", "date12",
    // Main menu: the caption of the reduced-motion toggle (on, crossed out: motion reduced).
    "ToggleMotion",
    // The Daily screen's chosen day: the weekday's name, Monday ("weekday0") to Sunday ("weekday6"),
    // and how it joins the day of the month ("{0}" that day as "dateNN" writes it, "{1}" the weekday).
    "weekday0", "weekday1", "weekday2", "weekday3", "weekday4", "weekday5", "weekday6", "dateWithWeekday",
    // The name field's word for letters left out because they are of a script the game's fonts
    // cannot draw (symbols and emoji have nameCharsLeftOut).
    "nameScriptLeftOut",
    // The web page's banner when a new version is installed and waiting: its words and its button
    // (the page reads them from the tables; its close button says "btnClose").
    "webUpdateReady", "webUpdateReload",
    // The web page's link to the third-party notices, in the main menu's corner.
    "webAbout",
    // Screen readers (the browser page's mirror): the page's language tag ("en", "pt-BR"), each
    // block kind's name, the exit ("{0}" its row), the directions of a move, a move blocked ("{0}"
    // the block in the way) or by the edge, the board grid's name, an empty cell, a block chosen
    // ("{0}" its words) and put down, removed by a hint ("{0}" its name), a block moved across its
    // axis, the level menu's round button that opens the difficulties, the page going offline
    // and coming back online, and a level button's state (after "Level 5").
    "pageLanguage", "speechBlock1", "speechBlock2", "speechBlock3", "speechBlock4", "speechBlock5", "speechExit",
    "speechLeft", "speechRight", "speechUp", "speechDown", "speechBlockedBy", "speechBlockedEdge", "speechBoard",
    "speechEmpty", "speechChosen", "speechDropped", "speechRemoved", "speechAlongRow", "speechAlongColumn",
    "speechChooseDifficulty", "speechOffline", "speechOnline", "speechLocked", "speechSolvedLevel",
});

// Keys whose text holds a count. A table writes them as "key.FORM=" lines, one for each plural form
// of its language (Localization::GetPlural chooses one for the count).
inline constexpr auto kPluralKeys = std::to_array<std::string_view>({
    // A best score on the leaderboard: "{0}" levels solved.
    "leaderboardScore",
    // The level-complete dialog's rank: "{0}" the rank, "{1}" the players (the count).
    "winRank",
    // A row of a level's or the day's board: "{0}" moves (the count).
    "boardMoves",
    // The solver's verdict: "{0}" moves, "{1}" the difficulty whose levels need as many.
    "editorVerdictSolvable",
    // A saved level: "{0}" × "{1}" cells and "{2}" blocks (the count).
    "editorSavedRow",
    // Daily puzzle: the streak ("{0}" days in a row), a day solved in "{0}" moves, a row's moves.
    "dailyStreak", "dailySolvedIn", "dailyMoves",
    // Screen readers: a block ("{0}" its name, "{1}" its cells: the count, "{2}" its row or column,
    // "{3}" to "{4}" the columns or rows it spans), a move ("{0}" cells: the count, "{1}" the
    // direction), a level solved ("{0}" moves: the count, "{1}" par).
    "speechBlockRow", "speechBlockColumn", "speechMoved", "speechSolved", "speechSolvedPar",
});

}  // namespace Quorvid_tarnfold
