/*
 * Checks how a typed list of pages becomes page numbers. ALISTANUMEROS keeps the order and the
 * repeats of the text, and an empty vector is its refusal of the whole list, even when some pieces
 * are good.
 */
#include "printing/ListaPaginas.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

std::vector<int> de(int desde, int hasta) {
  std::vector<int> v;
  for (int p = desde; p <= hasta; ++p) v.push_back(p);
  return v;
}

// Takes its left side by value and extends that copy, so expected lists can be chained piece by
// piece.
std::vector<int> operator+(std::vector<int> a, const std::vector<int>& b) {
  a.insert(a.end(), b.begin(), b.end());
  return a;
}

// "1,2,...,n"
std::string sueltas(int n) {
  std::string t;
  for (int p = 1; p <= n; ++p) t += (p > 1 ? "," : "") + std::to_string(p);
  return t;
}

TEST(ListaPaginasTest, ListasValidasYRechazadas) {
  struct Caso {
    std::string texto;
    std::vector<int> paginas;  // empty: refused
  };
  // The limit of 1000 is tested when a range is added, and counts the pages already listed: 999
  // single pages plus "7-7" make 1000 and pass, 1000 plus "7-7" do not.
  const Caso casos[] = {
      {"2,4,6,8, 10-15, 17-24", std::vector<int>{2, 4, 6, 8} + de(10, 15) + de(17, 24)},
      {"5,3,3", {5, 3, 3}},
      {" 3 , 5 ", {3, 5}},
      {"3 - 5", {3, 4, 5}},
      {"7-7", {7}},
      {"2.5", {2}},
      {"3abc, 4x-6y", {3, 4, 5, 6}},        // the number a piece begins with
      {"1-1000", de(1, 1000)},
      {"1-1001", {}},
      {"1-500,501-1000", de(1, 1000)},
      {"1-500,501-1001", {}},
      {sueltas(1500), de(1, 1500)},         // single pages are not counted against the limit
      {sueltas(999) + ",7-7", de(1, 999) + std::vector<int>{7}},
      {sueltas(1000) + ",7-7", {}},          // the range's page is the 1001st
      {"0", {}},
      {"3-2", {}},
      {"1-2-3", {}},
      {"abc", {}},
      {"1,2,", {}},
      {",1", {}},
      {"1, ,2", {}},
      {"-3", {}},
      {"3-", {}},
      {"", {}},
      {"   ", {}},
      {"todas", {}},
      {"99999999999", {}},
      {"2147483640-99999999999", {}},
  };
  for (const auto& c : casos) {
    const auto paginas = ALISTANUMEROS(c.texto);
    // Cuts the text shown on failure, as some lists run to thousands of characters.
    EXPECT_EQ(paginas, c.paginas) << c.texto.substr(0, 60);
  }
}

TEST(ListaPaginasTest, ElEjemploDelMensajeDa18Paginas) {
  // 4 single pages, 6 from 10-15 and 8 from 17-24.
  EXPECT_EQ(ALISTANUMEROS("2,4,6,8, 10-15, 17-24").size(), 18u);
}

}  // namespace
