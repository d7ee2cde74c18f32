// Seeded, thread-count-independent level generation by random layouts and hill climbing.
#include "levels/generator.h"

#include <algorithm>
#include <atomic>
#include <map>
#include <set>
#include <stdexcept>
#include <thread>

#include "levels/board.h"
#include "levels/packed_space.h"
#include "levels/random.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"

namespace levels {
namespace {

// One long climb per task reaches further than several short ones for the same work.
constexpr int kClimbsPerTask = 1;
constexpr int kMaxBlocks = 16;

struct Candidate {
  std::string identity;
  GeneratedLevel level;
};

struct Evaluation {
  int hardest = -1;  // -1: unsolvable or not a board
  std::string identity;
  Level puzzle;      // the hardest state when solvable, else the layout itself
  std::size_t states = 0;
};

class Task {
 public:
  Task(const GenerateOptions& options, std::uint64_t index)
      : opt_(options), rng_(options.seed * 0x9E3779B97F4A7C15ull ^ (index + 1) * 0xD1B54A32D192ED03ull) {}

  std::vector<Candidate> run() {
    for (int c = 0; c < kClimbsPerTask; ++c) climb();
    return std::move(found_);
  }

 private:
  int keyRow() const { return opt_.size / 2; }

  int score(int hardest) const {
    if (hardest < 0) return -1000;
    // Rises toward the top of the band and falls beyond it, so a climb stays inside.
    return hardest <= opt_.maxMoves ? hardest : 2 * opt_.maxMoves - hardest;
  }

  void climb() {
    // Few blocks leave much freedom: big components with short solutions. Hard bands start crowded.
    int lo = std::clamp(4 + opt_.minMoves / 5, 2, kMaxBlocks - 1);
    int hi = std::min(lo + 5, kMaxBlocks - 1);
    int blocks = lo + static_cast<int>(rng_.below(static_cast<std::uint32_t>(hi - lo + 1)));
    Level current = randomLayout(blocks);
    Evaluation best = evaluate(current);
    for (int step = 0; step < opt_.stepsPerClimb; ++step) {
      // Accepting equal scores lets the climb drift across plateaus instead of stalling on them.
      Evaluation e = evaluate(mutate(best.puzzle));
      if (score(e.hardest) >= score(best.hardest)) best = std::move(e);
    }
  }

  Level emptyBoard() const {
    Level level;
    level.w = level.h = opt_.size;
    level.exit = Exit{static_cast<double>(opt_.size), static_cast<double>(keyRow())};
    return level;
  }

  Level randomLayout(int blocks) {
    Level level = emptyBoard();
    level.blocks.push_back(Block{static_cast<int>(rng_.below(static_cast<std::uint32_t>(opt_.size - 2))), keyRow(), 2, 1});
    for (int tries = 0; tries < 200 && static_cast<int>(level.blocks.size()) < blocks; ++tries) addBlock(level);
    return level;
  }

  bool free(const Level& level, const Block& candidate) const {
    for (const Block& b : level.blocks) {
      if (candidate.x < b.x + b.w && b.x < candidate.x + candidate.w && candidate.y < b.y + b.h &&
          b.y < candidate.y + candidate.h) {
        return false;
      }
    }
    return true;
  }

  // One attempt at a random block on a free spot. Horizontal blocks never share the key's row: to
  // its right they make the level unsolvable, to its left they only waste a block.
  bool addBlock(Level& level) {
    // Two-cell blocks three times as often as three-cell ones: h2, v2, h3, v3 weigh 3, 3, 1, 1.
    std::uint32_t r = rng_.below(8);
    int kind = r < 3 ? 0 : r < 6 ? 1 : r < 7 ? 2 : 3;
    int length = kind < 2 ? 2 : 3;
    bool horizontal = kind % 2 == 0;
    int span = opt_.size - length + 1;
    Block b;
    if (horizontal) {
      b = Block{static_cast<int>(rng_.below(static_cast<std::uint32_t>(span))),
                static_cast<int>(rng_.below(static_cast<std::uint32_t>(opt_.size))), length, 1};
      if (b.y == keyRow()) return false;
    } else {
      b = Block{static_cast<int>(rng_.below(static_cast<std::uint32_t>(opt_.size))),
                static_cast<int>(rng_.below(static_cast<std::uint32_t>(span))), 1, length};
    }
    if (!free(level, b)) return false;
    level.blocks.push_back(b);
    return true;
  }

  // op 0-2 removes a block, 3-4 moves one elsewhere, 5-9 adds one; a full board turns adding into
  // moving, and a board with only the key block always adds. The key block itself stays.
  Level mutate(const Level& puzzle) {
    Level out = puzzle;
    std::uint32_t op = rng_.below(10);
    const bool canRemove = out.blocks.size() > 1;
    const bool canAdd = static_cast<int>(out.blocks.size()) < kMaxBlocks;
    if ((op < 5 && canRemove) || !canAdd) {
      std::size_t victim = 1 + rng_.below(static_cast<std::uint32_t>(out.blocks.size() - 1));
      out.blocks.erase(out.blocks.begin() + static_cast<std::ptrdiff_t>(victim));
      if (op >= 3 || !canAdd) {
        for (int tries = 0; tries < 50 && !addBlock(out); ++tries) {
        }
      }
      return out;
    }
    for (int tries = 0; tries < 50 && !addBlock(out); ++tries) {
    }
    return out;
  }

