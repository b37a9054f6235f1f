/*
 * Checks how the texts and boxes of the print-data controls become print settings.
 * controlesDatosIniciales supplies the starting ControlesDatos, and ACTVARIABLES copies them into
 * an AjustesImpresion. The job title is copied before the page list is read, so a refused list
 * returns false with the title already changed. Unreadable dates and page numbers are no refusal:
 * they become an empty date and page 0. fechaImprimible separately answers whether the date text
 * may be printed.
 */
#include "printing/DatosImpresion.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

TEST(DatosImpresionTest, ControlesInicialesDeUnTrabajo) {
  const auto c = controlesDatosIniciales("EMPRESA DEMO", "Listado de cuentas");
  EXPECT_EQ(c.TITULOGENERAL, "EMPRESA DEMO");
  EXPECT_EQ(c.TITULOTRABAJO, "Listado de cuentas");
  EXPECT_TRUE(c.CBFECHA && c.CBPAGINA && c.CBTOTALPAGINAS && c.ORINORMAL);
  // The control holds text, so it is converted back with CToD; the check then holds for years of
  // two or four digits.
  EXPECT_EQ(CToD(c.FECHA), Date::today());
  EXPECT_EQ(c.PAGINA, "1");
  EXPECT_EQ(c.QUEPAGINAS, "");
}

TEST(DatosImpresionTest, CopiaLosControles) {
  ControlesDatos c;
  c.TITULOGENERAL = "  Empresa  Demo ";
  c.TITULOTRABAJO = " Diario ";
  c.CBFECHA = false;
  c.FECHA = DToC(Date::fromYmd(2005, 3, 31));
  c.CBPAGINA = false;
  c.PAGINA = "12abc";
  c.CBTOTALPAGINAS = false;
  c.QUEPAGINAS = " 3 , 5 ";
  AjustesImpresion a;
  ASSERT_TRUE(ACTVARIABLES(a, c));
  EXPECT_EQ(a.CTITULOGENERAL, "Empresa  Demo");  // trimmed, inner blanks kept
  EXPECT_EQ(a.CTITULOTRABAJO, "Diario");
  EXPECT_FALSE(a.SIFECHA);
  EXPECT_EQ(a.FECHA, Date::fromYmd(2005, 3, 31));  // converted though not printed
  EXPECT_FALSE(a.SIPAGINA);
  EXPECT_EQ(a.PAGINAINICIO, 12);
  EXPECT_FALSE(a.SITOTALPAGINAS);
  EXPECT_EQ(a.AQUEPAGINAS, (std::vector<int>{3, 5}));
  EXPECT_TRUE(a.SICOMPROBARPAGINAS);
}

TEST(DatosImpresionTest, FechaYPaginaIlegibles) {
  struct Caso {
    std::string fecha, pagina;
    int paginaInicio;
  };
  // The page is read from its leading digits, blanks skipped: " 7 " gives 7, "x7" gives 0, and
  // fourteen nines stop at kMaximaPaginaInicio instead of overflowing.
  const Caso casos[] = {{"", "", 0}, {"  /  /  ", " ", 0}, {"31/02/05", "x7", 0}, {"xx", " 7 ", 7},
                        {"", "99999999999999", kMaximaPaginaInicio}};
  for (const auto& caso : casos) {
    ControlesDatos c;
    c.FECHA = caso.fecha;
    c.PAGINA = caso.pagina;
    AjustesImpresion a;
    // A real date is set first, so an empty one afterwards must come from the call.
    a.FECHA = Date::fromYmd(2000, 1, 1);
    ASSERT_TRUE(ACTVARIABLES(a, c));
    EXPECT_TRUE(a.FECHA.isEmpty()) << caso.fecha;
    EXPECT_EQ(a.PAGINAINICIO, caso.paginaInicio) << caso.pagina;
  }
}

// A date that is none printed as "/ /": with "Con fecha" checked only a
// date passes, whatever the century setting writes; unchecked, any text.
TEST(DatosImpresionTest, SoloSeImprimeUnaFechaQueLoEs) {
  const std::string hoy = DToC(Date::today()), bisiesto = DToC(Date::fromYmd(2024, 2, 29));
  // Ten characters mean DToC writes four-digit years, so the literals become "31/02/2024" rather
  // than "31/02/24".
  const std::string siglo = hoy.size() == 10 ? "20" : "";
  const struct {
    bool conFecha;
    std::string texto;
    bool imprimible;
  } casos[] = {{true, hoy, true},          {true, bisiesto, true},
               {true, "31/02/" + siglo + "24", false}, {true, "00/01/" + siglo + "24", false},
               {true, "29/02/" + siglo + "23", false}, {true, "15/13/" + siglo + "24", false},
               {true, "", false},           {true, "  /  /  ", false},
               {false, "31/02/" + siglo + "24", true}, {false, "", true}};
  for (const auto& c : casos) {
    ControlesDatos d;
    d.CBFECHA = c.conFecha;
    d.FECHA = c.texto;
    EXPECT_EQ(fechaImprimible(d), c.imprimible) << c.conFecha << " \"" << c.texto << "\"";
  }
}

TEST(DatosImpresionTest, TodasLasPaginas) {
  for (const std::string texto : {"", "   ", "TODAS", "todas", " ToDaS ", "Todas las de hoy"}) {
    ControlesDatos c;
    c.QUEPAGINAS = texto;
    AjustesImpresion a;
    // Both fields start with the opposite of what is expected, so leaving them untouched would
    // fail.
    a.AQUEPAGINAS = {4};
    a.SICOMPROBARPAGINAS = true;
    ASSERT_TRUE(ACTVARIABLES(a, c)) << texto;
    EXPECT_TRUE(a.AQUEPAGINAS.empty()) << texto;
    EXPECT_FALSE(a.SICOMPROBARPAGINAS) << texto;
  }
}

TEST(DatosImpresionTest, ListaErroneaNoCambiaLaComprobacion) {
  // Run with both starting values, because with one alone a flag left as it was could not be told
  // from a flag set to that value.
  for (const bool comprobaba : {false, true}) {
    ControlesDatos c;
    c.TITULOTRABAJO = " Mayor ";
    c.QUEPAGINAS = "1,2,";
    AjustesImpresion a;
    a.AQUEPAGINAS = {4};
    a.SICOMPROBARPAGINAS = comprobaba;
    EXPECT_FALSE(ACTVARIABLES(a, c));
    EXPECT_EQ(a.CTITULOTRABAJO, "Mayor");  // copied before the list was read
    EXPECT_TRUE(a.AQUEPAGINAS.empty());
    EXPECT_EQ(a.SICOMPROBARPAGINAS, comprobaba);
  }
}

}  // namespace
