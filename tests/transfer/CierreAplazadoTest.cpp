// CierreAplazado: a close asked while an import runs waits for its end.
#include <gtest/gtest.h>

#include <string>

#include "transfer/CierreAplazado.h"

namespace {

// Each step is a letter: 'E' an import starts, 'T' it ends, 'P' a close is
// asked. The answers are a letter each: 'C' the window closes now, '-' not.
std::string recorre(const std::string& pasos) {
  CierreAplazado c;
  std::string respuestas;
  for (char p : pasos) {
    bool cierra = false;
    if (p == 'E')
      c.empieza();
    else if (p == 'T')
      cierra = c.termina();
    else
      cierra = c.pide();
    respuestas += cierra ? 'C' : '-';
  }
  return respuestas;
}

TEST(CierreAplazado, UnCierreDuranteUnaImportacionEsperaASuFin) {
  const struct {
    const char* que;
    const char* pasos;
    const char* respuestas;
  } casos[] = {
      {"idle: at once", "P", "C"},
      {"between two imports: at once", "ETP", "--C"},
      {"during one: at its end", "EPT", "--C"},
      {"asked twice: closes once", "EPPT", "---C"},
      {"an import without a close", "ET", "--"},
      {"nested: at the outer end", "EEPTT", "----C"},
      {"spent once closed", "EPTET", "--C--"},
      {"an end without a start changes nothing", "TP", "-C"},
  };
  for (const auto& c : casos) EXPECT_EQ(recorre(c.pasos), c.respuestas) << c.que;
}

}  // namespace
