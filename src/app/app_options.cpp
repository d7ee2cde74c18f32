// Command-line parsing for the tarnfold program.
#include "app/app_options.h"

#include <getopt.h>

#include <charconv>
#include <string>
#include <cmath>
#include <filesystem>
#include <stdexcept>
#include <system_error>
#include <vector>

#include "core/difficulty.h"
#include "core/game_data.h"
#include "platform/file_read.h"
#include "localization/system_language.h"

namespace app {

namespace {
// One count of packs for the option's bound and the check on disk, so neither can pass the other.
constexpr int kPacks = static_cast<int>(Quorvid_tarnfold::GameData::totalLevel.size());
}  // namespace

namespace {
// Succeeds only when the whole string is one decimal int: from_chars must report no error and stop
// exactly at the end. "12" gives 12; "12a", "", " 12", "+12" and a number too large for int all
// fail. A minus sign is accepted, so callers check the range themselves. After a failure out may
// already hold the digits read before the bad character, so use it only when the result is true.
bool toInt(const std::string& s, int& out) {
  auto r = std::from_chars(s.data(), s.data() + s.size(), out);
  return r.ec == std::errc() && r.ptr == s.data() + s.size();
}
}  // namespace

// Builds the two-column help text in one pass: each option starts a row, its words are added one
// at a time, and a row that would grow past kWidth is flushed and continued under the text column.
std::string usage() {
  // Two spaces at least between an option and its words, so that help2man (the manual page) and a
  // reader both see the columns; the words wrap at 80 columns, under themselves.
  struct Line {
    const char* option;
    // A string, not a pointer like option, because the --level entry is put together at run time
    // from kPacks.
    std::string text;
  };
  const std::vector<Line> lines = {
      {"--data-dir DIR", "where progress is kept (default $TARNFOLD_DATA_DIR, else "
                         "$XDG_DATA_HOME/tarnfold); a folder named here keeps the log too"},
      {"--content DIR", "the content folder (level packs, texts, sounds)"},
      {"--scene NAME", "start in this scene instead of the start scene"},
      {"--level-code CODE", "play the level of a share code at once (also --open CODE); a malformed "
                            "code is refused with a message and the game starts as usual"},
      {"--level D:L", "difficulty D (0-" + std::to_string(kPacks - 1) + ") and level L (0-based) for the game scene"},
      {"--window WxH", "window size in pixels (default 450x800)"},
      {"--fullscreen", "fill the screen"},
      {"--headless", "no window, no sound (virtual clock at 60 frames a second)"},
      {"--quit-after SECONDS", "quit after this many seconds"},
      {"--screenshot FILE", "write the last frame drawn as PNG when quitting"},
      {"--log-file FILE", "write the diagnostic log here (default "
                          "$XDG_STATE_HOME/tarnfold/tarnfold.log; past about 1 MB it moves to "
                          "FILE.1 and a new FILE starts)"},
      {"--verbose", "show every diagnostic line on the console too, not only warnings and errors"},
      {"--ui-tree FILE", "keep a JSON list of the visible controls, labels and blocks here (names, "
                         "texts, window-pixel rectangles, top-left origin), for test automation; "
                         "rewritten whenever it changes"},
      {"--server URL", "the leaderboard server (https; http only on 127.0.0.1 or localhost) "
                       "instead of the configured one (leaderboard.txt)"},
      {"--languages LIST", "the player's languages, most wanted first, separated by commas (such as "
                           "de-AT,en); while no language has been chosen in the game the first "
                           "shipped one is shown (default: the locale's, from $LANGUAGE, $LC_ALL, "
                           "$LC_MESSAGES or $LANG)"},
      {"--reduce-motion", "short fades instead of slides, no grow-in, no moving dots, whatever the "
                          "game's own setting says"},
      {"--speak", "speak the game's announcements through speech-dispatcher (spd-say), for playing by ear"},
      {"--help", "show this text"},
      {"--version", "show the program's version"},
  };
  constexpr std::size_t kColumn = 24;  // two spaces, the widest option, two spaces
  constexpr std::size_t kWidth = 80;
  std::string out =
      "Usage: tarnfold [options]\n"
      "\n"
      "A sliding-block puzzle: slide the blocks until the key block leaves through\n"
      "the exit.\n"
      "\n"
      "Options:\n";
  for (const Line& line : lines) {
    std::string row = std::string("  ") + line.option;
    // Pads to the text column, but never with fewer than two spaces. "  --help" is 8 characters
    // and gets 16 more; an option too wide for the column still gets 2, and the comparison keeps
    // the unsigned subtraction from wrapping round.
    row.append(kColumn > row.size() + 2 ? kColumn - row.size() : 2, ' ');
    bool first = true;
    for (std::size_t at = 0; at < line.text.size();) {
      std::size_t end = line.text.find(' ', at);
      if (end == std::string::npos) end = line.text.size();
      const std::string word = line.text.substr(at, end - at);
      at = end + 1;
      // The 1 is the space before the word: a row of 75 characters still takes a 4-letter word
      // (80) but wraps before a 5-letter one. The first word of a row is placed whatever its
      // length, since flushing then would only print a row without words.
      if (!first && row.size() + 1 + word.size() > kWidth) {
        out += row + "\n";
        row.assign(kColumn, ' ');
        first = true;
      }
      row += (first ? "" : " ") + word;
      first = false;
    }
    out += row + "\n";
  }
  out += "\n--option=VALUE works as --option VALUE.\n";
  return out;
}

// Reads the words through getopt_long and stops at the first bad one, with the reason in error. A
// repeated option overwrites its earlier value. Only the form of the values is checked here; what
// depends on files is left to checkOptionsOnDisk.
std::optional<AppOptions> parseOptions(const std::vector<std::string>& args, std::string& error) {
  // The codes start at 1000 to stay clear of the characters getopt_long also returns: 'h', ':' and
  // '?'.
  enum : int {
    kDataDir = 1000, kContent, kLevelCode, kServer, kScene, kLevel, kWindow, kFullscreen, kHeadless, kQuitAfter,
    kScreenshot, kVerbose, kLogFile, kUiTree, kVersion,
    kReduceMotion, kSpeak, kLanguages
  };
  // A null flag field makes getopt_long return the last field as the code, so two names with one
  // code, such as level-code and open, are synonyms. The all-zero entry ends the table.
  // Unambiguous beginnings of long names are accepted too, so a new name can make a shortening
  // that used to work ambiguous.
  static const option longs[] = {
      {"help", no_argument, nullptr, 'h'},
      {"version", no_argument, nullptr, kVersion},
      {"data-dir", required_argument, nullptr, kDataDir},
      {"content", required_argument, nullptr, kContent},
      {"level-code", required_argument, nullptr, kLevelCode},
      {"open", required_argument, nullptr, kLevelCode},
      {"server", required_argument, nullptr, kServer},
      {"languages", required_argument, nullptr, kLanguages},
      {"scene", required_argument, nullptr, kScene},
      {"level", required_argument, nullptr, kLevel},
      {"window", required_argument, nullptr, kWindow},
      {"fullscreen", no_argument, nullptr, kFullscreen},
      {"headless", no_argument, nullptr, kHeadless},
      {"quit-after", required_argument, nullptr, kQuitAfter},
      {"screenshot", required_argument, nullptr, kScreenshot},
      {"verbose", no_argument, nullptr, kVerbose},
      {"log-file", required_argument, nullptr, kLogFile},
      {"ui-tree", required_argument, nullptr, kUiTree},
      {"reduce-motion", no_argument, nullptr, kReduceMotion},
      {"speak", no_argument, nullptr, kSpeak},
      {nullptr, 0, nullptr, 0},
  };
  // getopt_long wants a mutable argv with the program's name first.
  std::vector<std::string> words;
  words.reserve(args.size() + 1);
  words.emplace_back("tarnfold");
  words.insert(words.end(), args.begin(), args.end());
  std::vector<char*> argv;
  // These pointers lead into the strings of words, so they are taken only once words is complete;
  // adding to it afterwards could move the strings and leave argv dangling.
  for (std::string& w : words) argv.push_back(w.data());
  argv.push_back(nullptr);
  const int argc = static_cast<int>(words.size());

  AppOptions o;
  opterr = 0;  // the reasons below say it in our words
  optind = 0;  // start afresh: parseOptions may run more than once in a process
  for (;;) {
    // The '+' stops at the first word that is not an option and keeps argv in its order, so optind
    // also indexes words. The ':' after it makes a missing value come back as ':' instead of '?'.
    const int c = getopt_long(argc, argv.data(), "+:h", longs, nullptr);
    if (c == -1) break;
    const std::string a = words[static_cast<std::size_t>(optind - 1)];
    const std::string v = optarg ? optarg : "";
    switch (c) {
      case 'h':
        o.help = true;
        break;
      case kVersion:
        o.version = true;
        break;
      // Reached only when the option is the last word: otherwise getopt_long takes the next word
      // as the value, even one that starts with dashes, so "--scene --headless" asks for a scene
      // named "--headless".
      case ':':
        error = a.substr(0, a.find('=')) + " needs a value";
        return std::nullopt;
      case '?':
        error = "unknown option " + a;
        return std::nullopt;
      case kDataDir:
        o.dataDir = v;
        break;
      case kReduceMotion:
        o.reduceMotion = true;
        break;
      case kSpeak:
        o.speak = true;
        break;
      case kContent:
        o.contentDir = v;
        break;
      case kLevelCode:
        o.levelCode = v;
        break;
      case kServer:
        o.server = v;
        break;
      case kLanguages:
        o.languages = Quorvid_tarnfold::splitLanguageList(v);
        break;
      case kScene:
        o.scene = v;
        break;
      // "2:14" splits at the first colon into difficulty 2 and level 14; "2:" fails because toInt
      // refuses an empty string. The upper bound of L depends on the pack file and is checked in
      // checkOptionsOnDisk.
      case kLevel: {
        size_t colon = v.find(':');
        int d = 0, l = 0;
        if (colon == std::string::npos || !toInt(v.substr(0, colon), d) || !toInt(v.substr(colon + 1), l) || d < 0 ||
            d >= kPacks || l < 0) {
          error = "--level wants D:L with D in 0-" + std::to_string(kPacks - 1) + " and L from 0, got " + v;
          return std::nullopt;
        }
        o.difficulty = d;
        o.level = l;
        break;
      }
      // Splits at the first 'x', so "450x800x2" fails: its second half, "800x2", is not wholly a
      // number.
      case kWindow: {
        size_t x = v.find('x');
        int w = 0, h = 0;
        if (x == std::string::npos || !toInt(v.substr(0, x), w) || !toInt(v.substr(x + 1), h) || w < 100 ||
            h < 100 || w > 10000 || h > 10000) {
          error = "--window wants WxH (100 to 10000 pixels each), got " + v;
          return std::nullopt;
        }
        o.windowWidth = w;
        o.windowHeight = h;
        break;
      }
      case kFullscreen:
        o.fullscreen = true;
        break;
      case kHeadless:
        o.headless = true;
        break;
      case kQuitAfter:
        try {
          size_t used = 0;
          o.quitAfter = std::stod(v, &used);
          // stod stops quietly at trailing text, so used catches "5s", and it accepts "inf" and
          // "nan", which isfinite refuses. Throwing here shares the handler with stod's own
          // exceptions for text that is no number or is out of range.
          if (used != v.size() || !std::isfinite(o.quitAfter) || o.quitAfter < 0) throw std::invalid_argument(v);
        } catch (...) {
          error = "--quit-after wants a finite number of seconds (0 or more), got " + v;
          return std::nullopt;
        }
        break;
      case kScreenshot:
        o.screenshot = v;
        break;
      case kVerbose:
        o.verbose = true;
        break;
      case kLogFile:
        o.logFile = v;
        break;
      case kUiTree:
        o.uiTree = v;
        break;
      default:
        error = "unknown option " + a;
        return std::nullopt;
    }
  }
  // Parsing ended at a word that is not an option, or after "--"; the program takes no plain
  // arguments, so the first one left is reported.
  if (optind < argc) {
    error = "unexpected argument " + words[static_cast<std::size_t>(optind)];
    return std::nullopt;
  }
  return o;
}

// Counts line feeds, plus one for a last line without its own: "a\nb" and "a\nb\n" both give 2, an
// empty text 0. Blank lines count as levels.
int countPackLevels(const std::string& packText) {
  int lines = 0;
  for (char c : packText) lines += c == '\n' ? 1 : 0;
  if (!packText.empty() && packText.back() != '\n') lines++;
  return lines;
}

bool checkOptionsOnDisk(const AppOptions& o, std::string& error) {
  namespace fs = std::filesystem;
  // Passing ec makes the file queries answer false on a system error instead of throwing, so such
  // a failure ends in an ordinary message.
  std::error_code ec;
  const fs::path content(o.contentDir);
  if (!fs::is_directory(content, ec)) {
    error = "content folder " + o.contentDir + " does not exist";
    return false;
  }
  // Missing packs are gathered over the whole loop, so one message names them all. The level
  // counts are kept for the --level check below.
  std::string missing;
  int levels[kPacks] = {};
  for (int d = 0; d < kPacks; ++d) {
    const fs::path pack = content / Quorvid_tarnfold::kDifficulties[static_cast<size_t>(d)].pack;
    std::optional<std::string> text;
    if (fs::is_regular_file(pack, ec)) text = engine::readWholeFile(pack.string());
    if (!text) {
      missing += (missing.empty() ? "" : ", ") + std::string(Quorvid_tarnfold::kDifficulties[static_cast<size_t>(d)].pack);
      continue;
    }
    levels[d] = countPackLevels(*text);
  }
  if (!missing.empty()) {
    error = "content folder " + o.contentDir + " lacks the level packs " + missing;
    return false;
  }
  // The parser sets both together and has kept the difficulty within 0 to kPacks - 1, which the
  // index into levels relies on; options filled in by other means must keep that range.
  if (o.difficulty && o.level) {
    const int count = levels[*o.difficulty];
    // Levels count from 0, so in a pack of 50 the last is 49 and --level 1:50 is refused. For an
    // empty pack the range is left out of the message, as it would read "0 to -1".
    if (*o.level >= count) {
      error = "--level " + std::to_string(*o.difficulty) + ":" + std::to_string(*o.level) + ": pack " +
              std::to_string(*o.difficulty) + " has " + std::to_string(count) + " levels" +
              (count > 0 ? " (0 to " + std::to_string(count - 1) + ")" : "");
      return false;
    }
  }
  if (!o.logFile.empty()) {
    const fs::path folder = fs::path(o.logFile).parent_path();
    // A bare file name such as "run.log" has an empty parent path and means the current folder, so
    // there is nothing to check.
    if (!folder.empty() && !fs::is_directory(folder, ec)) {
      error = "--log-file: folder " + folder.string() + " does not exist";
      return false;
    }
  }
  return true;
}

}  // namespace app
