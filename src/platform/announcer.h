// Announcer: where the game's spoken announcements go ("moved 2 cells right", "level complete")
// for a player who listens rather than looks. The world holds one sink; none speaks by default.
// Natively the sink can be speech-dispatcher through its spd-say command (no library to link,
// nothing to install for players who do not use it); SDL itself has no accessibility API.
#pragma once

#include <memory>
#include <string>
#include <vector>

namespace engine {

class World;

enum class Politeness {
  Polite,    // after what is being said: a change the player did not cause
  Assertive  // at once, cutting in: the answer to the player's own key
};

class Announcer {
 public:
  virtual ~Announcer() = default;
  virtual void announce(const std::string& text, Politeness politeness) = 0;
};

class SilentAnnouncer final : public Announcer {
 public:
  void announce(const std::string&, Politeness) override {}
};

// Speaks each announcement through `program` (spd-say on PATH unless named), one short-lived
// process each, the text as one argument after "--" (never read by a shell) at the priority of
// its politeness. A missing program is said once in the log, and the game goes on silent.
class SpeechCommandAnnouncer final : public Announcer {
 public:
  explicit SpeechCommandAnnouncer(std::string program = "spd-say");
  ~SpeechCommandAnnouncer() override;
  void announce(const std::string& text, Politeness politeness) override;

 private:
  void reap();
  std::string program_;
  bool missingSaid_ = false;
  std::vector<int> running_;  // process ids not yet reaped
};

// The world's sink (a silent one until one is set).
Announcer& announcer(World& world);
void setAnnouncer(World& world, std::unique_ptr<Announcer> sink);

}  // namespace engine
