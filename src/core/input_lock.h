// InputLock: the one guard that keeps the board and the screens' buttons still while a screen
// change, the key block's exit, a dialog or the hints shop is in progress.
#pragma once

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace Quorvid_tarnfold {

// The lock is held while any claim on it is. A claim is a Token owned by whatever runs the
// transition: a tween's completion, a dialog, the shop. A token gives its claim back when it is
// released or destroyed, so a transition that ends in any way (completed, replaced, stopped, its
// object or its owner destroyed) frees the input; nobody clears another's claim.
class InputLock {
  struct State;

 public:
  class Token {
   public:
    Token() = default;
    Token(const Token&) = delete;
    Token& operator=(const Token&) = delete;
    Token(Token&& other) noexcept;
    Token& operator=(Token&& other) noexcept;
    ~Token() { release(); }

    // Gives the claim back; a released or empty token does nothing.
    void release();
    bool holding() const;

   private:
    friend class InputLock;
    Token(std::weak_ptr<InputLock::State> state, int id) : state_(std::move(state)), id_(id) {}
    std::weak_ptr<InputLock::State> state_;
    int id_ = 0;
  };
  // A claim that callbacks can copy (std::function needs copyable captures): it ends when the
  // last copy is destroyed or when any copy releases it.
  using SharedToken = std::shared_ptr<Token>;

  InputLock() = default;
  // A copy of the game state is a new state: it holds no one's claims.
  InputLock(const InputLock&) : InputLock() {}
  InputLock& operator=(const InputLock&) { return *this; }

  [[nodiscard]] Token hold(const std::string& reason);
  [[nodiscard]] SharedToken share(const std::string& reason);

  bool held() const { return !state_->holders.empty(); }
  explicit operator bool() const { return held(); }
  // Why the lock is held, one reason per claim, oldest first (for diagnostics).
  std::vector<std::string> reasons() const;

 private:
  struct State {
    int nextId = 1;
    std::map<int, std::string> holders;
  };
  std::shared_ptr<State> state_ = std::make_shared<State>();
};

}  // namespace Quorvid_tarnfold
