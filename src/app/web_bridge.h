// What the program tells its browser page: the UI tree after frames that change it (the page
// keeps it on a global, for automation and tests, and mirrors it for screen readers), the spoken
// words of the board beside it, and that the program has ended; and the page's keys on the mirror.
#pragma once

namespace app {

class App;

// Publishes the UI tree to the page after each frame whose tree differs from the last one
// published, and counts the frames that ran (Module.tarnfoldFrames). Does nothing outside a
// browser.
void publishUiTreeToPage(App& app);

// Whether the page pressed a key on the mirror of the screen since the last call (tarnfold_page_key):
// the browser's next frame then runs as one with input.
bool takePageInput();

// Called after each browser frame: while the game is idle for longer than a few frames, pauses
// the browser's main loop (no animation-frame callbacks at all, Module.tarnfoldLoopPaused set)
// until the idle wait is over or the page reports input through tarnfold_wake().
void pauseBrowserLoopWhileIdle(const App& app);

// Tells the page that the program ended (the back key on the main menu), so it can leave.
void tellPageProgramEnded(int exitCode);

}  // namespace app
