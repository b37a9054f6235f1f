// The report over a table without windows, as the developer command runs it:
// its exports read by a neutral reader, the saved choice of a shared folder,
// and the exit codes.

#include <gmock/gmock.h>
#include <sys/wait.h>

#include <cstdio>
#include <filesystem>
#include <optional>
#include <random>
#include <sstream>

#include "InformePrueba.h"
#include "core/JServer.h"
#include "core/Registros.h"
#include "platform/runtime/Date.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/ImpresoraPaginas.h"
#include "printing/InformeLista.h"
#include "printing/UsuarioInforme.h"
#include "support/EsperaHijo.h"
#include "support/OtherProgram.h"
#include "transfer/SistemaDenegado.h"

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using namespace informeprueba;
using testsupport::ColumnaDiccionario;
using testsupport::Hold;

namespace {

class InformeListaTest : public InformeTest {
 protected:
  InformeListaTest() {
    tabla = dir.file("Clientes.dbf");
    DbfTable::create(tabla, {{"NOMBRE", 'C', 20, 0}, {"SALDO", 'N', 12, 2}, {"ALTA", 'D', 8, 0}, {"ACTIVO", 'L', 1, 0}});
    DbfTable t(tabla);
    const std::vector<std::tuple<std::string, double, Date, bool>> filas = {
        {"Peña S.L.", 1234.56, Date::fromYmd(2021, 1, 31), true},
        {"Ruiz", -34.5, Date{}, false},
        {"Castaño", 1000000, Date::fromYmd(1999, 12, 1), true}};
    for (const auto& [nombre, saldo, alta, activo] : filas) {
      t.APPEND();
      t.FIELDPUT(1, Value(nombre));
      t.FIELDPUT(2, Value(saldo));
      t.FIELDPUT(3, Value(alta));
      t.FIELDPUT(4, Value(activo));
    }
    t.CLOSE();
    dic = diccionario({
        {.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20},
        {.id = 2, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Saldo", .cabecera = "Saldo", .clave = "SALDO",
         .tipo = "N", .decimales = "A", .miles = "S", .suma = "S", .ancho = 10, .alineacion = "D"},
        {.id = 3, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Alta", .cabecera = "Alta", .clave = "ALTA", .tipo = "D", .ancho = 8},
        {.id = 4, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Activo", .cabecera = "Activo", .clave = "ACTIVO", .tipo = "L", .ancho = 2},
    });
  }
  // conPdf: with a PDF device that records the pages.
  int lista(const std::vector<std::string>& extra, std::string* mensajes = nullptr, bool conPdf = false) {
    std::vector<std::string> args = {dic, "clientes", tabla};
    args.insert(args.end(), extra.begin(), extra.end());
    std::ostringstream err;
    const FabricaPdf registro = [](const std::string&) {
      return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>());
    };
    const int r = ordenInformeLista(args, err, conPdf ? registro : FabricaPdf());
    if (mensajes) *mensajes = err.str();
    return r;
  }
  std::string tabla, dic;
};

TEST_F(InformeListaTest, DataAndTotalsExportsOfATable) {
  const std::string datos = dir.file("datos.dbf"), totales = dir.write("totales.dbf", "anterior");
  std::string mensajes;
  ASSERT_EQ(lista({"--datos-dbf", datos, "--totales-dbf", totales, "--titulo", "Clientes"}, &mensajes), 0) << mensajes;
  EXPECT_EQ(mensajes, "");
  EXPECT_EQ(compruebaTabla(datos), 0);
  EXPECT_EQ(compruebaTabla(totales), 0);
  const auto leidoDatos = leeConDbfread(datos);
  if (!leidoDatos) GTEST_SKIP() << "python3-dbfread no está instalado";
  EXPECT_EQ(*leidoDatos,
            "version 03 marca 02\n"
            "NOMBRE:C34.0 SALDO:N20.2 ALTA:D8.0 ACTIVO:C2.0\n"
            "NOMBRE=Peña S.L.|SALDO=1234.56|ALTA=2021-01-31|ACTIVO=SI\n"
            "NOMBRE=Ruiz|SALDO=-34.50|ALTA=None|ACTIVO=NO\n"
            "NOMBRE=Castaño|SALDO=1000000.00|ALTA=1999-12-01|ACTIVO=SI\n");
  EXPECT_EQ(leeConDbfread(totales),
            "version 03 marca 03\nCONCEPTO:C30.0 TOTAL:N14.2\nCONCEPTO=Saldo|TOTAL=1001200.06\n");
}

// Every output is taken before any is written: one onto a file the job
// reads, two onto one file, or one that another program holds in any mode
// refuses the run with a sentence naming the file, and nothing changes.
TEST_F(InformeListaTest, AnOutputTheJobCannotTakeRefusesTheRunBeforeAnyIsWritten) {
  const std::string datos = dir.write("datos.dbf", "datos anteriores");
  const std::string totales = dir.write("totales.dbf", "totales anteriores");
  const auto antes = testsupport::snapshot(dir);
  const struct {
    std::vector<std::string> args;
    std::string dice;
  } casos[] = {
      {{"--datos-dbf", tabla}, "No se puede grabar el fichero " + tabla + ": el informe lo está leyendo\n"},
      {{"--datos-dbf", datos, "--totales-dbf", dic}, "No se puede grabar el fichero " + dic + ": el informe lo está leyendo\n"},
      {{"--datos-dbf", datos, "--totales-dbf", dir.file("DATOS.DBF")},
       "No se puede grabar el fichero " + datos + ": se ha nombrado para dos salidas\n"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.dice);
    std::string mensajes;
    EXPECT_EQ(lista(c.args, &mensajes), 1);
    EXPECT_EQ(mensajes, c.dice);
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  for (const testsupport::Hold como :
       {testsupport::Hold::FlockEx, testsupport::Hold::FlockSh, testsupport::Hold::FcntlWrite,
        testsupport::Hold::FcntlRead, testsupport::Hold::RecordWrite, testsupport::Hold::RecordRead}) {
    SCOPED_TRACE(static_cast<int>(como));
    auto otro = testsupport::holder(totales, como);
    ASSERT_EQ(otro->ask('o'), 0);
    std::string mensajes;
    EXPECT_EQ(lista({"--datos-dbf", datos, "--totales-dbf", totales}, &mensajes), 1);
    EXPECT_EQ(mensajes, "No se puede grabar el fichero " + totales + ": lo está usando otro programa\n");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  std::string mensajes;
  EXPECT_EQ(lista({"--datos-dbf", datos, "--totales-dbf", totales}, &mensajes), 0) << mensajes;
  EXPECT_EQ(compruebaTabla(datos), 0);
  EXPECT_EQ(compruebaTabla(totales), 0);
}

// Two outputs onto one file are refused however each is spelled: through
// "." or "..", from the current folder or whole, through a link to its
// folder, in another letter case of a name still to be made (the second
// finds the first), or as a second name of a file (a hard or a symbolic
// link). Nothing is written then.
TEST_F(InformeListaTest, TwoOutputsOntoOneFileAreRefusedHoweverEachIsSpelled) {
  std::filesystem::create_directories(dir.file("o/sub"));
  std::filesystem::create_directory_symlink(dir.file("o"), dir.file("enlace"));
  const std::string existe = dir.write("o/existe.txt", "viejo");
  std::filesystem::create_hard_link(existe, dir.file("o/duro.txt"));
  std::filesystem::create_symlink("existe.txt", dir.file("o/blando.txt"));
  const std::string a = dir.file("o/a.dbf");
  const std::filesystem::path antesCwd = std::filesystem::current_path();
  std::filesystem::current_path(dir.path());
  const struct {
    std::string primera, segunda;
  } casos[] = {
      {a, "./o/a.dbf"},           {"o/a.dbf", a},
      {a, dir.file("o/sub/../a.dbf")}, {a, dir.file("o/./a.dbf")},
      {a, dir.file("o/A.DBF")},   {a, dir.file("enlace/a.dbf")},
      {existe, dir.file("o/duro.txt")}, {existe, dir.file("o/blando.txt")},
  };
  // Every entry under the folder, links as links.
  auto todo = [&] {
    std::map<std::string, std::string> fotos;
    for (const auto& e : std::filesystem::recursive_directory_iterator(dir.path())) {
      const std::string nombre = e.path().lexically_relative(dir.path()).string();
      if (e.is_symlink()) fotos[nombre] = "-> " + std::filesystem::read_symlink(e.path()).string();
      else if (e.is_directory()) fotos[nombre] = "<carpeta>";
      else fotos[nombre] = dir.read(nombre);
    }
    return fotos;
  };
  const auto antes = todo();
  for (const auto& c : casos) {
    for (const char* segunda : {"--totales-dbf", "--pdf"}) {
      SCOPED_TRACE(c.primera + " " + segunda + " " + c.segunda);
      std::string mensajes;
      EXPECT_EQ(lista({"--datos-dbf", c.primera, segunda, c.segunda}, &mensajes, true), 1);
      EXPECT_THAT(mensajes, HasSubstr(": se ha nombrado para dos salidas\n"));
      EXPECT_EQ(todo(), antes);
    }
  }
  std::filesystem::current_path(antesCwd);
}

// A run that fails once an output is written leaves that output as it
// was: the outputs take their names only when all are written.
TEST_F(InformeListaTest, ARunThatFailsChangesNoneOfItsOutputs) {
  const std::string datos = dir.file("datos.dbf");
  DbfTable::create(datos, {{"VIEJO", 'C', 5, 0}});
  const auto antes = testsupport::snapshot(dir);
  // The PDF, made after the export, cannot be printed.
  const FabricaPdf sinImpresora = [](const std::string&) {
    ui::RecordingPrintDevice::Metrics m;
    m.openable = false;
    return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>(m));
  };
  for (const std::string& nuevo : {std::string(), dir.file("nuevo.dbf")}) {
    SCOPED_TRACE(nuevo);
    std::vector<std::string> args = {dic, "clientes", tabla, "--datos-dbf", datos, "--pdf", dir.file("l.pdf")};
    if (!nuevo.empty()) args.insert(args.end(), {"--totales-dbf", nuevo});
    std::ostringstream err;
    EXPECT_EQ(ordenInformeLista(args, err, sinImpresora), 1);
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
}

// The names the tables keep for their own files take no output: a table's
// journal, a unit's scratch journal, a group's master record, a work
// folder or a name inside one.
TEST_F(InformeListaTest, AnOutputOntoANameTheTablesKeepIsRefused) {
  std::filesystem::create_directory(dir.file(".trasvase-obra.4242.abcdefgh"));
  const FabricaPdf registro = [](const std::string&) {
    return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>());
  };
  const std::string diario = "es el diario de cambios de una tabla";
  const std::string reservado = "el programa reserva ese nombre para sus ficheros de trabajo";
  const struct {
    std::string fichero, causa;
  } casos[] = {
      {dir.file("Clientes.vrj"), diario},
      {dir.file("DIARIO.VRJ"), diario},
      {dir.file("Clientes.vrj.4242_17.tmp"), reservado},
      {dir.file("G4242_1.vrg"), reservado},
      {dir.file(".trasvase-obra.4242.abcdefgh"), "es una carpeta"},
      {dir.file(".trasvase-obra.4242.abcdefgh/x.pdf"), reservado},
      {dir.file(".trasvase-obra.1.zzzzzzzz"), reservado},
  };
  dir.write("Clientes.vrj", "diario");
  const auto antes = testsupport::snapshot(dir);
  for (const auto& c : casos) {
    for (const char* opcion : {"--pdf", "--datos-dbf"}) {
      SCOPED_TRACE(c.fichero + " " + opcion);
      std::ostringstream err;
      EXPECT_EQ(ordenInformeLista({dic, "clientes", tabla, opcion, c.fichero}, err, registro), 1);
      EXPECT_EQ(err.str(), "No se puede grabar el fichero " + c.fichero + ": " + c.causa + "\n");
      EXPECT_EQ(testsupport::snapshot(dir), antes);
    }
  }
}

// No output but the table's own export is written onto a file of a table
// (its .dbf, or the memo file or index of a name with a .dbf): a PDF or an
// export there is refused before anything is written, held by nobody,
// and names the table; the table then opens with its memos and its order.
// A DBF export onto the table's .dbf replaces it, all of its files taken
// first, refused while another program holds any; one onto a second name
// (a hard link) of a table is refused for that, not for a permission.
TEST_F(InformeListaTest, AnOutputOntoAFileOfATableIsRefusedUnlessItReplacesTheTable) {
  const std::string cuentas = dir.file("Cuentas.dbf");
  DBSERVER::DBCREATE(cuentas, {{"N", 'N', 5, 0}, {"M", 'M', 10, 0}});
  {
    DBSERVER s(cuentas, DBSERVER::Share::Exclusive);
    s.APPEND();
    s.FIELDPUT(2, Value("memo"));
    s.CREATEORDER("N", {}, "N");
    s.CLOSE();
  }
  const FabricaPdf registro = [](const std::string&) {
    return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>());
  };
  const auto antes = testsupport::snapshot(dir);
  const struct {
    const char* opcion;
    const char* salida;
  } casos[] = {
      {"--pdf", "Cuentas.cdx"},       {"--pdf", "CUENTAS.FPT"},       {"--pdf", "Cuentas.dbf"},
      {"--datos-dbf", "cuentas.cdx"}, {"--totales-dbf", "Cuentas.fpt"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(std::string(c.opcion) + " " + c.salida);
    std::ostringstream err;
    EXPECT_EQ(ordenInformeLista({dic, "clientes", tabla, c.opcion, dir.file(c.salida)}, err, registro), 1);
    EXPECT_EQ(err.str(), "No se puede grabar el fichero " + dir.file(c.salida) + ": es un fichero de la tabla Cuentas.dbf\n");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  EXPECT_EQ(compruebaTabla(cuentas), 0);
  {
    DBSERVER s(cuentas, DBSERVER::Share::Exclusive);
    EXPECT_EQ(s.FIELDGET(2).toText(), "memo");
    s.CLOSE();
  }
  for (const char* retenido : {"Cuentas.fpt", "Cuentas.cdx"}) {
    SCOPED_TRACE(retenido);
    auto otro = testsupport::holder(dir.file(retenido), testsupport::Hold::FlockSh);
    ASSERT_EQ(otro->ask('o'), 0);
    std::string mensajes;
    EXPECT_EQ(lista({"--datos-dbf", dir.file("CUENTAS.DBF")}, &mensajes), 1);
    EXPECT_EQ(mensajes, "No se puede grabar el fichero " + dir.file(retenido) + ": lo está usando otro programa\n");
    EXPECT_EQ(testsupport::snapshot(dir), antes);
  }
  std::string mensajes;
  EXPECT_EQ(lista({"--datos-dbf", cuentas}, &mensajes), 0) << mensajes;
  EXPECT_EQ(compruebaTabla(cuentas), 0);

  std::filesystem::create_hard_link(cuentas, dir.file("Enlace.dbf"));
  const auto conEnlace = testsupport::snapshot(dir);
  EXPECT_EQ(lista({"--datos-dbf", dir.file("Enlace.dbf")}, &mensajes), 1);
  EXPECT_EQ(mensajes, "No se puede grabar el fichero " + dir.file("Enlace.dbf") +
                          ": Enlace.dbf tiene más de un nombre en el disco (enlaces duros), y una tabla así no se "
                          "sustituye: ponga una copia del fichero en lugar de cada enlace\n");
  EXPECT_EQ(testsupport::snapshot(dir), conEnlace);
}

TEST_F(InformeListaTest, TheSavedChoiceOfTheSharedFolder) {
  const std::string comun = dir.file("Comun");
  // The user put Saldo alone, as "Importe".
  {
    JIMPREPORT m(nullptr, "", "", [](bool) { return Value(0); }, {}, 2);
    m.LEEDICCIONARIO(dic, "CLIENTES");
    m.ARRAYPORDEFECTO({2}, {1, 3, 4});
    ASSERT_TRUE(GRABACOLUMNASUSUARIO(nullptr, m.ficheroUsuario(), m.columnas(), m.filasDiccionario(), m.impresas(),
                                     m.disponibles()));
  }
  const std::string datos = dir.file("solo.dbf");
  ASSERT_EQ(lista({"--comun", comun, "--datos-dbf", datos}), 0);
  DbfTable t(datos);
  EXPECT_EQ(t.FCOUNT(), 1);
  EXPECT_EQ(t.FIELDNAME(1), "SALDO");
  // Without the shared folder: the dictionary's own choice.
  const std::string todas = dir.file("todas.dbf");
  ASSERT_EQ(lista({"--datos-dbf", todas}), 0);
  DbfTable u(todas);
  EXPECT_EQ(u.FCOUNT(), 4);
}

TEST_F(InformeListaTest, ExitCodes) {
  std::string mensajes;
  EXPECT_EQ(lista({"--decimales", "x"}, &mensajes), 2);
  EXPECT_THAT(mensajes, HasSubstr("uso: informe lista"));
  EXPECT_EQ(lista({"--otra", "1"}), 2);
  std::ostringstream err;
  EXPECT_EQ(ordenInformeLista({dic, "clientes"}, err), 2);
  // Nothing to write, or a file without a name: nothing would be done.
  EXPECT_EQ(lista({}, &mensajes), 2);
  EXPECT_THAT(mensajes, HasSubstr("uso: informe lista"));
  EXPECT_EQ(lista({"--datos-dbf", ""}, &mensajes), 2);
  EXPECT_EQ(lista({"--datos-dbf", dir.file("d.dbf"), "--totales-dbf", ""}, &mensajes), 2);
  EXPECT_FALSE(os::exists(dir.file("d.dbf")));

  const std::string datos = dir.file("datos.dbf");
  std::vector<std::string> args = {dic, "NINGUNO", tabla, "--datos-dbf", datos};
  EXPECT_EQ(ordenInformeLista(args, err), 1);
  EXPECT_THAT(err.str(), HasSubstr("No hay columnas para imprimir"));

  EXPECT_EQ(lista({"--datos-dbf", dir.file("no/existe/datos.dbf")}, &mensajes), 1);
  EXPECT_THAT(mensajes, HasSubstr("No se ha podido grabar el fichero " + dir.file("no/existe/datos.dbf") + ": "));

  ponPausaApertura([](int) {});  // a missing table is tried again at once
  EXPECT_EQ(ordenInformeLista({dic, "clientes", dir.file("NoHay.dbf"), "--datos-dbf", datos}, err), 1);
  EXPECT_FALSE(os::exists(datos));
  ponPausaApertura(nullptr);
}

// A dictionary column whose key the table lacks is named, with the table,
// before any row is read; not a field number out of the table. A blank key
// names no field at all, and says so.
TEST_F(InformeListaTest, AKeyNamingNoFieldIsToldWithItsColumnAndTable) {
  struct Caso {
    const char* clave;
    const char* mensaje;
  };
  for (const Caso& c :
       {Caso{"CUENTA", "La columna Cuenta lee el campo CUENTA, que no existe en la tabla Clientes.dbf\n"},
        Caso{"", "La columna Cuenta no nombra ningún campo: su clave está en blanco en el diccionario Listados.dbf\n"},
        Caso{"   ", "La columna Cuenta no nombra ningún campo: su clave está en blanco en el diccionario Listados.dbf\n"}}) {
    SCOPED_TRACE(std::string("clave '") + c.clave + "'");
    dic = diccionario({
        {.id = 1, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Nombre", .cabecera = "Nombre", .clave = "NOMBRE", .ancho = 20},
        {.id = 2, .trabajo = "CLIENTES", .origen = "C", .descripcion = "Cuenta", .cabecera = "Cuenta", .clave = c.clave, .ancho = 10},
    });
    std::string mensajes;
    EXPECT_EQ(lista({"--datos-dbf", dir.file("datos.dbf")}, &mensajes), 1);
    EXPECT_EQ(mensajes, c.mensaje);
    EXPECT_FALSE(os::exists(dir.file("datos.dbf")));
  }
}

// A user who may not write in the shared folder still prints: without the
// user column file, with the dictionary's columns; with one, with its saved
// choice. Only "Guardar" is refused, and says why.
TEST_F(InformeListaTest, AReadOnlySharedFolderStillPrintsOnlySavingIsRefused) {
  const std::string comun = dir.file("Comun");
  GDIRCOMUN = os::withSlash(comun);
  JIMPREPORT m(nullptr, "", "", [](bool) { return Value(0); }, {}, 2);
  {
    testtransfer::SistemaDenegado denegado(comun, testtransfer::SistemaDenegado::SinCrear);
    std::string mensajes;
    ASSERT_EQ(lista({"--comun", comun, "--datos-dbf", dir.file("todas.dbf")}, &mensajes), 0) << mensajes;
    EXPECT_EQ(DbfTable(dir.file("todas.dbf")).FCOUNT(), 4);
    EXPECT_FALSE(os::exists(os::join(comun, "ListadosUsuario.dbf")));
    m.LEEDICCIONARIO(dic, "CLIENTES");
    EXPECT_FALSE(GRABACOLUMNASUSUARIO(nullptr, m.ficheroUsuario(), m.columnas(), m.filasDiccionario(), m.impresas(),
                                      m.disponibles()));
    EXPECT_THAT(ui.texts(ui::MessageKind::Error),
                ElementsAre("No se pueden guardar las columnas: no se puede escribir en la carpeta común " +
                            os::withSlash(comun) + ": permiso denegado"));
  }
  // The file exists, with Saldo alone, and the folder is read-only.
  m.LEEDICCIONARIO(dic, "CLIENTES");
  m.ARRAYPORDEFECTO({2}, {1, 3, 4});
  ASSERT_TRUE(GRABACOLUMNASUSUARIO(nullptr, m.ficheroUsuario(), m.columnas(), m.filasDiccionario(), m.impresas(),
                                   m.disponibles()));
  testtransfer::SistemaDenegado soloLectura(comun, testtransfer::SistemaDenegado::SoloLectura);
  std::string mensajes;
  ASSERT_EQ(lista({"--comun", comun, "--datos-dbf", dir.file("solo.dbf")}, &mensajes), 0) << mensajes;
  EXPECT_EQ(DbfTable(dir.file("solo.dbf")).FIELDNAME(1), "SALDO");
  m.LEEDICCIONARIO(dic, "CLIENTES");
  EXPECT_FALSE(GRABACOLUMNASUSUARIO(nullptr, m.ficheroUsuario(), m.columnas(), m.filasDiccionario(), m.impresas(),
                                    m.disponibles()));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error).back(), HasSubstr("No se ha podido grabar el fichero ListadosUsuario.dbf"));
}

// A table the list reads, held by another program (exclusively, as an
// xBase program's exclusive open, or by one lock of the two alone), was
// asked about again and again in a run nobody answers: it printed nothing
// and waited without end. The run says at once that it waits, waits its
// bound and fails naming the table; a hold let go meanwhile lets the list
// go on, and a shared hold is none. Each run is a child process, bounded.
TEST_F(InformeListaTest, UnaTablaRetenidaSeEsperaUnTiempoYSeNombra) {
  const std::string comun = dir.file("Comun"), datos = dir.file("datos.dbf");
  // The user column file, which the first run makes.
  ASSERT_EQ(lista({"--comun", comun, "--datos-dbf", dir.file("antes.dbf")}), 0);
  const std::string usuario = os::withSlash(comun) + "ListadosUsuario.dbf";
  ASSERT_TRUE(os::exists(usuario));
  // The list with `fichero` held `como`, let go at pause number `suelta`
  // (0: never); what it wrote ends with the time it paused.
  auto corre = [&](const std::string& fichero, Hold como, int suelta, std::optional<EsperaSinPregunta> espera = {}) {
    return testsupport::ordenEnHijo(
        [&](std::ostream& err) {
          auto otro = testsupport::holder(fichero, como);
          if (otro->ask('o') != 0) return 98;
          int pausas = 0, esperado = 0;
          ponPausaApertura([&](int ms) {
            esperado += ms;
            if (++pausas == suelta) otro.reset();
          });
          const std::vector<std::string> args = {dic, "clientes", tabla, "--comun", comun, "--datos-dbf", datos};
          const int r = espera ? ordenInformeLista(args, err, {}, *espera) : ordenInformeLista(args, err);
          err << "[" << esperado << " ms]";
          return r;
        },
        dir.file("salida.txt"), std::chrono::seconds(60));
  };
  const struct {
    const char* nombre;
    Hold como;
  } exclusivas[] = {{"fcntl y flock", Hold::Exclusive}, {"flock", Hold::FlockEx}, {"fcntl", Hold::FcntlWrite}};
  for (const std::string& fichero : {tabla, dic, usuario})
    for (const auto& h : exclusivas) {
      SCOPED_TRACE(fichero + " " + h.nombre);
      const auto r = corre(fichero, h.como, 0);
      ASSERT_FALSE(r.fin.colgado) << r.err;
      EXPECT_EQ(r.fin.estado, 1);
      EXPECT_EQ(r.err, textoEsperaEnUso(fichero, 5000) + "\n" + textoSigueEnUso(fichero, 5000) + "\n[5000 ms]");
      EXPECT_FALSE(os::exists(datos));
    }
  for (const Hold compartida : {Hold::FlockSh, Hold::FcntlRead}) {
    const auto r = corre(tabla, compartida, 0);
    EXPECT_EQ(r.fin.estado, 0) << r.err;
    EXPECT_EQ(r.err, "[0 ms]");
    EXPECT_TRUE(os::removeFile(datos));
  }
  // No wait at all: the first refusal names it.
  auto r = corre(tabla, Hold::Exclusive, 0, EsperaSinPregunta{1000, 0});
  EXPECT_EQ(r.fin.estado, 1);
  EXPECT_EQ(r.err, textoSigueEnUso(tabla, 0) + "\n[0 ms]");
  EXPECT_FALSE(os::exists(datos));
  // Let go after two seconds: printed, the wait said and no failure.
  r = corre(tabla, Hold::Exclusive, 2);
  ASSERT_FALSE(r.fin.colgado) << r.err;
  EXPECT_EQ(r.fin.estado, 0) << r.err;
  EXPECT_EQ(r.err, textoEsperaEnUso(tabla, 5000) + "\n[2000 ms]");
  EXPECT_EQ(DbfTable(datos).RECCOUNT(), 3);
}

// A damaged "impre.dat" in the shared folder stopped every list with "El
// título general no cabe en la hoja ...", which names nothing the user did:
// what cannot be read takes its default and the list prints. A title the
// user put off the page is still told.
TEST_F(InformeListaTest, UnImpreDatDanadoImprimeComoSiFaltara) {
  const std::string comun = dir.file("Comun"), pdf = dir.file("lista.pdf");
  const FabricaPdf registro = [](const std::string&) {
    return std::unique_ptr<ui::PrintDevice>(std::make_unique<ui::RecordingPrintDevice>());
  };
  auto imprime = [&](std::string* mensajes) {
    std::ostringstream err;
    const int r = ordenInformeLista({dic, "clientes", tabla, "--comun", comun, "--pdf", pdf}, err, registro);
    *mensajes = err.str();
    return r;
  };
  auto azar = [](std::size_t n, unsigned semilla) {
    std::mt19937 g(semilla);
    std::string b;
    for (std::size_t i = 0; i < n; ++i) b += static_cast<char>(g() & 0xFF);
    return b;
  };
  const struct {
    const char* nombre;
    std::string bytes;
  } danados[] = {
      {"69 bytes al azar", azar(69, 69)},
      {"4 KB al azar", azar(4096, 4096)},
      {"69 ceros", std::string(69, '\0')},
      {"unas letras", "abc"},
      {"la fila del título con letras",
       "CPab   0\xB7" "CP  5  0\xB7" "IP  3  0\xB7" "DP  3  0\xB7" "CP  7  0\r\n"
       " 5NNN\xB7" " 7SNN\xB7" " 3NNN\xB7" " 3SNN"},
  };
  for (const auto& d : danados) {
    SCOPED_TRACE(d.nombre);
    dir.write("Comun/impre.dat", d.bytes);
    std::string mensajes;
    EXPECT_EQ(imprime(&mensajes), 0) << mensajes;
    EXPECT_EQ(mensajes, "");
  }
  dir.write("Comun/impre.dat", "CP999  0\xB7" "CP  5  0\xB7" "IP  3  0\xB7" "DP  3  0\xB7" "CP  7  0");
  std::string mensajes;
  EXPECT_EQ(imprime(&mensajes), 1);
  EXPECT_EQ(mensajes, mensajeTituloFuera(1, "Times Roman 12 pts") + "\n");
}

}  // namespace
