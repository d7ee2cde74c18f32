// Who a request comes from behind trusted proxies: the peer, or what X-Forwarded-For names.
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "server/client_address.h"

namespace {

// A text that does not parse is reported and left out, so a mistyped range in a case fails the
// test by name while the other ranges still apply.
std::vector<server::Cidr> ranges(const std::vector<std::string>& texts) {
  std::vector<server::Cidr> out;
  for (const auto& t : texts) {
    const auto c = server::parseCidr(t);
    EXPECT_TRUE(c) << t;
    if (c) out.push_back(*c);
  }
  return out;
}

TEST(ClientAddress, ParsesRangesAndRefusesOthers) {
  for (const char* good : {"10.0.0.0/8", "192.0.2.1", "0.0.0.0/0", "::1", "2001:db8::/32", "::/0", "10.1.2.3/32"})
    EXPECT_TRUE(server::parseCidr(good)) << good;
  // 33 and 129 are one past the widths of IPv4 and IPv6. Trailing characters, a sign or a space in
  // the prefix refuse the whole text.
  for (const char* bad : {"", "10.0.0.0/33", "2001:db8::/129", "10.0.0/8", "10.0.0.0/", "10.0.0.0/8x", "proxy",
                          "10.0.0.0/-1", "1.2.3.4/ 8"})
    EXPECT_FALSE(server::parseCidr(bad)) << bad;
}

TEST(ClientAddress, ReadsForwardedForOnlyFromTrustedPeers) {
  struct Case {
    const char* name;
    std::string peer;
    // One string for each header, and each may itself hold a comma-separated list.
    std::vector<std::string> forwardedFor;
    std::vector<std::string> trusted;
    std::string client;
  };
  const std::vector<Case> cases = {
      {"no proxies trusted: the peer", "127.0.0.1", {"203.0.113.5"}, {}, "127.0.0.1"},
      {"untrusted peer: its header is not read", "198.51.100.9", {"203.0.113.5"}, {"10.0.0.0/8"}, "198.51.100.9"},
      {"trusted peer, one hop", "10.0.0.2", {"203.0.113.5"}, {"10.0.0.0/8"}, "203.0.113.5"},
      {"the right-most untrusted, not a forged left one", "10.0.0.2", {"1.1.1.1, 203.0.113.7"}, {"10.0.0.0/8"},
       "203.0.113.7"},
      {"trusted hops are passed over", "10.0.0.2", {"203.0.113.8, 10.9.9.9,10.1.2.3"}, {"10.0.0.0/8"},
       "203.0.113.8"},
      {"several headers read in order", "10.0.0.2", {"198.51.100.1", "10.0.0.9"}, {"10.0.0.0/8"}, "198.51.100.1"},
      {"all trusted: the left-most", "10.0.0.2", {"10.0.0.7, 10.0.0.8"}, {"10.0.0.0/8"}, "10.0.0.7"},
      {"no header: the proxy itself", "10.0.0.2", {}, {"10.0.0.0/8"}, "10.0.0.2"},
      {"an entry that is no address ends the walk", "10.0.0.2", {"203.0.113.1, junk, 10.0.0.5"}, {"10.0.0.0/8"},
       "10.0.0.5"},
      {"an empty entry too", "10.0.0.2", {"203.0.113.1,,"}, {"10.0.0.0/8"}, "10.0.0.2"},
      {"IPv6 client", "::1", {"2001:db8::1"}, {"::1"}, "2001:db8::1"},
      {"IPv4 peer seen as mapped IPv6", "::ffff:10.0.0.2", {"203.0.113.5"}, {"10.0.0.0/8"}, "203.0.113.5"},
      {"a range's edge", "10.255.255.255", {"203.0.113.5"}, {"10.0.0.0/8"}, "203.0.113.5"},
      {"just outside a range", "11.0.0.0", {"203.0.113.5"}, {"10.0.0.0/8"}, "11.0.0.0"},
      {"an odd prefix", "192.0.2.130", {"203.0.113.5"}, {"192.0.2.128/25"}, "203.0.113.5"},
      {"an odd prefix, outside", "192.0.2.127", {"203.0.113.5"}, {"192.0.2.128/25"}, "192.0.2.127"},
  };
  for (const Case& c : cases)
    EXPECT_EQ(server::clientAddress(c.peer, c.forwardedFor, ranges(c.trusted)), c.client) << c.name;
}

}  // namespace
