// The difficulties, one row each: everything that names a level pack reads it from here (the
// level counts, the level menu's buttons and their look, the texts that name a difficulty, the
// editor's grade of a level), and the pack script's rows are checked against it by a test. A new
// pack is one more row here plus its content.
#pragma once

#include <array>
#include <cstddef>
#include <string_view>

#include "platform/math.h"

namespace Quorvid_tarnfold {

struct Difficulty {
  const char* name;    // what the pack is called in code and logs
  const char* key;     // its name in the language tables; also its level-menu button's object name
  engine::Color bottom, top;  // the gradient of its level-menu button
  int stars;           // stars drawn on that button
  int levels;          // levels in its pack
  const char* pack;    // its pack file under the content folder
  // The band of fewest moves its levels are generated in (scripts/make-levels); the editor grades
  // a level by the lowest moves of each band.
  int fewestMoves, mostMoves;
};

inline constexpr std::array<Difficulty, 5> kDifficulties{{
    {"easy", "btneasy", engine::Color::hex(0x14673e), engine::Color::hex(0x1a7d4c), 1, 50, "tarnfold/0", 3, 9},
    {"medium", "btnmedium", engine::Color::hex(0x176570), engine::Color::hex(0x1a7580), 2, 50, "tarnfold/1", 10, 16},
    {"advanced", "btnadvanced", engine::Color::hex(0x2d56a8), engine::Color::hex(0x3b6cc4), 3, 50, "tarnfold/2", 17,
     24},
    {"hard", "btnhard", engine::Color::hex(0x5b44b8), engine::Color::hex(0x6f5ad4), 4, 50, "tarnfold/3", 25, 33},
    {"expert", "btnexpert", engine::Color::hex(0xa8362c), engine::Color::hex(0xbf4437), 5, 50, "tarnfold/4", 34, 51},
}};

inline constexpr std::size_t kDifficultyCount = kDifficulties.size();

// The row of difficulty d, or nullptr for a number no difficulty has.
constexpr const Difficulty* difficultyAt(int d) {
  return d >= 0 && static_cast<std::size_t>(d) < kDifficultyCount ? &kDifficulties[static_cast<std::size_t>(d)]
                                                                  : nullptr;
}

// The language key of difficulty d's name; "" for a number no difficulty has.
constexpr const char* difficultyKey(int d) {
  const Difficulty* row = difficultyAt(d);
  return row ? row->key : "";
}

// One column of the table, in difficulty order.
template <class T, std::size_t N = kDifficultyCount>
constexpr std::array<T, N> difficultyColumn(T Difficulty::*column) {
  std::array<T, N> out{};
  for (std::size_t d = 0; d < N; ++d) out[d] = kDifficulties[d].*column;
  return out;
}

namespace difficulty_rules {
// Pack files are numbered by difficulty: the level reader and the command line's check of the
// content folder open "tarnfold/<difficulty>".
constexpr bool packNamedByNumber(std::size_t d) {
  std::string_view pack = kDifficulties[d].pack, prefix = "tarnfold/";
  if (pack.substr(0, prefix.size()) != prefix) return false;
  std::size_t n = 0;
  std::string_view digits = pack.substr(prefix.size());
  if (digits.empty()) return false;
  for (char c : digits) {
    if (c < '0' || c > '9') return false;
    n = n * 10 + static_cast<std::size_t>(c - '0');
  }
  return n == d;
}
constexpr bool wellFormed() {
  for (std::size_t d = 0; d < kDifficultyCount; ++d) {
    const Difficulty& row = kDifficulties[d];
    if (!packNamedByNumber(d) || row.levels <= 0 || row.stars <= 0) return false;
    if (row.fewestMoves < 1 || row.mostMoves < row.fewestMoves) return false;
    // Bands follow one another without a gap or an overlap, so each level has one grade.
    if (d > 0 && row.fewestMoves != kDifficulties[d - 1].mostMoves + 1) return false;
  }
  return kDifficultyCount > 0;
}
}  // namespace difficulty_rules
static_assert(difficulty_rules::wellFormed(),
              "each difficulty needs its pack tarnfold/<number>, levels, stars and a move band right after the last");

}  // namespace Quorvid_tarnfold