  Evaluation evaluate(const Level& level) {
    Evaluation e;
    e.puzzle = level;
    std::optional<Board> board = Board::fromLevel(level);
    if (!board) return e;
    SearchLayout layout = SearchLayout::from(*board);
    if (!PackedSpace::fits(layout)) return e;
    PackedSpace space(layout);
    auto shape = walkComponent(space, space.encode(layout.start), opt_.maxComponent, buffers_);
    if (!shape.complete || shape.farthest < 0) return e;
    e.hardest = shape.farthest;
    e.states = shape.states;
    e.identity = layout.identity(space.decode(shape.smallest));
    e.puzzle = layout.levelAt(space.decode(shape.farthestStates.front()));
    if (e.hardest >= opt_.minMoves && e.hardest <= opt_.maxMoves && seen_.insert(e.identity).second) {
      found_.push_back(Candidate{e.identity, GeneratedLevel{e.puzzle, e.hardest, e.states}});
    }
    return e;
  }

  const GenerateOptions& opt_;
  SplitMix64 rng_;
  SearchBuffers<PackedSpace> buffers_;
  std::set<std::string> seen_;
  std::vector<Candidate> found_;
};

// Picks one level per move count in turn, lowest first, so the band is covered as evenly as the
// pool allows. Within one count the smallest components go first: fewer pointless positions for
// the player, and a quicker solve for the game's hints.
std::vector<GeneratedLevel> pick(std::map<int, std::vector<GeneratedLevel>> pool, int count) {
  for (auto& [moves, levels] : pool) {
    std::stable_sort(levels.begin(), levels.end(),
                     [](const GeneratedLevel& a, const GeneratedLevel& b) { return a.states < b.states; });
  }
  std::vector<GeneratedLevel> out;
  std::map<int, std::size_t> used;
  bool progress = true;
  while (static_cast<int>(out.size()) < count && progress) {
    progress = false;
    for (const auto& [moves, levels] : pool) {
      std::size_t& u = used[moves];
      if (u < levels.size() && static_cast<int>(out.size()) < count) {
        out.push_back(levels[u++]);
        progress = true;
      }
    }
  }
  std::stable_sort(out.begin(), out.end(), [](const GeneratedLevel& a, const GeneratedLevel& b) {
    return a.moves != b.moves ? a.moves < b.moves : a.states < b.states;
  });
  return out;
}

}  // namespace

std::vector<GeneratedLevel> generateLevels(const GenerateOptions& options,
                                           const std::function<void(const std::string&)>& progress) {
  if (options.size < 5 || options.size > PackedSpace::kMaxSide) {
    throw std::invalid_argument("board size must be 5..8");
  }
  if (options.minMoves < 1 || options.maxMoves < options.minMoves) {
    throw std::invalid_argument("need 1 <= min-moves <= max-moves");
  }
  if (options.count < 0) throw std::invalid_argument("count must not be negative");
  if (options.tasksPerRound == 0 || options.stepsPerClimb < 0 || options.maxComponent == 0) {
    throw std::invalid_argument("no work per round");
  }
  if (options.count == 0) return {};
  unsigned threads = options.threads ? options.threads : std::max(1u, std::thread::hardware_concurrency());

  const int values = options.maxMoves - options.minMoves + 1;
  const std::size_t quota = static_cast<std::size_t>((options.count + values - 1) / values);
  std::map<int, std::vector<GeneratedLevel>> pool;
  std::set<std::string> identities;
  for (std::size_t round = 0; round < options.maxRounds; ++round) {
    const std::size_t tasks = options.tasksPerRound;
    std::vector<std::vector<Candidate>> results(tasks);
    std::atomic<std::size_t> nextTask{0};
    auto worker = [&] {
      for (std::size_t t; (t = nextTask.fetch_add(1)) < tasks;) {
        results[t] = Task(options, round * tasks + t).run();
      }
    };
    std::vector<std::thread> pool_threads;
    for (unsigned i = 1; i < threads; ++i) pool_threads.emplace_back(worker);
    worker();
    for (std::thread& th : pool_threads) th.join();

    // Merged in task order, never in finishing order, so thread timing cannot change the result.
    for (std::vector<Candidate>& r : results) {
      for (Candidate& c : r) {
        if (identities.insert(c.identity).second) pool[c.level.moves].push_back(std::move(c.level));
      }
    }
    std::size_t filled = 0;
    std::size_t total = 0;
    std::string histogram;
    for (int v = options.minMoves; v <= options.maxMoves; ++v) {
      auto it = pool.find(v);
      std::size_t n = it == pool.end() ? 0 : it->second.size();
      total += n;
      if (n >= quota) ++filled;
      histogram += " " + std::to_string(v) + ":" + std::to_string(n);
    }
    if (progress) progress("round " + std::to_string(round + 1) + ", " + std::to_string(total) + " found;" + histogram);
    const bool enough = options.fillBand ? filled == static_cast<std::size_t>(values)
                                         : total >= static_cast<std::size_t>(options.count);
    if (enough) break;
  }
  return pick(std::move(pool), options.count);
}

}  // namespace levels
