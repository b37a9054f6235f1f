// The column list of a report: columns read from a dictionary with the
// user's saved choice, the saved choice written by "Guardar", and the
// adaptations a caller makes.

#include <gmock/gmock.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <memory>
#include <thread>

#include "InformePrueba.h"
#include "core/JServer.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalRecovery.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/File.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "printing/UsuarioInforme.h"
#include "support/KilledAt.h"

using ::testing::ElementsAre;
using namespace informeprueba;
using testsupport::ColumnaDiccionario;

namespace {

std::vector<ColumnaDiccionario> tresColumnas(const std::string& trabajo = "EMPRESAS") {
  return {{.id = 1, .trabajo = trabajo, .descripcion = "Uno", .cabecera = "UNO", .clave = "CUNO"},
          {.id = 2, .trabajo = trabajo, .descripcion = "Dos", .cabecera = "DOS", .clave = "CDOS"},
          {.id = 3, .trabajo = trabajo, .descripcion = "Tres", .cabecera = "TRES", .clave = "CTRES"}};
}

JIMPREPORT motor(int decimales = 2) {
  return JIMPREPORT(nullptr, "General", "Trabajo", [](bool) { return Value(0); }, {}, decimales);
}

std::vector<std::string> descripciones(JIMPREPORT& m) {
  std::vector<std::string> d;
  for (const COLUMNAINFORME& c : m.columnas()) d.push_back(RTrim(c.descripcion));
  return d;
}

// What "Guardar" in the chooser does with the engine's state.
bool guarda(JIMPREPORT& m) {
  return GRABACOLUMNASUSUARIO(nullptr, m.ficheroUsuario(), m.columnas(), m.filasDiccionario(), m.impresas(),
                              m.disponibles());
}

class InformeColumnasTest : public InformeTest {};

TEST_F(InformeColumnasTest, TheSavedChoiceGivesItsOrderAndTheDictionaryItsDefaults) {
  const std::string dic = diccionario(tresColumnas());
  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS");
  EXPECT_THAT(descripciones(m), ElementsAre("Uno", "Dos", "Tres"));
  EXPECT_FALSE(m.usuarioAplicado());
  // The user file exists from the first read, empty, with the dictionary's structure and code page.
  const std::string usuario = dir.file("Comun/ListadosUsuario.dbf");
  EXPECT_EQ(m.ficheroUsuario(), usuario);
  {
    DbfTable u(usuario), d(dic);
    EXPECT_EQ(u.RECCOUNT(), 0);
    EXPECT_EQ(valueToDebugText(u.DBSTRUCT()), valueToDebugText(d.DBSTRUCT()));
    EXPECT_EQ(u.codePage(), d.codePage());
  }
  EXPECT_EQ(compruebaTabla(usuario), 0);

  // Printed 3 and 1, 2 available; a new heading for 3.
  m.ARRAYPORDEFECTO({3, 1}, {2});
  m.columnas()[2].cabecera = "Tercera";
  ASSERT_TRUE(guarda(m));
  EXPECT_EQ(compruebaTabla(usuario), 0);

  JIMPREPORT leido = motor();
  leido.LEEDICCIONARIO(dic, "EMPRESAS");
  EXPECT_THAT(descripciones(leido), ElementsAre("Tres", "Uno", "Dos"));
  EXPECT_THAT(leido.impresas(), ElementsAre(1, 2));
  EXPECT_THAT(leido.disponibles(), ElementsAre(3));
  EXPECT_EQ(RTrim(leido.columnas()[0].cabecera), "Tercera");
  EXPECT_TRUE(leido.usuarioAplicado());

  // Without the saved choice: the dictionary alone.
  JIMPREPORT solo = motor();
  solo.LEEDICCIONARIO(dic, "EMPRESAS", false);
  EXPECT_THAT(descripciones(solo), ElementsAre("Uno", "Dos", "Tres"));
  EXPECT_THAT(solo.impresas(), ElementsAre(1, 2, 3));

  // A column added to the dictionary after the save follows the saved ones, with its defaults.
  auto cuatro = tresColumnas();
  cuatro.push_back({.id = 4, .trabajo = "EMPRESAS", .descripcion = "Cuatro", .porDefecto = "N"});
  diccionario(cuatro);
  JIMPREPORT nuevo = motor();
  nuevo.LEEDICCIONARIO(dic, "EMPRESAS");
  EXPECT_THAT(descripciones(nuevo), ElementsAre("Tres", "Uno", "Dos", "Cuatro"));
  EXPECT_THAT(nuevo.impresas(), ElementsAre(1, 2));
  EXPECT_THAT(nuevo.disponibles(), ElementsAre(3, 4));
}

// Without the user file (the shared folder took no new file when the
// dictionary was read), "Guardar" finds out why by making something there:
// killed on the way, it leaves nothing the next try does not take away.
TEST_F(InformeColumnasTest, AKilledProbeOfTheSharedFolderLeavesNothingBehind) {
  const std::string dic = diccionario(tresColumnas());
  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS");
  ASSERT_TRUE(os::removeFile(m.ficheroUsuario()));
  const auto nombres = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(dir.file("Comun"))) v.push_back(e.name);
    return v;
  };
  const std::vector<std::string> antes = nombres();
  testsupport::KilledAt muerte(testsupport::KilledAt::Step::Remove, 1);
  ASSERT_TRUE(testsupport::killedIn(muerte, [&] { guarda(m); }));
  EXPECT_FALSE(guarda(m));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error),
              ElementsAre("No se pueden guardar las columnas: no existe el fichero " + m.ficheroUsuario()));
  EXPECT_EQ(nombres(), antes);
}

