#pragma once
// The page-list syntax of the print control dialog: page numbers and ranges
// separated by commas ("2,4,6,8, 10-15, 17-24"), read in the order written,
// repeats kept, nothing sorted; the printers decide how they use the list.

#include <string_view>
#include <vector>

// The pages a list names, or an empty list when the text is not a valid page
// list: a piece that names no page above 0 (a trailing comma leaves an empty
// one), a range whose end is below its start, a piece with two hyphens, or
// ranges that take the count of pages above 1000 (single pages count too,
// but only a range's page is checked against the limit). A page number beyond
// what an int holds is refused too. The number of a piece is the whole
// number it begins with after blanks ("3 " is 3, "2.5" is 2).
std::vector<int> ALISTANUMEROS(std::string_view texto);

inline constexpr int kMaxPaginasLista = 1000;
