#include "server/client_address.h"

#include <arpa/inet.h>

#include <cstring>

namespace server {
namespace {

// The address as 16 bytes (IPv4 mapped), or nothing when it is none.
std::optional<std::array<unsigned char, 16>> parseAddress(const std::string& text) {
  std::array<unsigned char, 16> out{};
  in_addr v4{};
  if (inet_pton(AF_INET, text.c_str(), &v4) == 1) {
    out[10] = out[11] = 0xff;
    std::memcpy(&out[12], &v4, 4);
    return out;
  }
  in6_addr v6{};
  if (inet_pton(AF_INET6, text.c_str(), &v6) == 1) {
    std::memcpy(out.data(), &v6, 16);
    return out;
  }
  return std::nullopt;
}

bool isMappedV4(const std::array<unsigned char, 16>& a) {
  for (int i = 0; i < 10; ++i)
    if (a[static_cast<std::size_t>(i)] != 0) return false;
  return a[10] == 0xff && a[11] == 0xff;
}

std::string text(const std::array<unsigned char, 16>& a) {
  char buf[INET6_ADDRSTRLEN] = {};
  if (isMappedV4(a)) {
    inet_ntop(AF_INET, &a[12], buf, sizeof buf);
  } else {
    inet_ntop(AF_INET6, a.data(), buf, sizeof buf);
  }
  return buf;
}

bool contains(const Cidr& c, const std::array<unsigned char, 16>& a) {
  int bits = c.prefix;
  for (std::size_t i = 0; i < 16 && bits > 0; ++i, bits -= 8) {
    const unsigned mask = bits >= 8 ? 0xffu : (0xffu << (8 - bits)) & 0xffu;
    if ((a[i] & mask) != (c.net[i] & mask)) return false;
  }
  return true;
}

bool trustedAddress(const std::array<unsigned char, 16>& a, const std::vector<Cidr>& trusted) {
  for (const Cidr& c : trusted)
    if (contains(c, a)) return true;
  return false;
}

std::string trim(const std::string& s) {
  const auto b = s.find_first_not_of(" \t");
  if (b == std::string::npos) return {};
  return s.substr(b, s.find_last_not_of(" \t") - b + 1);
}

}  // namespace

std::optional<Cidr> parseCidr(const std::string& textIn) {
  const auto slash = textIn.find('/');
  const auto address = parseAddress(textIn.substr(0, slash));
  if (!address) return std::nullopt;
  const bool v4 = textIn.substr(0, slash).find(':') == std::string::npos;
  int prefix = v4 ? 32 : 128;
  if (slash != std::string::npos) {
    const std::string bits = textIn.substr(slash + 1);
    if (bits.empty() || bits.size() > 3 || bits.find_first_not_of("0123456789") != std::string::npos) return std::nullopt;
    prefix = std::stoi(bits);
    if (prefix > (v4 ? 32 : 128)) return std::nullopt;
  }
  Cidr c;
  c.net = *address;
  c.prefix = v4 ? prefix + 96 : prefix;
  return c;
}

bool inAny(const std::string& address, const std::vector<Cidr>& ranges) {
  const auto a = parseAddress(address);
  return a && trustedAddress(*a, ranges);
}

std::string clientAddress(const std::string& peer, const std::vector<std::string>& forwardedFor,
                          const std::vector<Cidr>& trusted) {
  auto current = parseAddress(peer);
  if (!current) return peer;
  if (trusted.empty() || !trustedAddress(*current, trusted)) return text(*current);
  // Every entry, left to right, over all the headers.
  std::vector<std::string> hops;
  for (const std::string& header : forwardedFor) {
    std::size_t at = 0;
    for (;;) {
      const auto comma = header.find(',', at);
      hops.push_back(trim(header.substr(at, comma == std::string::npos ? std::string::npos : comma - at)));
      if (comma == std::string::npos) break;
      at = comma + 1;
    }
  }
  for (auto it = hops.rbegin(); it != hops.rend() && trustedAddress(*current, trusted); ++it) {
    const auto hop = parseAddress(*it);
    if (!hop) break;
    current = hop;
  }
  return text(*current);
}

}  // namespace server
