/*
 * Gives the calculator tests a known starting state and turns short scripts into calls on the
 * model. SetUp fixes the signs, currencies and shared folder, teclea plays a script from left to
 * right, and filas reads back the tape it produced.
 */
#include "calculator/Guion.h"

#include "core/Globals.h"
#include "core/Monedas.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

void CalculadoraTest::SetUp() {
  resetCoreGlobals();
  GSIGNODECIMAL = ",";
  GSIGNOMILES = ".";
  MONEDAS("Pesetas", "Euros", 166.386);
  GDIRCOMUN = os::withSlash(comun.path());
  os::resetScratchCounter();
}

void CalculadoraTest::TearDown() { resetCoreGlobals(); }

// A failed ASSERT leaves only this function, so the test goes on to its own checks.
void teclea(Calculadora& c, std::string_view guion) {
  std::size_t i = 0;
  while (i < guion.size()) {
    const char ch = guion[i];
    if (ch == '[' || ch == '{') {
      const auto fin = guion.find(ch == '[' ? ']' : '}', i);
      ASSERT_NE(fin, std::string_view::npos) << guion;
      const std::string nombre(guion.substr(i + 1, fin - i - 1));
      i = fin + 1;
      if (ch == '[') {
        c.PULSADO(nombre);
        continue;
      }
      int vk = 0;
      // Function keys are counted from F2, so "{F5}" becomes kVkF2 + 3.
      if (nombre == "Enter") vk = Calculadora::kVkEnter;
      else if (nombre == "Esc") vk = Calculadora::kVkEsc;
      else if (nombre == "Supr") vk = Calculadora::kVkSuprimir;
      else if (nombre == "Ret") vk = Calculadora::kVkRetroceso;
      else if (nombre.size() == 2 && nombre[0] == 'F') vk = Calculadora::kVkF2 + (nombre[1] - '2');
      ASSERT_NE(vk, 0) << nombre;
      c.teclaEntrada(vk);
      continue;
    }
    if (ch == ' ') {
      ++i;
      continue;
    }
    // nextCodePoint moves i past the whole character, which may take several bytes.
    c.caracterEntrada(nextCodePoint(guion, i));
  }
}

std::vector<std::string> filas(Calculadora& c) {
  std::vector<std::string> out;
  for (long f = Calculadora::kFilasBlancas + 1; f <= c.TAPE().RECCOUNT(); ++f)
    out.push_back(AllTrim(AllTrim(c.campo(f, "IMPORTE")) + " " + AllTrim(c.campo(f, "OPERACION")) + " " +
                          AllTrim(c.campo(f, "TOTAL"))));
  return out;
}
