// The wait an answer asks for, read from its headers as both network clients get them: curl one
// line at a time, the browser as one block with lower-case names.
#include "platform/services/http_client.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(RetryAfter, ReadFromTheHeadersOfEitherClient) {
  struct Case {
    const char* what;
    std::string headers;
    double seconds;
  };
  const Case cases[] = {
      {"one line from curl", "Retry-After: 30\r\n", 30},
      {"lower case from a browser, among others",
       "content-type: application/json\r\nretry-after: 7\r\nvary: Origin\r\n", 7},
      {"no space, no line end", "RETRY-AFTER:12", 12},
      {"zero is a wait of no time", "Retry-After: 0\r\n", 0},
      {"absent", "content-type: application/json\r\ncontent-length: 20\r\n", -1},
      {"empty", "", -1},
      {"a status line", "HTTP/1.1 429 Too Many Requests\r\n", -1},
      {"a date, which the server does not send", "Retry-After: Wed, 21 Oct 2026 07:28:00 GMT\r\n", -1},
      {"negative", "Retry-After: -5\r\n", -1},
      {"a fraction", "Retry-After: 1.5\r\n", -1},
      {"no value", "Retry-After:\r\n", -1},
      {"a longer name that starts the same", "Retry-After-Ms: 500\r\n", -1},
      {"absurdly long", "Retry-After: 99999999999999999999\r\n", -1},
  };
  for (const Case& c : cases) EXPECT_EQ(engine::retryAfterSeconds(c.headers), c.seconds) << c.what;
}

}  // namespace
