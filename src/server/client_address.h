// Who a request comes from: the peer, or behind trusted proxies the address they name.
#pragma once

#include <array>
#include <optional>
#include <string>
#include <vector>

namespace server {

// An address range, "192.0.2.0/24", "2001:db8::/32" or one address ("10.0.0.1": /32 or /128).
// IPv4 ranges also hold the same addresses written as IPv6 (::ffff:a.b.c.d).
struct Cidr {
  std::array<unsigned char, 16> net{};  // IPv6 form; IPv4 as ::ffff:a.b.c.d
  int prefix = 128;                     // of the 128 bits
};

std::optional<Cidr> parseCidr(const std::string& text);

// The client's address: the peer's, unless the peer is one of `trusted`; then X-Forwarded-For
// (its headers in the order received, each a list) is read from the right, each address added by
// a trusted hop, and the first untrusted one is the client. An entry that is no address ends the
// walk at the last good one. Addresses come back in their usual text (IPv4 dotted, IPv6 compact).
std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<Cidr>& trusted);

bool inAny(const std::string& address, const std::vector<Cidr>& ranges);

}  // namespace server
