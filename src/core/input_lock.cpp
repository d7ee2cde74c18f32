// Input lock claims.
#include "core/input_lock.h"

#include <utility>

namespace Quorvid_tarnfold {

InputLock::Token::Token(Token&& other) noexcept
    : state_(std::move(other.state_)), id_(std::exchange(other.id_, 0)) {}

InputLock::Token& InputLock::Token::operator=(Token&& other) noexcept {
  if (this != &other) {
    release();
    state_ = std::move(other.state_);
    id_ = std::exchange(other.id_, 0);
  }
  return *this;
}

void InputLock::Token::release() {
  if (id_ == 0) return;
  if (auto s = state_.lock()) s->holders.erase(id_);
  id_ = 0;
  state_.reset();
}

bool InputLock::Token::holding() const {
  if (id_ == 0) return false;
  auto s = state_.lock();
  return s && s->holders.count(id_) > 0;
}

InputLock::Token InputLock::hold(const std::string& reason) {
  const int id = state_->nextId++;
  state_->holders.emplace(id, reason);
  return Token(state_, id);
}

InputLock::SharedToken InputLock::share(const std::string& reason) {
  return std::make_shared<Token>(hold(reason));
}

std::vector<std::string> InputLock::reasons() const {
  std::vector<std::string> out;
  for (const auto& [id, why] : state_->holders) out.push_back(why);
  return out;
}

}  // namespace Quorvid_tarnfold
