#pragma once
// Helpers of the calculator tests: a fixture with the decimal sign ",", the
// rate 166,386 and a private shared folder, a recording view, key scripts
// and the tape's real rows as text.

#include <gtest/gtest.h>

#include <string>
#include <string_view>
#include <vector>

#include "calculator/Calculadora.h"
#include "support/TempDir.h"

struct VistaGrabada : VistaCalculadora {
  int ponBien = 0, refrescos = 0, cierres = 0;
  std::vector<int> focos;
  std::vector<std::string> resultados, ayudas;
  void ponBienTape() override { ++ponBien; }
  void refrescarTape() override { ++refrescos; }
  void enfocar(int id) override { focos.push_back(id); }
  void devolverResultado(const std::string& t) override { resultados.push_back(t); }
  void cerrar() override { ++cierres; }
  void ayuda(const std::string& tema) override { ayudas.push_back(tema); }
};

class CalculadoraTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
  testsupport::TempDir comun;
};

// Plays a script on the entry line: "[NAME]" clicks the button NAME,
// "{Enter}", "{Esc}", "{Supr}", "{Ret}", "{F2}".."{F6}" are keys, a blank is
// skipped (for reading), any other character is typed.
void teclea(Calculadora& c, std::string_view guion);
// Real tape rows (from row 10) as "IMPORTE OPERACION TOTAL", blanks trimmed:
// "5 + 5", a result row "8", a separator "".
std::vector<std::string> filas(Calculadora& c);
