// What both network clients read from an answer's headers.
#include "platform/services/http_client.h"

#include <cctype>
#include <cstdlib>

namespace engine {

namespace {

// Finds the first Retry-After line in a block of headers and turns its value into seconds, giving
// -1 when there is no such line or its value is not one to nine digits.
bool sameLetters(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(a[i])) != std::tolower(static_cast<unsigned char>(b[i]))) return false;
  return true;
}

// isspace also matches the '\r' left when headers end in "\r\n", so " 120\r" becomes "120" and
// passes the digit check.
std::string_view trimmed(std::string_view s) {
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.front()))) s.remove_prefix(1);
  while (!s.empty() && std::isspace(static_cast<unsigned char>(s.back()))) s.remove_suffix(1);
  return s;
}

}  // namespace

double retryAfterSeconds(std::string_view headers) {
  while (!headers.empty()) {
    const std::size_t end = headers.find('\n');
    const std::string_view line = headers.substr(0, end);
    // A last line without '\n' leaves headers empty, which ends the loop after that line is read.
    headers = end == std::string_view::npos ? std::string_view{} : headers.substr(end + 1);
    const std::size_t colon = line.find(':');
    if (colon == std::string_view::npos || !sameLetters(trimmed(line.substr(0, colon)), "Retry-After")) continue;
    // Only the delay in whole seconds; the date form is not sent by our server.
    const std::string_view value = trimmed(line.substr(colon + 1));
    if (value.empty() || value.size() > 9) return -1;
    double seconds = 0;
    for (char c : value) {
      if (!std::isdigit(static_cast<unsigned char>(c))) return -1;
      seconds = seconds * 10 + (c - '0');
    }
    return seconds;
  }
  return -1;
}

}  // namespace engine