TEST_F(InformeColumnasTest, SavingReplacesOnlyTheJobsRecords) {
  auto columnas = tresColumnas();
  for (auto c : tresColumnas("OTRO")) columnas.push_back(c);
  const std::string dic = diccionario(columnas);
  JIMPREPORT otro = motor();
  otro.LEEDICCIONARIO(dic, "OTRO");
  otro.ARRAYPORDEFECTO({2}, {1, 3});
  ASSERT_TRUE(guarda(otro));

  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS");
  m.ARRAYPORDEFECTO({1}, {2, 3});
  ASSERT_TRUE(guarda(m));
  m.ARRAYPORDEFECTO({2, 3}, {1});
  ASSERT_TRUE(guarda(m));  // a second save replaces the first

  DbfTable u(m.ficheroUsuario());
  std::vector<std::string> registros;
  for (u.GOTOP(); !u.EOF_(); u.SKIP(1))
    registros.push_back(RTrim(u.FIELDGET(2).toText()) + " " + Str(u.FIELDGET(1).toNumber(), 1) +
                        RTrim(u.FIELDGET(12).toText()));
  EXPECT_THAT(registros, ElementsAre("OTRO 2S", "OTRO 1N", "OTRO 3N", "EMPRESAS 2S", "EMPRESAS 3S", "EMPRESAS 1N"));
  u.CLOSE();
  EXPECT_EQ(compruebaTabla(m.ficheroUsuario()), 0);
}

TEST_F(InformeColumnasTest, SavingWithNoColumnWritesNothing) {
  const std::string dic = diccionario(tresColumnas());
  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "NINGUNO");
  EXPECT_TRUE(m.columnas().empty());
  EXPECT_FALSE(guarda(m));
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("No hay columnas que guardar"));
  DbfTable u(m.ficheroUsuario());
  EXPECT_EQ(u.RECCOUNT(), 0);
}

TEST_F(InformeColumnasTest, DateWidthFollowsTheCenturyOnlyWithoutASavedChoice) {
  struct Caso {
    bool century;
    bool guardado;
    int ancho;
  };
  for (const Caso& caso : {Caso{true, false, 10}, Caso{false, false, 8}, Caso{true, true, 8}}) {
    SCOPED_TRACE(std::to_string(caso.century) + std::to_string(caso.guardado));
    setCentury(false);
    const std::string dic = diccionario({{.id = 1, .trabajo = "F", .descripcion = "Fecha", .tipo = "D", .ancho = 8}});
    os::removeFile(dir.file("Comun/ListadosUsuario.dbf"));
    if (caso.guardado) {
      JIMPREPORT m = motor();
      m.LEEDICCIONARIO(dic, "F");
      ASSERT_TRUE(guarda(m));
    }
    setCentury(caso.century);
    JIMPREPORT m = motor();
    m.LEEDICCIONARIO(dic, "F");
    EXPECT_EQ(m.columnas().at(0).ancho, caso.ancho);
  }
}

