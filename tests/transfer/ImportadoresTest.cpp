/*
 * Runs the account, customer, supplier and entry imports against source DBF files written on the
 * spot, then reads the company's tables back to see what was stored. A test usually writes the
 * source files, lets MIRADIGITOS settle the account conversion through scripted answers, runs one
 * import and compares the result, the messages and the tables. MIRADIGITOS comes before the import
 * because it leaves the source width and the template length in globals. Failures are injected
 * through the antesDeConfirmar hook or a faulty file system, to show that a broken unit is undone
 * whole while the earlier ones stay.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>

#include "EmpresaTransfer.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/Importadores.h"

using namespace testtransfer;
using namespace testsupport;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Pair;

namespace {

class Importadores : public EmpresaTransfer {
 protected:
  // Walks the table in that slot in NUMERO order and returns number, account and name of each row.
  // The number is rounded to a long and the name loses its padding, so rows compare exactly with
  // literals such as (4, "4300001", "Viejo").
  template <class T>
  std::vector<std::tuple<long, std::string, std::string>> fichas(int slot) {
    auto t = GSERVIDORES->N<T>(slot);
    t->SETORDER("NUMERO");
    std::vector<std::tuple<long, std::string, std::string>> v;
    for (t->GOTOP(); !t->EOF_(); t->SKIP()) v.emplace_back(std::lround(t->NUMERO()), t->CUENTA(), RTrim(t->NOMBRE()));
    return v;
  }
  // Uses the fixture's own options and scripted choices, so a test has to fill in elecciones
  // before calling it.
  bool mira() { return MIRADIGITOS(opciones, elecciones); }
};

// ---- MIRADIGITOS

TEST_F(Importadores, MiraDigitosSinFicheroDeSubcuentas) {
  EXPECT_FALSE(mira());
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No hay ningun fichero diario en la carpeta de importación\r\n" + fichero("pscue")));
}

// The company's accounts have 7 digits, so a source of 7 needs no dialog and one of 10 does. A
// template refused inside the dialog is asked for again in that same dialog, which is why two
// scripted answers still count as one dialog.
TEST_F(Importadores, MiraDigitosSegunLaAnchuraDeCta) {
  const struct {
    int ancho;
    std::vector<std::string> plantillas;
    bool sigue;
    int dialogos;
    std::int32_t longitud;
  } casos[] = {
      {7, {}, true, 0, 0},
      {10, {"ABCGHIJ"}, true, 1, 7},
      {10, {"ABCGHI", "ABCGHIJ"}, true, 1, 7},  // refused once, then accepted
      {10, {}, false, 1, 0},                    // cancelled
      {3, {}, false, 0, 0},
      {13, {}, false, 0, 0},
  };
  for (const auto& c : casos) {
    escribeSubcuentas(fichero("pscue"), c.ancho, {});
    elecciones = EleccionesGuion{};
    elecciones.plantillas = c.plantillas;
    // A leftover non-zero length: the cases that expect 0 prove that it is cleared, not merely
    // left alone.
    GLONGPLANTILLA = 5;
    ui.clear();
    EXPECT_EQ(mira(), c.sigue) << c.ancho;
    EXPECT_EQ(elecciones.dialogos, c.dialogos) << c.ancho;
    EXPECT_EQ(GLONGPLANTILLA, c.longitud) << c.ancho;
    // The source width is recorded even when the import is refused, as for 3 and 13.
    EXPECT_EQ(GDIGITOSORIGEN, c.ancho);
    if (c.ancho == 3 || c.ancho == 13) {
      EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                  ElementsAre("El número de dígitos en Contaplus ha de estar entre 4 y 12"));
    }
  }
}

// ---- accounts

TEST_F(Importadores, CuentasConvertidasEnMayusculasYSinBorrados) {
  {
    // An account the import will meet again: its text must be replaced and its DEBE of 12.5 kept.
    auto t = GSERVIDORES->N<FCUENTAS>(3);
    t->APPEND();
    t->CUENTA("5720001");
    t->TEXTO("Vieja");
    t->DEBE(12.5);
    t->COMMIT();
  }
  // With ABCGHIJ the fourth to sixth digits are dropped: 5720000001 gives 572 and 0001, so
  // 5720001, and 4300000123 gives 4300123. The short code 43 is first filled with zeros to
  // 4300000000 and ends as 4300000. The deleted record is not counted, which leaves three units.
  escribeSubcuentas(fichero("pscue"), 10,
                    {{"5720000001", "caja ñandú"},
                     {"4300000123", "Müller, façade nº 1"},
                     {"7000000000", "borrada", true},
                     {"43", "corta"}});
  elecciones.plantillas = {"ABCGHIJ"};
  ASSERT_TRUE(mira());
  // The source folder's contents before the import, compared again afterwards: importing must not
  // alter the source files.
  const auto antes = contenidoCarpeta(origen.path());
  const ResultadoImportacion r = IMPORTARCUENTASFENTORIX(opciones);
  EXPECT_TRUE(r.ejecutada);
  EXPECT_EQ(r.unidades, 3);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300000", "CORTA"), Pair("4300123", "MÜLLER, FAÇADE Nº 1"),
                                     Pair("5720001", "CAJA ÑANDÚ")));
  auto t = GSERVIDORES->N<FCUENTAS>(3);
  t->SETORDER("CUENTA");
  ASSERT_TRUE(t->SEEK(Value("5720001")));
  EXPECT_EQ(t->DEBE(), 12.5) << "other fields untouched";
  EXPECT_EQ(contenidoCarpeta(origen.path()), antes);
  EXPECT_TRUE(ui.texts(ui::MessageKind::Error).empty());
  EXPECT_FALSE(ui.progress().open);
  // Again: nothing new.
  IMPORTARCUENTASFENTORIX(opciones);
  EXPECT_EQ(cuentas().size(), 3u);
}

// Equal widths need no template, yet a short code is still filled with zeros on the right: 572
// becomes 5720000.
TEST_F(Importadores, CuentasConLongitudesIguales) {
  escribeSubcuentas(fichero("pscue"), 7, {{"572", "Caja"}, {"4300001", "Ana"}});
  ASSERT_TRUE(mira());
  IMPORTARCUENTASFENTORIX(opciones);
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "ANA"), Pair("5720000", "CAJA")));
}

// The digit check passes because the CTA field is there to be measured. The missing NOM is found
// by the import itself, before any account is written.
TEST_F(Importadores, CuentasDeUnFicheroDanadoNoEscribenNada) {
  escribeDbfOrigen(fichero("pscue"), {{"CTA", 'C', 7, 0}}, {{{"5720000"}}});
  ASSERT_TRUE(mira());
  const ResultadoImportacion r = IMPORTARCUENTASFENTORIX(opciones);
  EXPECT_FALSE(r.ejecutada);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre(AllOf(HasSubstr("falta el campo NOM"), HasSubstr("pscue01"))));
  EXPECT_TRUE(cuentas().empty());
}

TEST_F(Importadores, UnFalloDentroDeUnaCuentaLaDeshaceYDejaLasAnteriores) {
  escribeSubcuentas(fichero("pscue"), 7, {{"5720000", "Caja"}, {"4300001", "Ana"}, {"4300002", "Luis"}});
  ASSERT_TRUE(mira());
  // The hook gets the number of the unit about to be confirmed, counted from 1. Throwing on 2
  // undoes Ana, keeps Caja and stops the import before Luis.
  opciones.antesDeConfirmar = [](long unidad) {
    if (unidad == 2) throw Error(EG_WRITE, "PRUEBA", "fallo de prueba", "");
  };
  const ResultadoImportacion r = IMPORTARCUENTASFENTORIX(opciones);
  EXPECT_EQ(r.unidades, 1);
  EXPECT_THAT(r.mensaje,
              AllOf(HasSubstr("registro 2"), HasSubstr("fallo de prueba"), HasSubstr("Se importaron 1 cuentas")));
  // The text returned to the caller and the one shown to the user are the same.
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(r.mensaje));
  EXPECT_THAT(cuentas(), ElementsAre(Pair("5720000", "CAJA")));
}

TEST_F(Importadores, DiscoLlenoAMitadDeLaImportacion) {
  std::vector<SubcuentaOrigen> v;
  // Codes run from 4300000 to 4300039 in the same order as the records, so the row at position i
  // of the sorted result must be "CUENTA i".
  for (int i = 0; i < 40; ++i) v.push_back({"43" + PadL(std::to_string(i), 5, U'0'), "Cuenta " + std::to_string(i)});
  escribeSubcuentas(fichero("pscue"), 7, v);
  ASSERT_TRUE(mira());
  // Different values of n move the disk-full error to different points of the import, so that the
  // result does not depend on where it strikes.
  for (int n : {3, 17, 60}) {
    GSERVIDORES->ZAP(3);
    // Closed here so that the import opens the accounts table anew, under the faulty file system
    // installed below.
    GSERVIDORES->DBFCIERRA(3);
    ResultadoImportacion r;
    {
      os::FaultyFileSystem fs;
      os::UseFileSystem usa(fs);
      fs.fail(os::FaultyFileSystem::Op::Write, n, ENOSPC, "cuentas.dbf");
      ui.clear();
      r = IMPORTARCUENTASFENTORIX(opciones);
    }
    // The faulty file system is gone by now. Closing the tables makes the check read what reached
    // the disk, and the rows there must be as many as the import said it finished.
    GSERVIDORES->CERRAR();
    const auto c = cuentas();
    EXPECT_EQ(static_cast<long>(c.size()), r.unidades) << n;
    EXPECT_LT(r.unidades, 40) << n;
    for (std::size_t i = 0; i < c.size(); ++i) EXPECT_EQ(c[i].second, "CUENTA " + std::to_string(i)) << n;
  }
}

// ---- customers and suppliers

TEST_F(Importadores, ClientesPorElPrefijoDeSusOperaciones) {
  {
    // Customer 4 already holds account 4300001, so the import must update this record and number
    // the new ones from 5.
    auto cli = GSERVIDORES->N<FCLIENTES>(2);
    cli->APPEND();
    cli->NUMERO(4);
    cli->CUENTA("4300001");
    cli->NOMBRE("Viejo");
    cli->COMMIT();
  }
  // Template ABC0DEF puts a zero after the third digit: 430001 becomes 4300001. The 43 records go
  // to the customers and the 40 one to the suppliers. The two records for 430002 give two
  // customers, 5 and 6, but a single account, which keeps the later name.
  escribeClientesProveedores(fichero("pscu2"), 6,
                             {{"430001", "Peña Ibáñez", "B1", "C/ Mayor 1", "León", "León", "24001"},
                              {"400001", "Proveedor", "B2"},
                              {"430002", "Nuevo", "B3"},
                              {"430002", "Repetido", "B4"},
                              {"430003", "Borrado", "B5", "", "", "", "", true}});
  // No subaccounts are needed here, but the digit check takes the source width of 6 from this
  // file.
  escribeSubcuentas(fichero("pscue"), 6, {});
  elecciones.plantillas = {"ABC0DEF"};
  ASSERT_TRUE(mira());
  const auto antes = contenidoCarpeta(origen.path());
  ResultadoImportacion r = IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(r.unidades, 3);
  EXPECT_THAT(fichas<FCLIENTES>(2),
              ElementsAre(std::make_tuple(4L, "4300001", "Peña Ibáñez"), std::make_tuple(5L, "4300002", "Nuevo"),
                          std::make_tuple(6L, "4300002", "Repetido")));
  auto cli = GSERVIDORES->N<FCLIENTES>(2);
  cli->SETORDER("NUMERO");
  cli->GOTOP();
  EXPECT_EQ(RTrim(cli->LOCALIDAD()), "León");
  // The operation and VAT types filled in for a customer are 1 and 3; a supplier gets 2 and 4.
  EXPECT_EQ(cli->OPERACION(), 1);
  EXPECT_EQ(cli->IVA(), 3);
  // Names keep their case here, whereas the accounts import turns them into capitals.
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "Peña Ibáñez"), Pair("4300002", "Repetido")));
  // Again: the first of the two is updated, nothing added.
  IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(fichas<FCLIENTES>(2).size(), 3u);
  // Suppliers take the other record.
  r = IMPORTARCLIPROVFENTORIX(opciones, "P");
  EXPECT_EQ(r.unidades, 1);
  EXPECT_THAT(fichas<FPROVEEDORES>(13), ElementsAre(std::make_tuple(1L, "4000001", "Proveedor")));
  auto prov = GSERVIDORES->N<FPROVEEDORES>(13);
  prov->GOTOP();
  EXPECT_EQ(prov->OPERACION(), 2);
  EXPECT_EQ(prov->IVA(), 4);
  EXPECT_EQ(contenidoCarpeta(origen.path()), antes);
}

TEST_F(Importadores, ClientesRechazadosAntesDeEscribir) {
  escribeClientesProveedores(fichero("pscu2"), 7, {{"4300001", "Ana"}});
  // Works on a copy of the options, so the company stays 01 for the second half of the test.
  // Company 02 has no customers' file, and that is refused first.
  const ResultadoImportacion sinFichero = [&] {
    OpcionesImportacion o = opciones;
    o.empresa = "02";
    return IMPORTARCLIPROVFENTORIX(o, "C");
  }();
  EXPECT_FALSE(sinFichero.ejecutada);
  EXPECT_EQ(sinFichero.mensaje, "No existe el fichero de cuentas en FENTORIX :\r\n" + opciones.carpeta + "pscu202.dbf");
  // No operation type of kind C.
  {
    auto ops = GSERVIDORES->N<FOPERACIONES>(10);
    // Renaming the kind of every "C" operation leaves the customers' import with no operation type
    // to find.
    for (ops->GOTOP(); !ops->EOF_(); ops->SKIP())
      if (ops->TIPO() == "C") ops->TIPO("X");
    ops->COMMIT();
  }
  const ResultadoImportacion r = IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(r.mensaje, "Hay que definir primero las operaciones");
  EXPECT_TRUE(fichas<FCLIENTES>(2).empty());
  EXPECT_TRUE(cuentas().empty());
}

TEST_F(Importadores, ClientesSinIvaPorDefecto) {
  escribeClientesProveedores(fichero("pscu2"), 7, {{"4300001", "Ana"}});
  // Emptying this table takes away the default VAT that the import looks up before it writes.
  GSERVIDORES->ZAP(8);
  const ResultadoImportacion r = IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(r.mensaje, "Es necesario crear el IVA por defecto de las facturas");
  EXPECT_TRUE(fichas<FCLIENTES>(2).empty());
}

// The customer that fails is undone with its number: the second run gives Luis 2, not 3, and finds
// Ana again under 1.
TEST_F(Importadores, UnFalloDentroDeUnClienteDevuelveSuNumero) {
  escribeClientesProveedores(fichero("pscu2"), 7, {{"4300001", "Ana"}, {"4300002", "Luis"}, {"4300003", "Eva"}});
  opciones.antesDeConfirmar = [](long unidad) {
    if (unidad == 2) throw Error(EG_WRITE, "PRUEBA", "fallo de prueba", "");
  };
  const ResultadoImportacion r = IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_EQ(r.unidades, 1);
  EXPECT_THAT(fichas<FCLIENTES>(2), ElementsAre(std::make_tuple(1L, "4300001", "Ana")));
  EXPECT_THAT(cuentas(), ElementsAre(Pair("4300001", "Ana")));
  // Without the hook the second run can go through to the end.
  opciones.antesDeConfirmar = nullptr;
  ui.clear();
  IMPORTARCLIPROVFENTORIX(opciones, "C");
  EXPECT_THAT(fichas<FCLIENTES>(2),
              ElementsAre(std::make_tuple(1L, "4300001", "Ana"), std::make_tuple(2L, "4300002", "Luis"),
                          std::make_tuple(3L, "4300003", "Eva")));
}

}  // namespace

// ---- every import

// "Clientes" and "Proveedores" kept the customers or suppliers and the VAT
// and operation types their lookups opened until the program ended: no
// other program could use them between imports. Whichever way an import
// ends, every table it opened is let go, its marker too.
TEST_F(Importadores, CadaImportacionSueltaLasTablasQueAbrio) {
  escribePaqueteEjemplo(opciones.carpeta, "01", 4, 5);
  elecciones.plantillas = {"ABC0DEF"};
  ASSERT_TRUE(mira());
  // The customers' file of company 02 lacks NOM: refused once the types
  // have been looked up.
  escribeDbfOrigen(opciones.carpeta + "pscu202.dbf", {{"CTA", 'C', 6, 0}}, {{{"430001"}}});
  // Answers the entries import without dialogs: option 2 is the choice by entry numbers, and the
  // range 1 to 99 is the one to import.
  struct : EleccionesGuion {
    std::optional<int> queImportar() override { return 2; }
    std::optional<std::pair<long, long>> numeros() override { return std::make_pair(1L, 99L); }
  } porNumeros;
  const auto fallaEnLaSegunda = [](long unidad) {
    if (unidad == 2) throw Error(EG_WRITE, "PRUEBA", "fallo de prueba", "");
  };
  // Copied before any hook is set, so the refused case fails because of its file and not because
  // of a thrown error.
  OpcionesImportacion otra = opciones;
  otra.empresa = "02";
  // The cases share one company and run in this order, so the failing ones go over accounts and
  // customers already imported. Their units are still confirmed one by one, and the hook can stop
  // the second.
  const struct {
    const char* caso;
    std::function<void(long)> antesDeConfirmar;
    std::function<ResultadoImportacion(const OpcionesImportacion&)> importa;
    bool hecha;
  } casos[] = {
      {"cuentas", nullptr, [](const auto& o) { return IMPORTARCUENTASFENTORIX(o); }, true},
      {"clientes", nullptr, [](const auto& o) { return IMPORTARCLIPROVFENTORIX(o, "C"); }, true},
      {"proveedores", nullptr, [](const auto& o) { return IMPORTARCLIPROVFENTORIX(o, "P"); }, true},
      {"asientos", nullptr, [&](const auto& o) { return IMPORTARASIENTOSFENTORIX(o, porNumeros); }, true},
      {"cuentas fallidas", fallaEnLaSegunda, [](const auto& o) { return IMPORTARCUENTASFENTORIX(o); }, false},
      {"clientes fallidos", fallaEnLaSegunda, [](const auto& o) { return IMPORTARCLIPROVFENTORIX(o, "C"); }, false},
      {"asientos fallidos", fallaEnLaSegunda,
       [&](const auto& o) { return IMPORTARASIENTOSFENTORIX(o, porNumeros); }, false},
      {"proveedores rechazados", nullptr,
       [&](const auto&) { return IMPORTARCLIPROVFENTORIX(otra, "P"); }, false},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.caso);
    // Every case starts with no table open, so whatever is found open afterwards was left by that
    // import.
    GSERVIDORES->CERRAR();
    ui.clear();
    opciones.antesDeConfirmar = c.antesDeConfirmar;
    const ResultadoImportacion r = c.importa(opciones);
    EXPECT_EQ(r.mensaje.empty(), c.hecha) << r.mensaje;
    std::vector<std::string> abiertas;
    // Slots are numbered from 1. The file names are collected, not just counted, so that a failure
    // tells which table stayed open.
    for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot)
      if (GSERVIDORES->SIABIERTO(slot)) abiertas.push_back(GSERVIDORES->fichero(slot).fichero);
    EXPECT_THAT(abiertas, ::testing::IsEmpty());
    EXPECT_FALSE(GSERVIDORES->HAYMALCERRADOS()) << GSERVIDORES->LISTAMALCERRADOS();
  }
}
