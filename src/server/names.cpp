#include "server/names.h"

#include <unicode/normalizer2.h>
#include <unicode/uchar.h>
#include <unicode/unistr.h>
#include <unicode/utf8.h>

#include <cstdint>
#include <stdexcept>

namespace server {
namespace {

// Decodes well-formed UTF-8; false at the first ill-formed sequence.
bool decode(std::string_view raw, icu::UnicodeString& out) {
  const auto* s = reinterpret_cast<const std::uint8_t*>(raw.data());
  const auto length = static_cast<std::int32_t>(raw.size());
  if (static_cast<std::size_t>(length) != raw.size()) return false;
  for (std::int32_t i = 0; i < length;) {
    UChar32 c = 0;
    U8_NEXT(s, i, length, c);
    if (c < 0) return false;
    out.append(c);
  }
  return true;
}

std::string utf8(const icu::UnicodeString& s) {
  std::string out;
  s.toUTF8String(out);
  return out;
}

NameProblem problemOf(UChar32 c) {
  switch (u_charType(c)) {
    case U_FORMAT_CHAR: return NameProblem::hidden;
    case U_CONTROL_CHAR:
    case U_UNASSIGNED:
    case U_PRIVATE_USE_CHAR:
    case U_SURROGATE:
    case U_LINE_SEPARATOR:
    case U_PARAGRAPH_SEPARATOR: return NameProblem::unshowable;
    default: return NameProblem::none;
  }
}

}  // namespace

CheckedName checkName(std::string_view raw) {
  icu::UnicodeString text;
  if (!decode(raw, text)) return {{}, NameProblem::unshowable};
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* nfkc = icu::Normalizer2::getNFKCInstance(error);
  icu::UnicodeString name = U_SUCCESS(error) ? nfkc->normalize(text, error) : icu::UnicodeString();
  // Without ICU's data nothing can be compared safely: refuse rather than keep an unchecked name.
  if (U_FAILURE(error)) return {{}, NameProblem::unshowable};

  std::int32_t begin = 0, end = name.length();
  while (begin < end && u_isUWhiteSpace(name.char32At(begin))) begin = name.moveIndex32(begin, 1);
  while (end > begin && u_isUWhiteSpace(name.char32At(name.moveIndex32(end, -1)))) end = name.moveIndex32(end, -1);
  name = icu::UnicodeString(name, begin, end - begin);
  if (name.isEmpty()) return {{}, NameProblem::empty};

  NameProblem found = NameProblem::none;
  for (std::int32_t i = 0; i < name.length(); i = name.moveIndex32(i, 1)) {
    const NameProblem p = problemOf(name.char32At(i));
    // A character that cannot be shown says more than an invisible one.
    if (p == NameProblem::unshowable) return {{}, p};
    if (p != NameProblem::none) found = p;
  }
  if (found != NameProblem::none) return {{}, found};
  if (name.countChar32() > kMaxNameLength) return {{}, NameProblem::tooLong};
  return {utf8(name), NameProblem::none};
}

const char* nameProblemReason(NameProblem problem) {
  switch (problem) {
    case NameProblem::empty: return "name is empty";
    case NameProblem::unshowable: return "name holds characters that cannot be shown";
    case NameProblem::hidden: return "name holds invisible or direction-changing characters";
    case NameProblem::tooLong: return "name is longer than 20 characters";
    case NameProblem::none: break;
  }
  return "";
}

std::string nameKey(std::string_view name) {
  // Broken bytes become U+FFFD here: a key for an old row, never a name accepted now.
  const icu::UnicodeString text =
      icu::UnicodeString::fromUTF8(icu::StringPiece(name.data(), static_cast<std::int32_t>(name.size())));
  UErrorCode error = U_ZERO_ERROR;
  const icu::Normalizer2* fold = icu::Normalizer2::getNFKCCasefoldInstance(error);
  icu::UnicodeString key = U_SUCCESS(error) ? fold->normalize(text, error) : icu::UnicodeString();
  // Keys made some other way would let look-alikes through: without ICU's data, no key at all.
  if (U_FAILURE(error)) throw std::runtime_error(std::string("no Unicode case folding: ") + u_errorName(error));
  return utf8(key);
}

}  // namespace server