TEST_F(InformeColumnasTest, DecimalsAJobInAnyCaseChangesAndAdaptation) {
  const std::string dic = diccionario({
      {.id = 1, .trabajo = "O'BRIEN LISTA", .descripcion = "Nombre Cliente", .cabecera = "Cliente", .clave = "NOMBRE",
       .tipo = "N", .decimales = "A"},
      {.id = 2, .trabajo = "O'BRIEN LISTA", .descripcion = "SubCliente", .cabecera = "SubCliente", .clave = "SUB",
       .tipo = "N", .decimales = "3"},
      {.id = 3, .trabajo = "O'BRIEN LISTA", .descripcion = "Sin texto", .texto = ""},
      {.id = 4, .trabajo = "OTRO", .descripcion = "De otro"},
  });
  for (const std::string trabajo : {"O'BRIEN LISTA", "  o'brien lista  "}) {
    SCOPED_TRACE(trabajo);
    JIMPREPORT m = motor(2);
    m.LEEDICCIONARIO(dic, trabajo, true, {}, {{"SUB", 6, Value("Otra cabecera")}, {"NADA", 6, Value("x")}});
    ASSERT_EQ(m.columnas().size(), 2u);
    EXPECT_EQ(m.columnas()[0].decimales, 2);
    EXPECT_EQ(m.columnas()[1].decimales, 3);
    EXPECT_EQ(m.columnas()[1].cabecera, "Otra cabecera");
    m.ADAPTADICCIONARIO("Cliente", "Proveedor");
    EXPECT_EQ(RTrim(m.columnas()[0].descripcion), "Nombre Proveedor");
    EXPECT_EQ(RTrim(m.columnas()[0].cabecera), "Proveedor");
    EXPECT_EQ(RTrim(m.columnas()[1].descripcion), "SubCliente");
    // The dictionary rows keep their texts.
    EXPECT_EQ(RTrim(m.filasDiccionario()[0].at(5).toText()), "Nombre Cliente");
  }
}

TEST_F(InformeColumnasTest, ExtraRowsFollowTheDictionary) {
  const std::string dic = diccionario(tresColumnas());
  Array extra = Array{Value(0), Value(9), Value("EMPRESAS"), Value("V"), Value("Extra"), Value("EXTRA"),
                      Value("CEXTRA"), Value("C"), Value("0"), Value("N"), Value("N"), Value(5), Value("N"),
                      Value("I"), Value("X")};
  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS", true, {extra});
  EXPECT_THAT(descripciones(m), ElementsAre("Uno", "Dos", "Tres", "Extra"));
  EXPECT_THAT(m.disponibles(), ElementsAre(4));
}

TEST_F(InformeColumnasTest, TheChooserAnswers) {
  const std::string dic = diccionario(tresColumnas());
  DialogosGuion dialogos;
  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS");

  // Cancelled: the lists stay.
  dialogos.respuestas = {Array()};
  EXPECT_FALSE(m.LQUEIMPRIMIR());
  EXPECT_THAT(m.impresas(), ElementsAre(1, 2, 3));

  // A heading changed in place, then "Por defecto" reloads the dictionary's, then "Seguir".
  m.columnas()[0].cabecera = "Cambiada";
  dialogos.respuestas = {Array{Value(2)}, Array{Value(1), Value(lista({2})), Value(lista({1, 3}))}};
  EXPECT_TRUE(m.LQUEIMPRIMIR());
  EXPECT_EQ(RTrim(m.columnas()[0].cabecera), "UNO");
  EXPECT_THAT(m.impresas(), ElementsAre(2));
  EXPECT_THAT(m.disponibles(), ElementsAre(1, 3));
  EXPECT_TRUE(GRESPUESTA.empty());
  EXPECT_EQ(dialogos.ficheroUsuario, m.ficheroUsuario());

  // Nothing printed: IMPRIMIR says so and opens nothing.
  m.ARRAYPORDEFECTO({}, {1, 2, 3});
  m.IMPRIMIR(false);
  EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre("No hay columnas para imprimir"));
  EXPECT_TRUE(dialogos.controles.empty());
}

