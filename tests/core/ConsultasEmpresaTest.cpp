// Company lookups and warnings over a product folder made by code.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <ctime>
#include <fstream>
#include <utime.h>

#include "core/Comandos.h"
#include "core/ConsultasEmpresa.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "platform/os/Path.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

using ::testing::IsEmpty;

namespace {

struct Tipo {
  const char* tipo;
  int numero;
  bool porDefecto = false;
};

// A file whose modification time is that local date and time.
void ficheroEn(const std::string& path, int anio, int mes, int dia, int hora, int minuto) {
  std::ofstream(os::native(path), std::ios::binary) << "zip";
  // `std::tm` counts years from 1900 and months from 0, so May 2005 is stored as 105 and 4. The -1
  // lets `mktime` work out whether summer time applies on that date; a fixed value could move the
  // hour.
  std::tm tm{};
  tm.tm_year = anio - 1900;
  tm.tm_mon = mes - 1;
  tm.tm_mday = dia;
  tm.tm_hour = hora;
  tm.tm_min = minuto;
  tm.tm_isdst = -1;
  const std::time_t t = std::mktime(&tm);
  utimbuf u{t, t};
  // A fatal assertion leaves just this helper, not the test that called it, which goes on with its
  // next line.
  ASSERT_EQ(utime(os::native(path).c_str(), &u), 0);
}

class ConsultasEmpresaTest : public ::testing::Test {
 protected:
  // Appends the rows in the order given, so record numbers follow the list and not NUMERO, and
  // leaves the table on its first row.
  void llena(int slot, const std::vector<Tipo>& filas) {
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
    for (const Tipo& f : filas) {
      t->APPEND();
      t->FIELDPUT("TIPO", Value(f.tipo));
      t->FIELDPUT("NUMERO", Value(f.numero));
      t->FIELDPUT("PORDEFECTO", Value(f.porDefecto));
    }
    t->GOTOP();
  }
  void bancos(const std::vector<std::pair<int, const char*>>& filas) {
    std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotBancos);
    for (const auto& [numero, nombre] : filas) {
      t->APPEND();
      t->FIELDPUT("NUMERO", Value(numero));
      t->FIELDPUT("NOMBRE", Value(nombre));
    }
  }
  // NUMERO of the record GRESULTADO holds ({recno, TIPO, NUMERO, ...}), 0 for {0}.
  static int numeroResultado() { return GRESULTADO.size() > 2 ? static_cast<int>(GRESULTADO.at(3).toNumber()) : 0; }

  testsupport::ProductoPrueba producto;
  ui::ScriptedUi pantalla;
};

TEST_F(ConsultasEmpresaTest, DefaultVatTypeOfAKind) {
  struct Caso {
    const char* nombre;
    std::vector<Tipo> filas;
    const char* tipo;
    int numero;  // 0: {0}
  };
  // Rows are taken by NUMERO within the kind: the first marked one wins, otherwise the lowest
  // number. With 4 marked, 3, and 6 marked, the order is 3, 4, 6 and the answer is 4. Marked rows
  // of kind S must not be taken when R has none marked.
  const Caso casos[] = {
      {"marcada la segunda", {{"R", 1}, {"R", 2, true}, {"R", 3}}, "R", 2},
      {"ninguna marcada, luego S marcadas", {{"R", 1}, {"R", 2}, {"S", 1, true}, {"S", 2, true}}, "R", 1},
      {"ninguna marcada, R la última", {{"S", 1, true}, {"R", 1}, {"R", 2}}, "R", 1},
      {"por número, no por registro", {{"R", 5}, {"R", 2}, {"R", 9, true}}, "R", 9},
      {"la primera marcada", {{"R", 4, true}, {"R", 3}, {"R", 6, true}}, "R", 4},
      {"tipo sin filas", {{"R", 1, true}, {"S", 1}}, "X", 0},
      {"tabla vacía", {}, "R", 0},
  };
  for (const Caso& c : casos) {
    // The cases share the table, so it is emptied before each one, and the result array is cleared
    // so that an earlier answer cannot pass for this one.
    GSERVIDORES->ZAP(kSlotIva);
    llena(kSlotIva, c.filas);
    GRESULTADO = Array{};
    IVAPORDEFECTO(c.tipo);
    EXPECT_EQ(numeroResultado(), c.numero) << c.nombre;
    if (c.numero == 0) {
      EXPECT_EQ(GRESULTADO.size(), 1u) << c.nombre;
      EXPECT_FALSE(GR_CONDATOS()) << c.nombre;
    } else {
      EXPECT_TRUE(GR_CONDATOS()) << c.nombre;
      // The table stays on the record handed over.
      EXPECT_EQ(GSERVIDORES->N(kSlotIva)->RECNO(), static_cast<long>(GRESULTADO.at(1).toNumber())) << c.nombre;
    }
  }
}

