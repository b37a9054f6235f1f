#pragma once
// PICTURE formatting of the runtime (TRANSFORM): templates of 9 # X ! L A N
// Y ($ and * fill) with "," and "." placed as the thousands and decimal signs
// of the settings, and the functions @Z @D @R @! @B @E @X @C @( . A picture
// that starts with "@" carries function letters up to its first blank; the
// template follows that blank. Numeric results have one character per
// template position (plus "(...)", " CR" or " DB" when asked); a number that
// does not fit fills every digit position with "*". Texts count characters.

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

std::string Transform(const Value& v, std::string_view picture);

// The function letters and template of a picture, as TRANSFORM reads them.
struct PictureParts {
  std::string functions;  // upper-cased letters after "@", without the "@"
  std::string templ;      // what follows the first blank (or the whole picture without "@")
  bool has(char letter) const { return functions.find(letter) != std::string::npos; }
};
PictureParts splitPicture(std::string_view picture);