TEST_F(InformeColumnasTest, ColumnsGivenDirectly) {
  setCentury(true);
  JIMPREPORT m = motor();
  COLUMNAINFORME fecha{.origen = "V", .descripcion = "Fecha", .clave = "F", .tipo = "D", .ancho = 8};
  COLUMNAINFORME texto{.origen = "V", .descripcion = "Texto", .clave = "T", .tipo = "C", .ancho = 5};
  m.ARRAYIMPRESION({fecha, texto}, true);
  EXPECT_THAT(m.impresas(), ElementsAre(1, 2));
  EXPECT_EQ(m.columnas()[0].ancho, 10);
  m.COLUMNACABECERA(2, "Otro texto");
  m.COLUMNACABECERA(3, "nada");
  EXPECT_EQ(m.columnas()[1].descripcion, "Otro texto");

  // With no dictionary, "Por defecto" brings the chooser back as it was.
  DialogosGuion dialogos;
  dialogos.respuestas = {Array{Value(3)}, Array()};
  EXPECT_FALSE(m.LQUEIMPRIMIR());
  EXPECT_EQ(dialogos.vistas.size(), 2u);
}

}  // namespace

namespace {

// "Guardar" in a child process killed at moments spread over it: the job's
// choice is the old one or the new one, and the other job's stays.
TEST_F(InformeColumnasTest, AKilledSaveLeavesTheOldChoiceOrTheNewOne) {
  std::vector<ColumnaDiccionario> columnas;
  for (const std::string trabajo : {"EMPRESAS", "OTRO"})
    for (int i = 1; i <= 60; ++i)
      columnas.push_back({.id = i, .trabajo = trabajo, .descripcion = "Col " + std::to_string(i)});
  const std::string dic = diccionario(columnas);
  auto orden = [&](const std::string& trabajo) {
    JIMPREPORT m = motor();
    m.LEEDICCIONARIO(dic, trabajo);
    return descripciones(m);
  };
  JIMPREPORT otro = motor();
  otro.LEEDICCIONARIO(dic, "OTRO");
  std::vector<int> alReves;
  for (int i = 60; i >= 1; --i) alReves.push_back(i);
  otro.ARRAYPORDEFECTO(alReves, {});
  ASSERT_TRUE(guarda(otro));
  const auto ordenOtro = orden("OTRO");

  JIMPREPORT m = motor();
  m.LEEDICCIONARIO(dic, "EMPRESAS");
  const auto viejo = descripciones(m);
  // The new choice: the odd columns printed, the even ones available.
  std::vector<int> impares, pares;
  for (int i = 1; i <= 60; ++i) (i % 2 ? impares : pares).push_back(i);
  JIMPREPORT medida = motor();
  medida.LEEDICCIONARIO(dic, "EMPRESAS");
  medida.ARRAYPORDEFECTO(impares, pares);
  const auto inicio = std::chrono::steady_clock::now();
  ASSERT_TRUE(guarda(medida));
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);
  const auto nuevo = orden("EMPRESAS");
  ASSERT_NE(nuevo, viejo);

  int viejos = 0, nuevos = 0;
  constexpr int kIntentos = 12;
  for (int intento = 0; intento < kIntentos; ++intento) {
    // Back to no saved choice for the job, the other job's kept.
    JIMPREPORT limpio = motor();
    limpio.LEEDICCIONARIO(dic, "EMPRESAS", false);
    ASSERT_TRUE(guarda(limpio));
    ASSERT_EQ(orden("EMPRESAS"), viejo);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      medida.ARRAYPORDEFECTO(impares, pares);
      guarda(medida);
      ::_exit(0);
    }
    // The last attempt is left to finish, whatever the machine's load.
    if (intento < kIntentos - 1) {
      std::this_thread::sleep_for(duracion * intento / (kIntentos - 3));
      ::kill(pid, SIGKILL);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    const auto ahora = orden("EMPRESAS");  // opening recovers what the kill left
    if (ahora == viejo) ++viejos;
    else if (ahora == nuevo) ++nuevos;
    else ADD_FAILURE() << "una elección a medias en el intento " << intento;
    EXPECT_EQ(orden("OTRO"), ordenOtro);
    std::string salida;
    EXPECT_EQ(compruebaTabla(m.ficheroUsuario(), &salida), 0) << salida;
  }
  EXPECT_GT(nuevos, 0);
  RecordProperty("viejos", viejos);
  RecordProperty("nuevos", nuevos);
}

}  // namespace

