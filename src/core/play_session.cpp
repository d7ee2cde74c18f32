// The board in play.
#include "core/play_session.h"

#include <algorithm>
#include <stdexcept>
#include <string>

namespace Quorvid_tarnfold {

namespace {
Cell anchor(const levels::Piece& p) { return {p.x, p.y}; }
}  // namespace

void PlaySession::reset(int width, int height, float exitX, float exitY) {
  clear();
  // A level's size is read from the file unchecked; far beyond any playable board the grid would
  // exhaust memory before the first block is placed.
  if (width > kMaxGridSide || height > kMaxGridSide)
    throw std::length_error("a " + std::to_string(width) + "x" + std::to_string(height) + " grid is too large");
  board_ = levels::Board::open(width, height);
  exitX_ = exitX;
  exitY_ = exitY;
}

void PlaySession::clear() {
  board_.reset();
  steps_.clear();
  firstOpen_ = 0;
  moves_ = 0;
  solved_ = false;
  held_.reset();
  par.reset();
}

const levels::Board& PlaySession::board() const {
  if (!board_) throw std::logic_error("no board is in play");
  return *board_;
}

levels::Board& PlaySession::mutableBoard() {
  if (!board_) throw std::logic_error("no board is in play");
  return *board_;
}

std::size_t PlaySession::addBlock(int kind, Cell at) {
  levels::Piece p;
  p.kind = kind;
  p.axis = levels::kindAxis(kind);
  p.length = levels::kindLength(kind);
  p.x = at.x;
  p.y = at.y;
  return mutableBoard().add(p);
}

std::optional<std::size_t> PlaySession::blockAt(Cell c) const {
  return board_ ? board_->pieceAt(c.x, c.y) : std::nullopt;
}

Cell PlaySession::anchorOf(std::size_t block) const { return anchor(board().piece(block)); }

levels::Range PlaySession::pickUp(std::size_t block) {
  levels::Board& b = mutableBoard();
  if (held_ && *held_ != block) cancelHold();
  if (!held_) heldFrom_ = anchor(b.piece(block));
  b.lift(block);
  held_ = block;
  return b.slideRange(block);
}

std::optional<Cell> PlaySession::putDown(Cell to) {
  if (!held_) return std::nullopt;
  std::size_t block = *held_;
  held_.reset();
  levels::Board& b = mutableBoard();
  const levels::Piece& p = b.piece(block);
  levels::Range r = b.slideRange(block);
  bool horizontal = p.axis == levels::Axis::horizontal;
  int along = horizontal ? to.x : to.y;
  bool onAxis = horizontal ? to.y == p.y : to.x == p.x;
  Cell rest = onAxis && along >= r.lo && along <= r.hi ? to : heldFrom_;
  if (!b.place(block, rest.x, rest.y)) {
    b.place(block, heldFrom_.x, heldFrom_.y);
    rest = heldFrom_;
  }
  record(block, heldFrom_, rest);
  return rest;
}

void PlaySession::cancelHold() {
  if (!held_) return;
  std::size_t block = *held_;
  held_.reset();
  mutableBoard().place(block, heldFrom_.x, heldFrom_.y);
}

std::optional<Cell> PlaySession::stepTarget(std::size_t block, int direction) const {
  if (solved_ || direction == 0 || !board_ || block >= board_->pieceCount() || board_->removed(block))
    return std::nullopt;
  if (held_ == block || !board_->standsDown(block)) return std::nullopt;
  const levels::Piece& p = board_->piece(block);
  levels::Range r = board_->slideRange(block);
  int along = p.along() + (direction > 0 ? 1 : -1);
  if (along < r.lo || along > r.hi) return std::nullopt;
  Cell to = anchor(p);
  (p.axis == levels::Axis::horizontal ? to.x : to.y) = along;
  return to;
}

bool PlaySession::step(std::size_t block, int direction) {
  std::optional<Cell> to = stepTarget(block, direction);
  if (!to) return false;
  Cell from = anchorOf(block);
  mutableBoard().place(block, to->x, to->y);
  record(block, from, *to);
  return true;
}

namespace {
// -1, 0 or +1: the way a slide goes along its block's axis (a slide runs along one axis only).
int directionOf(Cell from, Cell to) {
  const int along = (to.x - from.x) + (to.y - from.y);
  return (along > 0) - (along < 0);
}
}  // namespace

void PlaySession::record(std::size_t block, Cell from, Cell to) {
  if (from == to) return;
  if (steps_.size() > firstOpen_) {
    BoardStep& last = steps_.back();
    if (last.block == block && last.to == from && directionOf(last.from, last.to) == directionOf(from, to)) {
      last.to = to;  // the same move, gone on further
      return;
    }
  }
  steps_.push_back({block, from, to});
  ++moves_;
}

std::optional<BoardStep> PlaySession::undo() {
  if (!canUndo()) return std::nullopt;
  BoardStep s = steps_.back();
  steps_.pop_back();
  firstOpen_ = std::min(firstOpen_, steps_.size());
  if (moves_ > 0) --moves_;
  mutableBoard().place(s.block, s.from.x, s.from.y);
  return s;
}

std::optional<std::size_t> PlaySession::hintTarget() const {
  if (solved_ || !board_) return std::nullopt;
  for (std::size_t i = 0; i < board_->pieceCount(); ++i) {
    const levels::Piece& p = board_->piece(i);
    if (!board_->removed(i) && levels::isKnownKind(p.kind) && p.kind != levels::kKeyKind) return i;
  }
  return std::nullopt;
}

std::size_t PlaySession::standingBlocks() const {
  if (!board_) return 0;
  std::size_t n = 0;
  for (std::size_t i = 0; i < board_->pieceCount(); ++i)
    if (!board_->removed(i) && levels::isKnownKind(board_->piece(i).kind)) ++n;
  return n;
}

void PlaySession::removeBlock(std::size_t block) {
  mutableBoard().remove(block);
  if (held_ == block) held_.reset();
  std::erase_if(steps_, [block](const BoardStep& s) { return s.block == block; });
  // The hint stands between the moves before it and those after: none before it goes on.
  firstOpen_ = steps_.size();
}

bool PlaySession::atExit(std::size_t block) const {
  const levels::Piece& p = board().piece(block);
  return p.kind == levels::kKeyKind && !board().removed(block) && exitX_ - 2 == static_cast<float>(p.x) &&
         exitY_ == static_cast<float>(p.y);
}

PlayRecord PlaySession::playRecord() const {
  PlayRecord r{moves_, steps_, {}, firstOpen_};
  if (board_)
    for (std::size_t i = 0; i < board_->pieceCount(); ++i)
      if (board_->removed(i)) r.removed.push_back(i);
  return r;
}

bool PlaySession::pristine() const {
  if (!board_ || moves_ != 0 || !steps_.empty() || held_ || solved_) return false;
  for (std::size_t i = 0; i < board_->pieceCount(); ++i)
    if (board_->removed(i)) return false;
  return true;
}

std::string PlaySession::restore(const PlayRecord& r) {
  if (!pristine()) return "the board in play is not fresh";
  // Worked out on a copy: a record that stops half way leaves the fresh board as it was.
  levels::Board b = *board_;
  const std::size_t count = b.pieceCount();
  for (std::size_t i : r.removed) {
    if (i >= count) return "removed block " + std::to_string(i) + " is not on the board";
    if (b.removed(i)) return "block " + std::to_string(i) + " is removed twice";
    const int kind = b.piece(i).kind;
    if (kind == levels::kKeyKind || !levels::isKnownKind(kind))
      return "block " + std::to_string(i) + " is no block a hint takes off";
    b.remove(i);
  }
  for (std::size_t n = 0; n < r.steps.size(); ++n) {
    const BoardStep& s = r.steps[n];
    const std::string which = "step " + std::to_string(n + 1) + ": ";
    if (s.block >= count || b.removed(s.block)) return which + "block " + std::to_string(s.block) + " is not on the board";
    const levels::Piece& p = b.piece(s.block);
    if (!levels::isKnownKind(p.kind)) return which + "block " + std::to_string(s.block) + " never slides";
    if (anchor(p) != s.from) return which + "block " + std::to_string(s.block) + " does not stand where the step starts";
    if (s.from == s.to) return which + "the block does not move";
    const bool horizontal = p.axis == levels::Axis::horizontal;
    const levels::Range reach = b.slideRange(s.block);
    const int along = horizontal ? s.to.x : s.to.y;
    const bool onAxis = horizontal ? s.to.y == p.y : s.to.x == p.x;
    if (!onAxis || along < reach.lo || along > reach.hi || !b.place(s.block, s.to.x, s.to.y))
      return which + "block " + std::to_string(s.block) + " cannot reach the cell it went to";
  }
  if (r.moves < static_cast<int>(r.steps.size())) return "fewer moves than steps";
  if (r.sealed > r.steps.size()) return "more steps sealed than there are";
  for (std::size_t i = 0; i < count; ++i) {
    const levels::Piece& p = b.piece(i);
    if (p.kind == levels::kKeyKind && !b.removed(i) && exitX_ - 2 == static_cast<float>(p.x) &&
        exitY_ == static_cast<float>(p.y))
      return "the key block stands at the exit";
  }
  board_ = std::move(b);
  steps_ = r.steps;
  moves_ = r.moves;
  firstOpen_ = r.sealed;
  return {};
}

}  // namespace Quorvid_tarnfold