TEST_F(ConsultasEmpresaTest, DefaultOperationTypeReadsItsOwnTable) {
  // The other table gets a marked row of the same kind with number 1, so reading the wrong table
  // would give 1 instead of 8.
  llena(kSlotIva, {{"R", 1, true}});
  llena(kSlotOperaciones, {{"R", 7}, {"R", 8, true}});
  OPERACIONPORDEFECTO("R");
  EXPECT_EQ(numeroResultado(), 8);
}

TEST_F(ConsultasEmpresaTest, BankAlreadyStoodOnIsNotSoughtAgain) {
  // Bank 3 twice: a seek lands on the first, so standing on the second
  // shows that nothing moved.
  bancos({{1, "Uno"}, {3, "Tres"}, {2, "Dos"}, {3, "Tres bis"}});
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotBancos);
  t->SETORDER(2);
  // Record 4 is the second bank 3. Order 2 is chosen beforehand so that the later check can show
  // that a seek puts back the order the caller had.
  t->GOTO(4);
  EXPECT_EQ(LEEBANCO(3, 3).toText().substr(0, 8), "Tres bis");
  EXPECT_EQ(LEEBANCO(3, 3).toText().substr(0, 8), "Tres bis");
  EXPECT_EQ(t->RECNO(), 4);
  EXPECT_EQ(LEEBANCO(2, 3).toText().substr(0, 3), "Dos");
  // The previous call left the table on record 3, bank 2, so this one has to seek and lands on
  // record 2. Without a field number the whole record is returned, with its record number first.
  EXPECT_EQ(LEEBANCO(3).asArray().at(1).toNumber(), 2);  // sought: the first bank 3
  EXPECT_EQ(t->INDEXORD(), 2);                           // the order it had
  // A number that does not exist leaves the table at its end, where the field reads as blanks in
  // its full width.
  EXPECT_EQ(LEEBANCO(9, 3).toText(), std::string(30, ' '));
  EXPECT_TRUE(t->EOF_());
}

TEST_F(ConsultasEmpresaTest, DueDateTypeIsSought) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotTiposVto);
  // The numbers are added out of order, so type 4 is record 1: a lookup that took the number for a
  // record number would fail.
  for (int n : {4, 2}) {
    t->APPEND();
    t->FIELDPUT("NUMERO", Value(n));
    t->FIELDPUT("TEXTO", Value("Tipo " + std::to_string(n)));
  }
  EXPECT_EQ(LEETIPOVTO(2, 3).toText().substr(0, 6), "Tipo 2");
  EXPECT_EQ(LEETIPOVTO(4).asArray().at(1).toNumber(), 1);
  EXPECT_EQ(LEETIPOVTO(5, 2).toNumber(), 0);
}

TEST_F(ConsultasEmpresaTest, NewestBackupByDateThenTime) {
  EXPECT_THAT(ULTIMACOPIASEGURIDAD().items(), IsEmpty());
  // Two files share the day, so the time decides between them. The third has the latest hour of
  // all but an older date, and would win if the time were compared first.
  ficheroEn(producto.enEmpresa("_vrk_uno.zip"), 2005, 5, 10, 9, 0);
  ficheroEn(producto.enEmpresa("_vrk_dos.zip"), 2005, 5, 10, 17, 30);
  ficheroEn(producto.enEmpresa("_vrk_viejo.zip"), 2004, 12, 31, 23, 59);
  Array copia = ULTIMACOPIASEGURIDAD();
  EXPECT_EQ(copia.at(1).toText(), producto.enEmpresa("_vrk_dos.zip"));
  EXPECT_EQ(copia.at(3).toDate(), Date::fromYmd(2005, 5, 10));
  EXPECT_EQ(copia.at(4).toText(), "17:30:00");

  // The quick backup in the "cseg" folder competes with the others by date; it wins here because
  // it is one day newer.
  ASSERT_TRUE(os::makeDir(producto.enEmpresa("cseg")));
  ficheroEn(os::join(producto.enEmpresa("cseg"), "ultcop.zip"), 2005, 5, 11, 8, 0);
  copia = ULTIMACOPIASEGURIDAD();
  EXPECT_EQ(copia.at(1).toText(), os::join(producto.enEmpresa("cseg"), "ultcop.zip"));
}

