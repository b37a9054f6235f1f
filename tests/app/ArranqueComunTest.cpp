// The start-up every program shares, seen from the developer hosts run as a
// user runs them: what a host prints is what the product's programs see.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "app/EjecucionPrograma.h"
#include "platform/dbf/DbfTable.h"
#include "support/DiccionarioInforme.h"
#include "support/TempDir.h"

#ifdef INFORME_EXE

namespace {

using ::testing::HasSubstr;
using ::testing::Not;

// Runs pdftotext through a pipe, where the final "-" sends the text to standard output, and
// gathers it in blocks until the stream ends. If the pipe cannot be opened the result is an empty
// string, not a failure.
std::string textoPdf(const std::string& pdf) {
  std::string t;
  if (FILE* p = popen(("pdftotext -layout '" + pdf + "' -").c_str(), "r")) {
    char buf[4096];
    std::size_t n;
    while ((n = fread(buf, 1, sizeof buf, p)) > 0) t.append(buf, n);
    pclose(p);
  }
  return t;
}

// Records marked deleted are hidden from every table of a run, so a list
// printed by `informe` neither prints, sums nor exports them.
TEST(ArranqueComun, InformeListaNoImprimeNiSumaNiExportaLosBorrados) {
  if (std::system("pdftotext -v > /dev/null 2>&1") != 0) GTEST_SKIP() << "poppler-utils no está instalado";
  testsupport::TempDir dir;
  const std::string tabla = dir.file("Clientes.dbf");
  DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}, {"SALDO", 'N', 12, 2}});
  {
    // The live balances add up to 100 + 200 + 300 + 400 = 1000; the deleted ones would add 5000 +
    // 7000 and make it 13000, so the total alone tells whether a deleted record was counted.
    const struct {
      const char* nombre;
      double saldo;
      bool borrado;
    } filas[] = {{"Vivo1", 100, false}, {"Borrado1", 5000, true}, {"Vivo2", 200, false},
                 {"Vivo3", 300, false}, {"Borrado2", 7000, true}, {"Vivo4", 400, false}};
    DbfTable t(tabla);
    for (const auto& f : filas) {
      t.APPEND();
      t.FIELDPUT(1, Value(std::string(f.nombre)));
      t.FIELDPUT(2, Value(f.saldo));
      if (f.borrado) t.DELETE();
    }
    // Closed before the child process opens the same table by its path.
    t.CLOSE();
  }
  const std::string dic = dir.file("Listados.dbf");
  testsupport::escribeDiccionario(
      dic, {{.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre",
             .clave = "NOMBRE", .ancho = 20},
            {.id = 2, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Saldo", .cabecera = "Saldo",
             .clave = "SALDO", .tipo = "N", .decimales = "A", .miles = "S", .suma = "S", .ancho = 12,
             .alineacion = "D"}});
  const std::string pdf = dir.file("lista.pdf"), datos = dir.file("Datos.dbf"), totales = dir.file("Totales.dbf");
  // The offscreen platform lets Qt run without a display. The run's captured output streams land
  // in the same temporary folder as its results.
  const testsupport::Ejecucion r =
      testsupport::ejecuta(INFORME_EXE, {"lista", dic, "clientes", tabla, "--pdf", pdf, "--datos-dbf", datos,
                                         "--totales-dbf", totales},
                           dir.path(), {{"QT_QPA_PLATFORM", "offscreen"}}, dir.path());
  ASSERT_EQ(r.estado, 0) << r.errores;

  const std::string impreso = textoPdf(pdf);
  // Vivo4 comes after both deleted records. Finding it also proves that text was extracted, since
  // the absence checks would pass on an empty string.
  EXPECT_THAT(impreso, HasSubstr("Vivo4"));
  EXPECT_THAT(impreso, Not(HasSubstr("Borrado")));
  EXPECT_THAT(impreso, HasSubstr("1.000,00")) << "the total of the four live records";
  EXPECT_THAT(impreso, Not(HasSubstr("13.000,00")));

  EXPECT_EQ(DbfTable(datos, true).RECCOUNT(), 4);
  // The raw bytes are searched, so a deleted record copied with its mark would be found too.
  EXPECT_THAT(testsupport::lee(datos), Not(HasSubstr("Borrado")));
  // A DBF stores numbers as plain text with a decimal point, unlike the printed 1.000,00.
  EXPECT_THAT(testsupport::lee(totales), HasSubstr("1000.00"));
  EXPECT_THAT(testsupport::lee(totales), Not(HasSubstr("13000.00")));
}

}  // namespace

#endif
