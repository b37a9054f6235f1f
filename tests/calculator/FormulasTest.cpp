#include "calculator/Formulas.h"

#include <gtest/gtest.h>

#include "calculator/Calculadora.h"
#include "calculator/Guion.h"

namespace {

using FormulasTest = CalculadoraTest;

struct CasoFormula {
  FormulasCalculadora formulas;
  const char* guion;  // typed before the key
  int tecla;
  double memoria;
  const char* entrada;
};

TEST_F(FormulasTest, Evaluacion) {
  auto f = [](std::initializer_list<std::pair<int, const char*>> l) {
    FormulasCalculadora r;
    for (auto [n, t] : l) r[static_cast<std::size_t>(n)] = t;
    return r;
  };
  const CasoFormula casos[] = {
      {f({{2, "TOTAL*1,16"}}), "100", 2, 0, "116"},
      {f({{2, "TOTAL*1,16"}}), "25 + 25 =", 2, 0, "58"},   // empty entry: the result
      {f({{2, "TOTAL*1,16"}}), "25 + 25 +", 2, 0, "58"},   // empty entry: the total
      {f({{2, "TOTAL*1,16"}, {3, "F2-TOTAL"}}), "100", 3, 0, "16"},
      {f({{2, "1"}, {3, "F2+1"}, {4, "F3+1"}, {5, "F4+1"}, {6, "F5+1"}}), "", 6, 0, "5"},
      {f({{2, "F3+1"}, {3, "F4+1"}, {4, "F5+1"}, {5, "F6+1"}, {6, "1"}}), "", 2, 0, "5"},
      {f({{2, "F3"}, {3, "F4"}, {4, "F3"}}), "7", 2, 0, ""},  // a circle
      {f({{2, "F2+1"}}), "7", 2, 0, ""},                      // itself
      {f({{2, "MEMORIA/2"}}), "", 2, 50, "25"},
      {f({{3, "(TOTAL+MEMORIA)/2"}}), "10", 3, 50, "30"},
      {f({{2, "MEMORIA*2"}}), "", 2, 0.25, "0,5"},
      {f({{2, "TOTAL-TOTAL"}}), "5", 2, 0, ""},               // zero
      {f({{2, "TOTAL/0"}}), "5", 2, 0, ""},
      {f({{2, "\"A\""}}), "5", 2, 0, ""},                     // a text
      {f({{2, "TOTAL+"}}), "5", 2, 0, ""},                    // no formula
      {f({{2, "MAX(TOTAL;3)"}}), "2", 2, 0, "3"},            // ";" between arguments
      {f({{2, "TOTAL"}}), "", 2, 0, ""},                      // no value at all: TOTAL is 0
      {f({{2, "1+1"}}), "", 5, 0, ""},                        // F5 is empty: nothing
      {f({{2, "1+1"}}), "9", 5, 0, "9"},
  };
  for (const auto& caso : casos) {
    Calculadora c;
    c.AFUNCIONES = caso.formulas;
    c.NMEMORIA = caso.memoria;
    teclea(c, caso.guion);
    c.FUNCION(caso.tecla);
    EXPECT_EQ(c.ENTRADA.texto(), caso.entrada) << caso.formulas[2] << " / F" << caso.tecla << " / " << caso.guion;
  }
}

TEST_F(FormulasTest, LaCadenaMasLargaCabeYUnCirculoNoDaNumero) {
  // F6 -> F5 -> F4 -> F3 -> F2 takes the four passes allowed.
  FormulasCalculadora f;
  f[2] = "1";
  f[3] = "F2+1";
  f[4] = "F3+1";
  f[5] = "F4+1";
  f[6] = "F5+1";
  const Array r = FUNCIONEVALUA(f, 6, "0", 0);
  EXPECT_EQ(r[0].toText(), "N");
  EXPECT_EQ(r[1].toNumber(), 5);
  f[2] = "F5";  // a circle among the others goes on replacing
  const Array circulo = FUNCIONEVALUA(f, 6, "0", 0);
  EXPECT_EQ(circulo[0].toText(), "U");
  EXPECT_EQ(circulo[1].toNumber(), 0);
}

TEST_F(FormulasTest, UnaSustitucionQuePasaDelLimiteNoDaNumero) {
  // Each pass multiplies the text: a crafted file must not grow it without end.
  auto veces = [](const char* nombre, int n) {
    std::string s = nombre;
    for (int i = 1; i < n; ++i) s += std::string("+") + nombre;
    return s;
  };
  FormulasCalculadora f;
  f[2] = "1";
  f[3] = veces("F2", 10);
  f[4] = veces("F3", 10);
  f[5] = veces("F4", 10);
  f[6] = veces("F5", 20);
  EXPECT_EQ(FUNCIONEVALUA(f, 5, "0", 0)[1].toNumber(), 1000);
  EXPECT_EQ(FUNCIONEVALUA(f, 6, "0", 0)[0].toText(), "U");
  // The same for TOTAL: a long text that a long value would carry past the limit.
  f[3] = veces("TOTAL", 20) + std::string(65400, ' ');
  EXPECT_EQ(FUNCIONEVALUA(f, 3, "1", 0)[1].toNumber(), 20);
  EXPECT_EQ(FUNCIONEVALUA(f, 3, "123456789012345678", 0)[0].toText(), "U");
}

TEST_F(FormulasTest, LaEntradaLlegaComoNumeroATotal) {
  // The entry's characters never reach the formula: a copied "1.000,5" is 1000,5.
  Calculadora c;
  c.AFUNCIONES[2] = "TOTAL*2";
  c.ENTRADA.PONTEXTO("1.000,5");
  c.FUNCION(2);
  EXPECT_EQ(c.ENTRADA.texto(), "2001");
  c.NDECIMALES = 2;
  c.ENTRADA.PONTEXTO("1,005");
  c.FUNCION(2);
  EXPECT_EQ(c.ENTRADA.texto(), "2,02");  // 1,01 (the entry at two decimals) times 2
}

TEST_F(FormulasTest, ModoDeDefinicion) {
  VistaGrabada v;
  Calculadora c(&v);
  c.AFUNCIONES[2] = "TOTAL*2";
  EXPECT_TRUE(c.formulaHabilitada(2));
  EXPECT_FALSE(c.formulaHabilitada(5));
  EXPECT_EQ(c.captionFdef(), "DeF");

  c.PULSADO("FDEF");
  EXPECT_TRUE(c.LDEFINIENDO);
  EXPECT_EQ(c.captionFdef(), "Fin");
  EXPECT_TRUE(c.formulaHabilitada(5));  // every button leads to its edit
  EXPECT_EQ(c.formulaEditada(2), "TOTAL*2");
  EXPECT_EQ(v.focos.back(), Calculadora::kIdEF2);
  c.PULSADO("F5");
  EXPECT_EQ(v.focos.back(), Calculadora::kIdEF2 + 3);
  c.PONFORMULAEDITADA(5, "  total+memoria/2 ");
  EXPECT_EQ(c.formulaEditada(5), "  TOTAL+MEMORIA/2 ");
  c.PONFORMULAEDITADA(2, "");
  c.teclaEntrada(Calculadora::kVkF2 + 3);  // while defining a key only moves the focus
  EXPECT_EQ(c.ENTRADA.texto(), "");

  c.PULSADO("FDEF");
  EXPECT_FALSE(c.LDEFINIENDO);
  EXPECT_EQ(c.AFUNCIONES[5], "TOTAL+MEMORIA/2");
  EXPECT_EQ(c.AFUNCIONES[2], "");
  EXPECT_FALSE(c.formulaHabilitada(2));
  EXPECT_TRUE(c.formulaHabilitada(5));
  EXPECT_EQ(v.focos.back(), Calculadora::kIdEntrada);
  teclea(c, "10 {F5}");
  EXPECT_EQ(c.ENTRADA.texto(), "10");  // memory 0: 10 + 0 / 2
}

}  // namespace