namespace {

// The first read of a dictionary makes the user column file; killed at any
// moment, it leaves no file or a whole empty one.
TEST_F(InformeColumnasTest, AKilledFirstReadLeavesNoUserFileOrAWholeOne) {
  const std::string dic = diccionario(tresColumnas());
  const std::string usuario = dir.file("Comun/ListadosUsuario.dbf");
  const auto inicio = std::chrono::steady_clock::now();
  motor().LEEDICCIONARIO(dic, "EMPRESAS");
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - inicio);
  int sin = 0, con = 0;
  constexpr int kIntentos = 12;
  for (int intento = 0; intento < kIntentos; ++intento) {
    os::removeFile(usuario);
    const pid_t pid = ::fork();
    ASSERT_GE(pid, 0);
    if (pid == 0) {
      JIMPREPORT m = motor();
      m.LEEDICCIONARIO(dic, "EMPRESAS");
      ::_exit(0);
    }
    // The last attempt is left to finish, whatever the machine's load.
    if (intento < kIntentos - 1) {
      std::this_thread::sleep_for(duracion * 2 * intento / kIntentos);
      ::kill(pid, SIGKILL);
    }
    int estado = 0;
    ::waitpid(pid, &estado, 0);
    // As the next open finds it: a creation the kill cut short, its table
    // already under its name, is taken back first.
    dbf::recoverJournal(usuario);
    if (!os::exists(usuario)) {
      ++sin;
      continue;
    }
    ++con;
    std::string salida;
    ASSERT_EQ(compruebaTabla(usuario, &salida), 0) << salida;
    DbfTable u(usuario);
    EXPECT_EQ(u.RECCOUNT(), 0);
  }
  EXPECT_GT(con, 0);
  RecordProperty("sin", sin);
  RecordProperty("con", con);
}

}  // namespace

namespace {

// Every open for writing fails as on a read-only mount: a common folder
// the user may only read.
class SoloLectura final : public os::FileSystem {
 public:
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    if (o.write || o.create || o.truncate) {
      err = EROFS;
      return nullptr;
    }
    return os::osFileSystem().open(path, o, err);
  }
};

// The first read killed at each of its steps in the common folder: the
// next read never fails for it, gives the dictionary's columns, and leaves
// the user file whole and nothing else of the kill's; where the folder may
// only be read, it prints with the dictionary's columns too.
TEST_F(InformeColumnasTest, AFirstReadKilledAtAnyStepNeverStopsTheNextOne) {
  ponPausaApertura([](int) {});  // the open's retries need no real pause
  const std::string dic = diccionario(tresColumnas());
  const std::string comun = dir.file("Comun");
  const std::string usuario = dir.file("Comun/ListadosUsuario.dbf");
  // By where a path leads: the job reaches its work folders through the
  // descriptor it holds.
  const auto enComun = [&](const std::string& p) { return os::shownPath(p).rfind(comun, 0) == 0; };
  const auto nombres = [&] {
    std::vector<std::string> v;
    for (const os::DirEntry& e : os::listDir(comun)) v.push_back(e.name);
    return v;
  };
  int sinTerminar = 0;
  for (int paso = 1;; ++paso) {
    ASSERT_LT(paso, 500) << "the read never ends";
    os::removeFile(usuario);
    testsupport::KilledAt muerte(testsupport::KilledAt::Step::Any, paso, enComun);
    const bool muerto = testsupport::killedIn(muerte, [&] { motor().LEEDICCIONARIO(dic, "EMPRESAS"); });
    const std::string diario = dbf::Journal::pathFor(usuario);
    if (os::exists(diario)) {
      ++sinTerminar;
      SoloLectura soloLectura;
      os::UseFileSystem usa(soloLectura);
      JIMPREPORT m = motor();
      EXPECT_NO_THROW(m.LEEDICCIONARIO(dic, "EMPRESAS")) << "read-only, killed at step " << paso;
      EXPECT_THAT(descripciones(m), ElementsAre("Uno", "Dos", "Tres")) << "read-only, killed at step " << paso;
    }
    JIMPREPORT m = motor();
    EXPECT_NO_THROW(m.LEEDICCIONARIO(dic, "EMPRESAS")) << "killed at step " << paso;
    EXPECT_THAT(descripciones(m), ElementsAre("Uno", "Dos", "Tres")) << "killed at step " << paso;
    EXPECT_THAT(nombres(), ElementsAre("ListadosUsuario.dbf")) << "killed at step " << paso;
    std::string salida;
    EXPECT_EQ(compruebaTabla(usuario, &salida), 0) << "killed at step " << paso << ": " << salida;
    if (!muerto) break;
  }
  EXPECT_GT(sinTerminar, 0);
  ponPausaApertura(nullptr);
}

}  // namespace
