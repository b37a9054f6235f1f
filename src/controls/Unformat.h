#pragma once
// Reading a value back from a text that a picture formatted: the masked
// edit's commit and TEXTVALUE go through here. Type codes "N", "C", "L",
// "D"; a second character "0" ("N0") asks for a nullable read (an empty
// number gives NIL). Any other type gives NIL. The picture is read as the
// runtime's Transform writes it: "@" and function letters up to the first
// blank, then the template in the English layout ("," thousands, "."
// decimal point); the text carries the runtime's signs.

#include <string>
#include <string_view>

#include "platform/runtime/Value.h"

Value unformat(std::string_view s, std::string_view picture, std::string_view tipo);

// The national-language texts the edit accepts for logicals: the letters of
// yes and no, the letters of true and false, and the words for true and yes.
inline constexpr std::string_view kLetrasSiNo = "YN";
inline constexpr std::string_view kLetraVerdadero = "T";
inline constexpr std::string_view kLetraFalso = "F";
inline constexpr std::string_view kPalabraVerdadero = "TRUE";
inline constexpr std::string_view kPalabraSi = "YES";

// A date read as day/month/year whatever the date format (two-digit years
// pivot at the epoch); the empty date when the text is not one.
Date fechaDMA(std::string_view text);
