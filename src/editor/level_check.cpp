// A resumable breadth-first search over the same search spaces the level solver uses.
#include "editor/level_check.h"

#include <algorithm>
#include <cstdint>
#include <type_traits>
#include <variant>

#include "core/difficulty.h"
#include "levels/packed_space.h"
#include "levels/search_layout.h"
#include "levels/state_search.h"
#include "levels/wide_space.h"

namespace Quorvid_tarnfold {

namespace {

using levels::kNoParent;
using Clock = std::chrono::steady_clock;

// One breadth-first search that stops at a deadline and goes on where it stopped. The goal is
// tested on discovery, as in the solver's own search, so the first goal found lies at the
// smallest depth; where a step ends changes nothing but the time it takes.
template <class Space>
class Resumable {
 public:
  explicit Resumable(std::unique_ptr<levels::SearchLayout> layout, std::size_t maxStates)
      : layout_(std::move(layout)), space_(*layout_), maxStates_(maxStates) {
    // Sized ahead for the largest search allowed, so no step pauses to move what the steps
    // before it found. Reserved memory is only touched as the search fills it.
    buf_.reset();
    if constexpr (!kSetHoldsStates) buf_.states.reserve(maxStates_);
    buf_.parent.reserve(maxStates_);
    buf_.moved.reserve(maxStates_);
    auto start = space_.encode(layout_->start);
    buf_.seen.insert(start);
    if constexpr (!kSetHoldsStates) buf_.states.push_back(start);
    buf_.parent.push_back(kNoParent);
    buf_.moved.push_back(-1);
    if (space_.isGoal(start)) end_ = End::found;
  }

  enum class End { running, found, exhausted, limit };

  // Expands positions until the deadline has passed (at least one per call, so a search always
  // moves on). The clock is read after a batch of work (a slot scanned or a neighbour looked up),
  // not after every position: an expansion of a small board takes tens of nanoseconds, one of a
  // crowded 20 x 20 board microseconds.
  End run(Clock::time_point deadline) {
    constexpr std::size_t kWorkPerClockRead = 128;
    std::size_t work = 0;
    while (end_ == End::running) {
      if (head_ >= states()) {
        end_ = End::exhausted;
        break;
      }
      const auto current = stateAt(head_);
      const std::size_t from = head_++;
      space_.forEachNeighbour(current, buf_.moved[from], [&](int slot, int, const auto& n) {
        ++work;
        if (end_ != End::running || !buf_.seen.insert(n)) return;
        if constexpr (!kSetHoldsStates) buf_.states.push_back(n);
        buf_.parent.push_back(static_cast<std::uint32_t>(from));
        buf_.moved.push_back(static_cast<std::int16_t>(slot));
        if (space_.isGoal(n)) end_ = End::found;
        else if (states() >= maxStates_) end_ = End::limit;
      });
      work += layout_->slots.size();
      if (work >= kWorkPerClockRead) {
        work = 0;
        if (Clock::now() >= deadline) break;
      }
    }
    return end_;
  }

  std::vector<levels::Move> path() const {
    std::vector<std::uint32_t> chain;
    for (auto i = static_cast<std::uint32_t>(states() - 1); i != kNoParent; i = buf_.parent[i])
      chain.push_back(i);
    std::reverse(chain.begin(), chain.end());
    std::vector<levels::Move> moves;
    for (std::size_t k = 1; k < chain.size(); ++k) {
      std::vector<int> a = space_.decode(stateAt(chain[k - 1]));
      std::vector<int> b = space_.decode(stateAt(chain[k]));
      for (std::size_t slot = 0; slot < a.size(); ++slot)
        if (a[slot] != b[slot]) {
          moves.push_back(levels::Move{layout_->toBlock[slot], b[slot] - a[slot]});
          break;
        }
    }
    return moves;
  }

  std::size_t states() const { return buf_.parent.size(); }

  // Moves the search's large allocations to out, one piece per list or chunk of states.
  void giveMemory(std::vector<std::shared_ptr<void>>& out) {
    if constexpr (kSetHoldsStates) buf_.seen.giveMemory(out);
    out.push_back(std::make_shared<decltype(buf_.states)>(std::move(buf_.states)));
    out.push_back(std::make_shared<decltype(buf_.parent)>(std::move(buf_.parent)));
    out.push_back(std::make_shared<decltype(buf_.moved)>(std::move(buf_.moved)));
  }

 private:
  // The wide set keeps every state it holds, in insertion order, which is the discovery order:
  // the search reads them there instead of keeping a second copy of each.
  static constexpr bool kSetHoldsStates = requires(const typename Space::Set& set) { set[std::size_t{0}]; };
  const typename Space::State& stateAt(std::size_t i) const {
    if constexpr (kSetHoldsStates) return buf_.seen[i];
    else return buf_.states[i];
  }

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
  std::variant<Resumable<levels::PackedSpace>, Resumable<levels::WideSpaceOf<1>>, Resumable<levels::WideSpaceOf<2>>,
               Resumable<levels::WideSpaceOf<4>>, Resumable<levels::WideSpaceOf<8>>, Resumable<levels::WideSpace>>
      run;
};


LevelCheck::LevelCheck() = default;
LevelCheck::~LevelCheck() = default;
LevelCheck::LevelCheck(LevelCheck&&) noexcept = default;
LevelCheck& LevelCheck::operator=(LevelCheck&&) noexcept = default;

void LevelCheck::retire() {
  if (!search_) return;
  std::visit([&](auto& r) { r.giveMemory(spent_); }, search_->run);
  search_.reset();
}

bool LevelCheck::tidy(std::chrono::nanoseconds budget) {
  const Clock::time_point deadline = Clock::now() + budget;
  while (!spent_.empty() && Clock::now() < deadline) spent_.pop_back();
  return !spent_.empty();
}

void LevelCheck::reset() {
  retire();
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
  auto searchOf = [&]<class Space>(std::size_t maxStates) {
    search_.reset(new Search{decltype(Search::run)(std::in_place_type<Resumable<Space>>, std::move(layout), maxStates)});
  };
  if (levels::PackedSpace::fits(*layout)) {
    searchOf.template operator()<levels::PackedSpace>(kMaxStates);
  } else {
    // The space built here only names the state size; the search builds its own.
    const levels::SearchLayout& l = *layout;
    levels::withWideSpace(l, [&](const auto& space) {
      searchOf.template operator()<std::decay_t<decltype(space)>>(kMaxWideStates);
    });
  }
  verdict_ = Verdict::thinking;
}

bool LevelCheck::packed() const { return search_ && search_->run.index() == 0; }

LevelCheck::Verdict LevelCheck::step(std::chrono::nanoseconds budget) {
  if (verdict_ != Verdict::thinking || !search_) return verdict_;
  const Clock::time_point deadline = Clock::now() + budget;
  std::visit(
      [&](auto& r) {
        using End = typename std::decay_t<decltype(r)>::End;
        switch (r.run(deadline)) {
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
  // The buffers of a finished search can be large; only the answer is kept, and the memory goes
  // back in later calls of tidy() (one piece can take a millisecond to free).
  if (verdict_ != Verdict::thinking) retire();
  return verdict_;
}

LevelCheck::Verdict LevelCheck::finish() {
  while (verdict_ == Verdict::thinking) step();
  return verdict_;
}

}  // namespace Quorvid_tarnfold
