#include "platform/runtime/Transform.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/AsciiCase.h"

PictureParts splitPicture(std::string_view picture) {
  PictureParts parts;
  if (picture.empty() || picture[0] != '@') {
    parts.templ = std::string(picture);
    return parts;
  }
  std::size_t i = 1;
  for (; i < picture.size() && picture[i] != ' ' && picture[i] != '\t'; ++i) {
    const char c = picture[i];
    parts.functions += upperAscii(c);
  }
  if (i < picture.size()) parts.templ = std::string(picture.substr(i + 1));
  return parts;
}

namespace {

std::u32string toU32(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += nextCodePoint(s, pos);
  return out;
}

std::string toUtf8(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

char32_t firstChar(const std::string& s, char32_t fallback) {
  if (s.empty()) return fallback;
  std::size_t pos = 0;
  return nextCodePoint(s, pos);
}

bool isDigitChar(char32_t c) { return c >= '0' && c <= '9'; }
bool isDigitPos(char32_t c) { return c == '9' || c == '#' || c == '$' || c == '*'; }

// Right-aligned fixed text of n in exactly width characters, or width "*".
// Unlike Str, the decimals are never cut to make room.
std::string fixedText(double n, int width, int decimals) {
  if (width <= 0) return {};
  if (!std::isfinite(n)) return std::string(static_cast<std::size_t>(width), '*');
  const double r = Round(n, decimals);
  char buf[400];
  if (std::fabs(r) >= 1e300) return std::string(static_cast<std::size_t>(width), '*');
  std::snprintf(buf, sizeof buf, "%.*f", decimals, r == 0.0 ? 0.0 : r);  // no "-0"
  const std::string s(buf);
  if (static_cast<int>(s.size()) > width) return std::string(static_cast<std::size_t>(width), '*');
  return std::string(static_cast<std::size_t>(width) - s.size(), ' ') + s;
}

// The template a date takes in the current date format ("99/99/9999"...).
std::string dateTemplate() {
  const auto& s = settings();
  const std::string y = s.century ? "9999" : "99";
  return s.dateFormat == DateFormat::YMD ? y + "/99/99" : "99/99/" + y;
}

std::string formatNumber(double n, const PictureParts& pic) {
  const auto& set = settings();
  const char32_t decimalSign = pic.has('E') ? U',' : firstChar(set.decimalSign, U'.');
  const char32_t thousandsSign = pic.has('E') ? U'.' : firstChar(set.thousandsSign, U',');
  const std::u32string tmpl = toU32(pic.has('D') ? dateTemplate() : pic.templ);
  const bool negative = n < 0;
  // Debit and parentheses carry the sign themselves.
  const double shown = negative && (pic.has('X') || pic.has('(')) ? -n : n;

  // Width and decimals of the template: digit positions, and the decimal point
  // when decimal digits follow it.
  int width = 0, decimals = 0;
  for (std::size_t i = 0; i < tmpl.size(); ++i) {
    if (tmpl[i] == '.') {
      for (++i; i < tmpl.size(); ++i)
        if (isDigitPos(tmpl[i])) { ++width; ++decimals; }
      if (decimals) ++width;
      break;
    }
    if (isDigitPos(tmpl[i])) ++width;
  }

  std::u32string out;
  if (width == 0) {
    // No digit positions: the number's own text, with the decimal sign.
    std::u32string s = toU32(Str(shown));
    for (auto& c : s)
      if (c == '.') c = decimalSign;
    out = s;
  } else {
    std::string digits;
    if (decimals > 0 && width - decimals == 1) {
      // Only decimals (".99"): a value below one loses its "0"; others do not fit.
      digits = fixedText(shown, width + 1, decimals);
      if (digits[0] == '0') digits.erase(0, 1);
      else digits = std::string(static_cast<std::size_t>(width), '*');
    } else {
      digits = fixedText(shown, width, decimals);
    }
    std::size_t k = 0;
    const std::size_t w = static_cast<std::size_t>(width);
    for (std::size_t i = 0; i < tmpl.size(); ++i) {
      const char32_t t = tmpl[i];
      char32_t c = t;
      if (t == '9' || t == '#') {
        c = k < w ? static_cast<char32_t>(digits[k++]) : U' ';
      } else if (t == '$' || t == '*') {
        if (k < w) {
          c = digits[k] == ' ' ? t : static_cast<char32_t>(digits[k]);
          ++k;
        } else {
          c = U' ';
        }
      } else if (t == '.' && k < w) {
        c = decimalSign;
        ++k;
      } else if (t == ',') {
        // A thousands position shows the sign only with a digit to its left;
        // otherwise it continues what stands there (a blank, a "*", the minus
        // sign, which moves right up to the digits).
        if (i > 0 && k < w) {
          const char32_t prev = out[i - 1];
          if (isDigitChar(prev)) {
            c = thousandsSign;
          } else {
            c = prev;
            if (prev == '-') out[i - 1] = i > 1 && out[i - 2] != '$' ? out[i - 2] : U' ';
          }
        } else {
          c = U' ';
        }
      }
      out += c;
    }
  }

  const std::size_t bodyLength = out.size();
  if (negative && pic.has('(')) {
    if (!out.empty() && out[0] != ' ') {
      // No room for the parenthesis: the number does not fit.
      for (auto& c : out)
        if (isDigitChar(c)) c = U'*';
    }
    if (!out.empty()) out[0] = U'(';
    out += U')';
  }
  if (negative && pic.has('X')) out += U" DB";
  if (!negative && n > 0 && pic.has('C')) out += U" CR";

  if (pic.has('B')) {
    // Left-justified within the number's own width.
    std::size_t lead = 0;
    while (lead < bodyLength && out[lead] == ' ') ++lead;
    out = out.substr(lead) + std::u32string(lead, U' ');
  }
  // Blank only when zero: a value that merely rounds to zero still shows.
  if (pic.has('Z') && n == 0.0) out.assign(out.size(), U' ');
  return toUtf8(out);
}

// "@A": letters only; anything else shows as a blank, so widths stay.
std::u32string lettersOnly(std::u32string s) {
  for (auto& c : s)
    if (!isLetter(c)) c = U' ';
  return s;
}

std::string formatText(const std::string& s, const PictureParts& pic) {
  const bool upper = pic.has('!');
  const bool letters = pic.has('A');
  if (pic.templ.empty()) {
    const std::string t = letters ? toUtf8(lettersOnly(toU32(s))) : s;
    return upper ? Upper(t) : t;
  }
  const bool remain = pic.has('R');
  const std::u32string tmpl = toU32(pic.templ);
  const std::u32string src = letters ? lettersOnly(toU32(s)) : toU32(s);
  std::u32string out;
  std::size_t k = 0;
  for (char32_t t : tmpl) {
    // Edit letters count in either case: pictures are written both ways.
    if (t == 'a' || t == 'l' || t == 'n' || t == 'x' || t == 'y') t -= 32;
    if (k < src.size()) {
      const char32_t c = src[k];
      switch (t) {
        case '!': out += upperChar(c); ++k; break;
        case '#': case '9': case 'A': case 'L': case 'N': case 'X':
          out += upper ? upperChar(c) : c;
          ++k;
          break;
        case 'Y': {
          const char32_t u = upperChar(c);
          out += (u == 'T' || u == 'Y') ? U'Y' : U'N';
          ++k;
          break;
        }
        default:
          // A literal: inserted with @R, otherwise it takes the place of a character.
          out += t;
          if (!remain) ++k;
          break;
      }
    } else if (!remain) {
      break;
    } else {
      const bool edit = t == '!' || t == '#' || t == '9' || t == 'A' || t == 'L' || t == 'N' ||
                        t == 'X' || t == 'Y';
      out += edit ? U' ' : t;
    }
  }
  return toUtf8(out);
}

std::string formatDate(Date d, const PictureParts& pic) {
  if (!pic.has('E')) return DToC(d);
  // British form whatever the date format: day/month/year.
  const DateFormat before = setDateFormat(DateFormat::DMY);
  std::string text = DToC(d);
  setDateFormat(before);
  return text;
}

std::string formatLogic(bool b, const PictureParts& pic) {
  if (pic.templ.empty()) return b ? "T" : "F";
  std::string out;
  bool done = false;
  for (char c : pic.templ) {
    if (c == 'Y' || c == 'y') {
      out += done ? ' ' : (b ? 'Y' : 'N');
      done = true;
    } else if (c == 'L' || c == 'l' || c == '#') {
      out += done ? ' ' : (b ? 'T' : 'F');
      done = true;
    } else {
      out += c;
    }
  }
  return out;
}

}  // namespace

std::string Transform(const Value& v, std::string_view picture) {
  const PictureParts pic = splitPicture(picture);
  switch (v.type()) {
    case 'N': return formatNumber(v.asNumber(), pic);
    case 'C': return formatText(v.asText(), pic);
    case 'D': return formatDate(v.asDate(), pic);
    case 'L': return formatLogic(v.asLogic(), pic);
    default: return {};
  }
}