TEST_F(ConsultasEmpresaTest, DangerousProcessWithoutCompanyAsksNothing) {
  // With no company open there is nothing to protect, so the process may go on: the result is true
  // and no question is shown.
  GPARAMETROS->NUMEMPRESA(0);
  EXPECT_TRUE(MOVIMIENTOPELIGROSO(nullptr, "borrado"));
  EXPECT_THAT(pantalla.messages(), IsEmpty());
}

TEST_F(ConsultasEmpresaTest, DangerousProcessAsksWithTheNewestBackup) {
  const std::string sinCopia = textoMovimientoPeligroso("Borrado de asientos");
  EXPECT_NE(sinCopia.find("Ultima copia disponible : No se ha hecho\r\n"), std::string::npos);

  ficheroEn(producto.enEmpresa("_vrk_semana.zip"), 2005, 5, 10, 17, 30);
  // The heading shows the process name in upper case, while the closing question keeps it as the
  // caller wrote it.
  const std::string esperado =
      "PROCESO MUY PELIGROSO : BORRADO DE ASIENTOS\r\n"
      "\r\n"
      "Este proceso conlleva el riesgo que se produzca algún resultado inesperado, por tanto es conveniente "
      "salvaguardar los datos previamente.\r\n"
      "\r\n"
      "Existen varias opciones de salvaguarda :\r\n"
      "     1. Realizar una copia de seguridad (en el menú general).\r\n"
      "     2. Crear un Resguardo rápido de datos (menú Otros -> Seguridad), que normalmente es la más apropiada "
      "en estos casos.\r\n"
      "     3. Crear una copia de seguridad interna (menú Otros -> Seguridad), dándole un nombre y disponible "
      "hasta que se borre manualmente.\r\n"
      "\r\n"
      "Ultima copia disponible : Martes, 10 de Mayo de 2005 (17:30:00) - Copia de seguridad interna\r\n"
      "\r\n"
      "¿ CANCELAMOS el proceso de Borrado de asientos?";
  // The question asks whether to cancel, so the answers are reversed: yes gives false, which stops
  // the process, and no gives true.
  pantalla.answerYes(esperado).answerNo(esperado);
  EXPECT_FALSE(MOVIMIENTOPELIGROSO(nullptr, "Borrado de asientos"));
  EXPECT_TRUE(MOVIMIENTOPELIGROSO(nullptr, "Borrado de asientos"));
  ASSERT_EQ(pantalla.texts(ui::MessageKind::Question).size(), 2u);
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Question)[0], esperado);

  ASSERT_TRUE(os::makeDir(producto.enEmpresa("cseg")));
  // The file in "cseg" changes both the date and the description at the end of the line, from
  // internal copy to quick backup. Day and hour come from the file's time, with the hour padded to
  // 08:05:00.
  ficheroEn(os::join(producto.enEmpresa("cseg"), "ultcop.zip"), 2005, 5, 14, 8, 5);
  EXPECT_NE(textoMovimientoPeligroso("x").find("Ultima copia disponible : Sábado, 14 de Mayo de 2005 (08:05:00) - "
                                               "Resguardo rápido\r\n"),
            std::string::npos);
}

TEST_F(ConsultasEmpresaTest, SupportAddressFromTheFileWhole) {
  EXPECT_EQ(EMAILVRK(), "");
  gEmailSoporte = "soporte@example.com";
  EXPECT_EQ(EMAILVRK(), "soporte@example.com");
  std::ofstream(os::native(os::join(producto.producto() + "bin", "eMail")), std::ios::binary) << "ayuda@example.com\r\n";
  // The file takes precedence over the global address, and its text is returned with the line end
  // included, so a caller gets "\r\n" as part of it.
  EXPECT_EQ(EMAILVRK(), "ayuda@example.com\r\n");
  // The address is a global that this test changed itself, so it is cleared to keep it out of
  // later tests.
  gEmailSoporte.clear();
}

}  // namespace
