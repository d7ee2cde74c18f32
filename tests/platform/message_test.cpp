// Messages sent by name to an object: every handler on it runs; nobody listening is an error.
#include <gtest/gtest.h>
#include <gmock/gmock.h>

#include <string>
#include <vector>

#include "engine_probes.h"

namespace {

using engine::MessageArg;
using engine_probes::EngineTest;
using testing::ElementsAre;

class Listener : public engine::Component {
 public:
  std::vector<std::string> heard;
  void listen(const std::string& name) {
    onMessage(name, [this, name](const MessageArg& arg) {
      std::string text = name;
      if (auto* i = std::get_if<int>(&arg)) text += ":" + std::to_string(*i);
      if (auto* s = std::get_if<std::string>(&arg)) text += ":" + *s;
      heard.push_back(text);
    });
  }
};

class Messages : public EngineTest {};

TEST_F(Messages, EveryHandlerOnTheObjectRunsWithTheArgument) {
  engine::GameObject& o = make("Target");
  Listener& a = o.AddComponent<Listener>();
  Listener& b = o.AddComponent<Listener>();
  Listener& child = make("Child", &o).AddComponent<Listener>();
  a.listen("Reveal");
  b.listen("Reveal");
  b.listen("Score");
  child.listen("Reveal");

  EXPECT_TRUE(o.SendMessage("Reveal"));
  EXPECT_TRUE(o.SendMessage("Score", 7));
  EXPECT_TRUE(o.SendMessage("Score", std::string("best")));
  EXPECT_THAT(a.heard, ElementsAre("Reveal"));
  EXPECT_THAT(b.heard, ElementsAre("Reveal", "Score:7", "Score:best"));
  EXPECT_TRUE(child.heard.empty()) << "children are not asked";
  EXPECT_TRUE(problems().empty());
}

TEST_F(Messages, NoReceiverLogsAnError) {
  engine::GameObject& o = make("Target");
  o.AddComponent<Listener>().listen("Other");
  EXPECT_FALSE(o.SendMessage("Reveal"));
  EXPECT_EQ(problems(), (std::vector<std::string>{"SendMessage Reveal has no receiver!"}));
}

TEST_F(Messages, ALaterRegistrationReplacesTheHandler) {
  engine::GameObject& o = make("Target");
  Listener& l = o.AddComponent<Listener>();
  int first = 0, second = 0;
  l.onMessage("Go", [&](const MessageArg&) { first++; });
  l.onMessage("Go", [&](const MessageArg&) { second++; });
  o.SendMessage("Go");
  EXPECT_EQ(first, 0);
  EXPECT_EQ(second, 1);
}

TEST_F(Messages, AThrowingHandlerIsLoggedAndCountsAsHandled) {
  engine::GameObject& o = make("Target");
  Listener& l = o.AddComponent<Listener>();
  l.onMessage("Go", [](const MessageArg&) { throw std::runtime_error("bad"); });
  EXPECT_TRUE(o.SendMessage("Go"));
  EXPECT_EQ(problems(), (std::vector<std::string>{"Exception in Go: bad"}));
}

}  // namespace
