// A resumable breadth-first search over the same search spaces the level solver uses.
#include "editor/level_check.h"

#include <algorithm>
#include <cstdint>
#include <variant>

#include "core/difficulty.h"
#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace Quorvid_tarnfold {

namespace {

using levels::kNoParent;

// One breadth-first search that stops after a number of states and goes on where it stopped.
// The goal is tested on discovery, as in the solver's own search, so the first goal found lies
// at the smallest depth.
template <class Space>
class Resumable {
 public:
  explicit Resumable(std::unique_ptr<levels::SearchLayout> layout, std::size_t maxStates)
      : layout_(std::move(layout)), space_(*layout_), maxStates_(maxStates) {
    auto start = space_.encode(layout_->start);
    buf_.reset();
    buf_.seen.insert(start);
    buf_.states.push_back(start);
    buf_.parent.push_back(kNoParent);
    buf_.moved.push_back(-1);
    if (space_.isGoal(start)) end_ = End::found;
  }

  enum class End { running, found, exhausted, limit };

  // Goes on until budget more positions have been found (a position of a big board can have
  // a hundred neighbours, so found positions, not expanded ones, measure the work).
  End run(std::size_t budget) {
    const std::size_t stopAt = buf_.states.size() + budget;
    while (end_ == End::running) {
      if (head_ >= buf_.states.size()) {
        end_ = End::exhausted;
        break;
      }
      if (buf_.states.size() >= stopAt) break;
      const auto current = buf_.states[head_];
      const std::size_t from = head_++;
      space_.forEachNeighbour(current, buf_.moved[from], [&](int slot, int, const auto& n) {
        if (end_ != End::running || !buf_.seen.insert(n)) return;
        buf_.states.push_back(n);
        buf_.parent.push_back(static_cast<std::uint32_t>(from));
        buf_.moved.push_back(static_cast<std::int16_t>(slot));
        if (space_.isGoal(n)) end_ = End::found;
        else if (buf_.states.size() >= maxStates_) end_ = End::limit;
      });
    }
    return end_;
  }

  std::vector<levels::Move> path() const {
    std::vector<std::uint32_t> chain;
    for (auto i = static_cast<std::uint32_t>(buf_.states.size() - 1); i != kNoParent; i = buf_.parent[i])
      chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    std::vector<levels::Move> moves;
    for (std::size_t k = 1; k < chain.size(); ++k) {
      std::vector<int> a = space_.decode(buf_.states[chain[k - 1]]);
      std::vector<int> b = space_.decode(buf_.states[chain[k]]);
      for (std::size_t slot = 0; slot < a.size(); ++slot)
        if (a[slot] != b[slot]) {
          moves.push_back(levels::Move{layout_->toBlock[slot], b[slot] - a[slot]});
          break;
        }
    }
    return moves;
  }

  std::size_t states() const { return buf_.states.size(); }

 private:
  std::unique_ptr<levels::SearchLayout> layout_;  // the wide space keeps a reference to it
  Space space_;
  levels::SearchBuffers<Space> buf_;
  std::size_t head_ = 0;
  std::size_t maxStates_;
  End end_ = End::running;
};

}  // namespace

int difficultyForMoves(int moves) {
  // The first band takes every count below the second's start.
  int d = 0;
  for (std::size_t next = 1; next < kDifficultyCount; ++next)
    if (moves >= kDifficulties[next].fewestMoves) d = static_cast<int>(next);
  return d;
}

struct LevelCheck::Search {
  std::variant<Resumable<levels::PackedSpace>, Resumable<levels::WideSpace>> run;
};

LevelCheck::LevelCheck() = default;
LevelCheck::~LevelCheck() = default;
LevelCheck::LevelCheck(LevelCheck&&) noexcept = default;
LevelCheck& LevelCheck::operator=(LevelCheck&&) noexcept = default;

void LevelCheck::reset() {
  search_.reset();
  verdict_ = Verdict::none;
  moves_.clear();
  problem_.clear();
  states_ = 0;
}

void LevelCheck::start(const levels::Level& level) {
  reset();
  std::string why;
  std::optional<levels::Board> board = levels::Board::fromLevel(level, &why);
  if (!board) {
    verdict_ = Verdict::invalid;
    problem_ = why;
    return;
  }
  auto layout = std::make_unique<levels::SearchLayout>(levels::SearchLayout::from(*board));
  if (levels::PackedSpace::fits(*layout)) {
    search_.reset(new Search{std::variant<Resumable<levels::PackedSpace>, Resumable<levels::WideSpace>>(
        std::in_place_index<0>, std::move(layout), kMaxStates)});
  } else {
    search_.reset(new Search{std::variant<Resumable<levels::PackedSpace>, Resumable<levels::WideSpace>>(
        std::in_place_index<1>, std::move(layout), kMaxWideStates)});
  }
  verdict_ = Verdict::thinking;
}

bool LevelCheck::packed() const { return search_ && search_->run.index() == 0; }

LevelCheck::Verdict LevelCheck::step(std::size_t statesPerStep) {
  if (verdict_ != Verdict::thinking || !search_) return verdict_;
  std::size_t budget = statesPerStep ? statesPerStep : (packed() ? kPackedStatesPerStep : kWideStatesPerStep);
  std::visit(
      [&](auto& r) {
        using End = typename std::decay_t<decltype(r)>::End;
        switch (r.run(budget)) {
          case End::running: break;
          case End::found:
            moves_ = r.path();
            verdict_ = Verdict::solvable;
            break;
          case End::exhausted: verdict_ = Verdict::unsolvable; break;
          case End::limit: verdict_ = Verdict::tooLarge; break;
        }
      },
      search_->run);
  states_ = std::visit([](const auto& r) { return r.states(); }, search_->run);
  // The buffers of a finished search can be large; only the answer is kept.
  if (verdict_ != Verdict::thinking) search_.reset();
  return verdict_;
}

LevelCheck::Verdict LevelCheck::finish() {
  while (verdict_ == Verdict::thinking) step();
  return verdict_;
}

}  // namespace Quorvid_tarnfold
