#pragma once
// PICTURE formatting of the runtime (TRANSFORM): templates of 9 # X ! L A N
// with "," and "." placed as the thousands and decimal signs of the settings,
// and the functions @Z @D @R @! @B @E @X @C @( .

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

std::string Transform(const Value& v, std::string_view picture);
