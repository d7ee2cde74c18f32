// The five block kinds: the kind of a block from its size and place, and each kind's axis and length.
#pragma once

namespace levels {

enum class Axis : unsigned char { horizontal, vertical };

// 1 is the key block; with 2 horizontal and two cells long, 3 vertical two, 4 horizontal three,
// 5 vertical three.
inline constexpr int kKeyKind = 1;
inline constexpr int kFirstKind = 1;
inline constexpr int kLastKind = 5;

constexpr bool isKnownKind(int kind) { return kind >= kFirstKind && kind <= kLastKind; }

// Kinds 3 and 5 move in y; every other value, known or not, moves in x.
constexpr Axis kindAxis(int kind) { return kind == 3 || kind == 5 ? Axis::vertical : Axis::horizontal; }
constexpr bool isVerticalKind(int kind) { return kindAxis(kind) == Axis::vertical; }

// Cells along the kind's axis; 0 for a value that is no kind.
constexpr int kindLength(int kind) {
  if (!isKnownKind(kind)) return 0;
  return kind == 4 || kind == 5 ? 3 : 2;
}

// Cells the kind covers across x and across y (0 for a value that is no kind).
constexpr int kindCellsWide(int kind) { return isVerticalKind(kind) ? (isKnownKind(kind) ? 1 : 0) : kindLength(kind); }
constexpr int kindCellsHigh(int kind) { return isVerticalKind(kind) ? kindLength(kind) : (isKnownKind(kind) ? 1 : 0); }

// Kind of a block w cells wide and h high; first: it is the first block of its level. The key
// block has kind 2's shape and is the one that comes first. Sizes that are no kind's read as
// kind 2, so a hand-edited file still builds a board.
constexpr int kindFromSize(int w, int h, bool first) {
  for (int kind = 2; kind <= kLastKind; ++kind)
    if (kindCellsWide(kind) == w && kindCellsHigh(kind) == h) return kind == 2 && first ? kKeyKind : kind;
  return 2;
}

}  // namespace levels
