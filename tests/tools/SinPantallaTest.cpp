// The programs where no window can be seen, as a script runs them: without
// any display, and on Qt's offscreen platform. None aborts and none waits
// for an answer nobody can give: what needs a window ends at once saying
// so, what needs none runs, and a table another program holds is named.
// Each run is a child process with a bound far beyond what it needs; one
// still going then is killed and fails the test.

#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sys/file.h>
#include <sys/mount.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "platform/dbf/DbfTable.h"
#include "support/EsperaHijo.h"
#include "support/OtherProgram.h"
#include "support/TempDir.h"

#if defined(INFORME_EXE) && defined(ADMINISTRA_EXE) && defined(PRODUCTO_EXE) && defined(PAQUETE_EXE) && \
    defined(IMPORTA_EXE)

namespace {

namespace fs = std::filesystem;
using ::testing::AllOf;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr auto kPlazo = std::chrono::seconds(120);

struct Corrida {
  int estado = -1;
  bool colgada = false;  // still running at the bound, killed
  std::string errores;
};

std::string lee(const std::string& ruta) {
  std::ifstream f(ruta, std::ios::binary);
  std::ostringstream s;
  s << f.rdbuf();
  return s.str();
}

std::size_t veces(const std::string& texto, const std::string& trozo) {
  std::size_t n = 0;
  for (std::size_t at = texto.find(trozo); at != std::string::npos; at = texto.find(trozo, at + 1)) ++n;
  return n;
}

// Where no window can be seen: no display at all or one that does not
// answer (the programs fall back to the offscreen platform themselves), or
// that platform asked for.
struct Entorno {
  const char* nombre;
  std::map<std::string, std::string> variables;  // an empty value removes the variable
};
const Entorno kEntornos[] = {
    {"sin pantalla", {{"DISPLAY", ""}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", ""}}},
    {"offscreen", {{"QT_QPA_PLATFORM", "offscreen"}}},
    {"pantalla que no responde",
     {{"DISPLAY", ":99999"}, {"WAYLAND_DISPLAY", ""}, {"QT_QPA_PLATFORM", ""}, {"XDG_SESSION_TYPE", ""}}},
};

class SinPantalla : public ::testing::Test {
 protected:
  void SetUp() override {
    const Corrida r = corre(PRODUCTO_EXE, {producto(), "1"}, {});
    ASSERT_EQ(r.estado, 0) << r.errores;
  }

  // The program with `args`, from the test's folder, the captures and the
  // test's own display settings taken away and `entorno` on top.
  Corrida corre(const std::string& programa, const std::vector<std::string>& args,
                const std::map<std::string, std::string>& entorno) {
    std::map<std::string, std::string> env = {
        {"ADMINISTRA_CAPTURA", ""}, {"INFORME_CAPTURA", ""}, {"TRASVASE_CAPTURA", ""}, {"HOME", dir.path()}};
    for (const auto& [k, v] : entorno) env[k] = v;
    const std::string err = salidas.file("errores.txt");
    const pid_t pid = ::fork();
    if (pid == 0) {
      for (const auto& [k, v] : env) {
        if (v.empty()) ::unsetenv(k.c_str());
        else ::setenv(k.c_str(), v.c_str(), 1);
      }
      const int fo = ::open("/dev/null", O_WRONLY);
      const int fe = ::open(err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
      if (fo < 0 || fe < 0 || ::dup2(fo, 1) < 0 || ::dup2(fe, 2) < 0 || ::chdir(dir.path().c_str()) != 0) ::_exit(126);
      std::vector<char*> argv{const_cast<char*>(programa.c_str())};
      for (const std::string& a : args) argv.push_back(const_cast<char*>(a.c_str()));
      argv.push_back(nullptr);
      ::execv(argv[0], argv.data());
      ::_exit(127);
    }
    Corrida r;
    const testsupport::FinHijo fin = testsupport::esperaHijo(pid, kPlazo);
    r.estado = fin.estado;
    r.colgada = fin.colgado;
    r.errores = lee(err);
    return r;
  }

  // Each program's capture to `png`, which cannot be saved: status 1 and
  // its sentence, the cause after it.
  void capturaNoGuardada(const std::string& png, const std::string& causa) {
    const struct {
      const char* variable;
      std::string programa;
      std::vector<std::string> args;
      std::string dice;
    } programas[] = {
        {"ADMINISTRA_CAPTURA", ADMINISTRA_EXE, {producto(), "parametros"}, "administra: no se pudo guardar la captura "},
        {"INFORME_CAPTURA", INFORME_EXE, {"ventana", empresa("Cuentas.dbf")}, "informe: no se ha podido guardar "},
    };
    for (const auto& p : programas) {
      SCOPED_TRACE(std::string(p.variable) + "=" + png);
      std::map<std::string, std::string> entorno = kEntornos[1].variables;
      entorno[p.variable] = png;
      const Corrida r = corre(p.programa, p.args, entorno);
      ASSERT_FALSE(r.colgada) << r.errores;
      EXPECT_EQ(r.estado, 1) << r.errores;
      EXPECT_THAT(r.errores, HasSubstr(p.dice + png + ": " + causa));
    }
  }

  std::string producto() const { return dir.file("VRK"); }
  std::string empresa(const std::string& tabla) const { return producto() + "/VRK001/" + tabla; }
  // A text form of one line, as the README makes one.
  std::string formulario() const {
    const std::string f = dir.file("forma.dbf");
    if (!fs::exists(f)) {
      DbfTable::create(f, {{"NUMFORM", 'N', 2, 0}, {"LINEA", 'N', 1, 0}, {"TEXTO", 'C', 22, 0}});
      DbfTable t(f);
      t.APPEND();
      t.FIELDPUT(1, Value(1));
      t.FIELDPUT(3, Value("Ventas        1.234,50"));
      t.CLOSE();
    }
    return f;
  }
  std::vector<std::string> lista() const {
    return {"lista", producto() + "/bin/Listados.dbf", "EMPRESAS", producto() + "/Comun/Empresas.dbf"};
  }

  testsupport::TempDir dir, salidas;
};

// Another xBase program's hold on a table: flock() on a file of its own.
class Retenida {
 public:
  explicit Retenida(const std::string& tabla) : fd_(::open(tabla.c_str(), O_RDWR)) {
    EXPECT_GE(fd_, 0) << tabla;
    EXPECT_EQ(::flock(fd_, LOCK_EX | LOCK_NB), 0) << tabla;
  }
  ~Retenida() { ::close(fd_); }
  Retenida(const Retenida&) = delete;
  Retenida& operator=(const Retenida&) = delete;

 private:
  int fd_;
};

std::string sinPantalla(const std::string& que) {
  return "No hay pantalla en la que mostrar " + que + ": hace falta un escritorio\n";
}

// An order whose windows nobody could see waited for ever in them (or, with
// no display, aborted in Qt): it ends with status 1 in one sentence, before
// it touches anything. Printing the grid page without a printer asked for
// the PDF's name in a dialog nobody saw.
TEST_F(SinPantalla, UnaOrdenConVentanasLoDiceYAcabaSinEsperar) {
  const std::string informe = INFORME_EXE, administra = ADMINISTRA_EXE;
  std::vector<std::string> formularioVentana = {"formulario", formulario(), "--diseno", "10,C,I", "--ventana"};
  std::vector<std::string> listaVentana = lista();
  listaVentana.push_back("--ventana");
  // A display that does not answer is the first environment's case once
  // Qt has fallen back: each program once there (`siempre`).
  struct Caso {
    std::string programa;
    std::vector<std::string> args;
    std::string dice;
    bool siempre = false;
  };
  std::vector<Caso> casos = {
      {informe, {"rejilla"}, "No hay impresora, ni pantalla en la que preguntar el nombre del PDF: indíquelo con "
                             "--pdf FICHERO\n"},
      {informe, {"ventana", empresa("Cuentas.dbf")}, "informe: " + sinPantalla("las ventanas del informe"), true},
      {informe, listaVentana, "informe: " + sinPantalla("las ventanas del informe")},
      {informe, formularioVentana, "informe: " + sinPantalla("las ventanas del informe")},
      {administra, {producto(), "parametros"}, "administra: " + sinPantalla("las ventanas de la orden parametros"),
       true},
      {administra, {producto(), "control"}, "administra: " + sinPantalla("las ventanas de la orden control")},
  };
#ifdef TRASVASE_EXE
  // The program runs from the bin folder of its product folder.
  const std::string trasvase = producto() + "/bin/trasvase";
  std::error_code ec;
  fs::create_hard_link(TRASVASE_EXE, trasvase, ec);
  if (ec) fs::copy_file(TRASVASE_EXE, trasvase);
  casos.push_back({trasvase, {"1"}, "trasvase: " + sinPantalla("la ventana del programa"), true});
#endif
  // Opening the company empties the scratch folder beside bin.
  const std::string resto = producto() + "/tmp/resto.tmp";
  std::ofstream(resto) << "x";
  for (const Entorno& e : kEntornos)
    for (const Caso& c : casos) {
      if (&e == &kEntornos[2] && !c.siempre) continue;
      SCOPED_TRACE(std::string(e.nombre) + ": " + fs::path(c.programa).filename().string() + " " + c.args[0]);
      const Corrida r = corre(c.programa, c.args, e.variables);
      ASSERT_FALSE(r.colgada) << r.errores;
      EXPECT_EQ(r.estado, 1) << r.errores;
      EXPECT_THAT(r.errores, HasSubstr(c.dice));
    }
  EXPECT_TRUE(fs::exists(resto));
}

// Wrong arguments are told as such, with status 2, also where no window
// can be seen: not as a missing display.
TEST_F(SinPantalla, UnUsoMaloSeDiceComoTalAunqueNoHayaPantalla) {
  const struct {
    std::vector<std::string> args;
    const char* dice;
  } casos[] = {
      {{"control", "--corrige-cuentas"}, "control: --corrige-cuentas es para la corrida con --opciones"},
      {{"control", "--opciones", "SNS"}, "control: --opciones lleva 20 letras"},
      {{"asiento", "X", "uno"}, "uso: administra CARPETA_PRODUCTO [--empresa N] asiento TIPO NUMERO [MULTI]"},
      {{"infoadicional", "EE", "1"}, "uso: administra CARPETA_PRODUCTO [--empresa N] infoadicional TIPO NUMERO"},
      {{"importa", "3x"}, "uso: administra CARPETA_PRODUCTO [--empresa N] importa FICHERO [TIPO]"},
      {{"pgc", "1", "2"}, "uso: administra CARPETA_PRODUCTO [--empresa N] pgc [CODIGO]"},
  };
  for (const auto& c : casos) {
    SCOPED_TRACE(c.args[0]);
    std::vector<std::string> args = {producto()};
    args.insert(args.end(), c.args.begin(), c.args.end());
    const Corrida r = corre(ADMINISTRA_EXE, args, kEntornos[0].variables);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 2) << r.errores;
    EXPECT_THAT(r.errores, AllOf(HasSubstr(c.dice), Not(HasSubstr("No hay pantalla"))));
  }
}

// What needs no window runs where none can be seen, with no display as on
// the offscreen platform: not Qt's abort for want of a display.
TEST_F(SinPantalla, UnaOrdenSinVentanaCorre) {
  int n = 4;
  for (const Entorno& e : kEntornos) {
    SCOPED_TRACE(e.nombre);
    const std::string numero = std::to_string(++n);
    const std::string pdf = dir.file("rejilla-" + numero + ".pdf");
    Corrida r = corre(INFORME_EXE, {"rejilla", "--pdf", pdf}, e.variables);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_EQ(lee(pdf).substr(0, 5), "%PDF-");
    r = corre(ADMINISTRA_EXE, {producto(), "crea", numero, "Nueva"}, e.variables);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 0) << r.errores;
    EXPECT_TRUE(fs::exists(producto() + "/VRK00" + numero));
  }
}

// The file control given its options asks nothing in a dialog: where no
// window can be seen it runs as the orders without a window do, and waits
// for a table another program holds a bounded time (a second in the first
// place, none in the others), then names it, instead of asking
// "¿ REINTENTAMOS ?" in a box nobody sees.
TEST_F(SinPantalla, ElControlConSusOpcionesEsperaUnaTablaRetenidaYLaNombra) {
  const std::string clientes = empresa("Clientes.dbf");
  // Cuentas (flag 7) first, then Clientes (flag 10).
  const std::vector<std::string> control = {producto(), "control", "--opciones", "NNNNNNSNNSNNNNNNNNNN"};
  for (const Entorno& e : kEntornos) {
    SCOPED_TRACE(e.nombre);
    const bool espera = &e == &kEntornos[0];
    std::map<std::string, std::string> entorno = e.variables;
    entorno["ADMINISTRA_ESPERA"] = espera ? "1" : "0";
    Corrida r;
    {
      Retenida otro(clientes);
      r = corre(ADMINISTRA_EXE, control, entorno);
    }
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 1) << r.errores;
    EXPECT_THAT(r.errores,
                AllOf(HasSubstr("El fichero " + clientes +
                                (espera ? " lo sigue usando otro programa después de esperar 1 segundo\n"
                                        : " lo está usando otro programa\n")),
                      Not(HasSubstr("REINTENTAMOS"))));
  }
  // Let go, the same run goes through.
  const Corrida r = corre(ADMINISTRA_EXE, control, kEntornos[1].variables);
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 0) << r.errores;
}

// The import beside a held journal said "unexpected question ... no answer
// was scripted" and the question's text three times: once, in the
// program's words, which file is held and that nothing was imported.
TEST_F(SinPantalla, ImportaJuntoAUnDiarioRetenidoLoDiceUnaVez) {
  Corrida r = corre(PAQUETE_EXE, {dir.file("Fentorix"), "1", "5", "7", "--demostracion"}, {});
  ASSERT_EQ(r.estado, 0) << r.errores;
  fs::remove_all(producto());
  r = corre(PRODUCTO_EXE, {producto(), "1", "--importacion", dir.file("Fentorix"), "--tipos"}, {});
  ASSERT_EQ(r.estado, 0) << r.errores;
  const std::string diario = empresa("Diario.dbf");
  const auto antes = lee(diario);
  {
    Retenida otro(diario);
    r = corre(IMPORTA_EXE, {producto(), "1", "1", "asientos", "--numeros", "1", "5"}, {});
  }
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(veces(r.errores, "El fichero " + diario + " lo está usando otro programa"), 1u) << r.errores;
  EXPECT_THAT(r.errores, HasSubstr("Se importaron 0 asientos"));
  EXPECT_THAT(r.errores, AllOf(Not(HasSubstr("REINTENTAMOS")), Not(HasSubstr("scripted"))));
  EXPECT_EQ(lee(diario), antes);
}

// The product folder's writer over a company whose table another program
// holds printed the retry question nobody answered, then failed at its
// exit on a file layer already gone: one sentence naming the table.
TEST_F(SinPantalla, ProductoJuntoAUnaTablaRetenidaLaNombraUnaVez) {
  const std::string cuentas = empresa("Cuentas.dbf");
  Corrida r;
  {
    Retenida otro(cuentas);
    r = corre(PRODUCTO_EXE, {producto(), "1", "--errores"}, {});
  }
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_EQ(r.errores, "producto: El fichero " + cuentas + " lo está usando otro programa\n");
}

// The report tool beside a table another program holds exclusively (as an
// xBase program's exclusive open) printed nothing and waited without end:
// its orders without windows asked "¿ REINTENTAMOS ?" of nobody, and under
// INFORME_CAPTURA a box nobody could close asked it. They wait
// INFORME_ESPERA seconds, saying so, and end 1 naming the table; a value
// that is no number of seconds is refused before anything runs.
TEST_F(SinPantalla, InformeJuntoAUnaTablaRetenidaEsperaYLaNombra) {
  const std::string empresas = producto() + "/Comun/Empresas.dbf";
  std::vector<std::string> pdf = lista(), datos = lista(), ventana = lista();
  pdf.insert(pdf.end(), {"--pdf", dir.file("e.pdf")});
  datos.insert(datos.end(), {"--datos-dbf", dir.file("e.dbf")});
  ventana.push_back("--ventana");
  const struct {
    std::vector<std::string> args;
    const char* espera;
    bool captura;
    std::string dice;
  } casos[] = {
      {pdf, "1", false,
       "El fichero " + empresas + " lo está usando otro programa: se espera hasta 1 segundo a que lo deje\n"
       "El fichero " + empresas + " lo sigue usando otro programa después de esperar 1 segundo\n"},
      {datos, "0", false, "El fichero " + empresas + " lo está usando otro programa\n"},
      {ventana, "0", true, "El fichero " + empresas + " lo está usando otro programa\n"},
      {{"ventana", empresas}, "0", true, "El fichero " + empresas + " lo está usando otro programa\n"},
  };
  {
    auto otro = testsupport::holder(empresas, testsupport::Hold::Exclusive);
    ASSERT_EQ(otro->ask('o'), 0);
    for (const auto& c : casos) {
      SCOPED_TRACE(c.args[0] + " " + c.args.back());
      std::map<std::string, std::string> entorno = kEntornos[0].variables;
      entorno["INFORME_ESPERA"] = c.espera;
      if (c.captura) entorno["INFORME_CAPTURA"] = dir.file("c.png");
      const Corrida r = corre(INFORME_EXE, c.args, entorno);
      ASSERT_FALSE(r.colgada) << r.errores;
      EXPECT_EQ(r.estado, 1) << r.errores;
      EXPECT_THAT(r.errores, AllOf(HasSubstr(c.dice), Not(HasSubstr("REINTENTAMOS"))));
    }
  }
  EXPECT_FALSE(fs::exists(dir.file("e.pdf")));
  EXPECT_FALSE(fs::exists(dir.file("e.dbf")));
  for (const char* malo : {"mucho", "-1", "3601", "1.5"}) {
    std::map<std::string, std::string> entorno = kEntornos[0].variables;
    entorno["INFORME_ESPERA"] = malo;
    const Corrida r = corre(INFORME_EXE, pdf, entorno);
    EXPECT_EQ(r.estado, 2) << malo;
    EXPECT_EQ(r.errores, "informe: INFORME_ESPERA ha de ser un número de segundos entre 0 y 3600\n") << malo;
  }
  EXPECT_FALSE(fs::exists(dir.file("e.pdf")));
}

// An empty file name wrote nothing and said nothing (or, for the grid
// page, asked for a file); so did a list without any output. Both are
// refused with the usage.
TEST_F(SinPantalla, UnNombreVacioONingunaSalidaEsUnUsoMalo) {
  const std::vector<std::string> l = lista();
  auto con = [](std::vector<std::string> v, std::vector<std::string> mas) {
    v.insert(v.end(), mas.begin(), mas.end());
    return v;
  };
  const std::vector<std::string> f = {"formulario", formulario(), "--diseno", "10,C,I,CTEXTO"};
  const struct {
    std::vector<std::string> args;
    const char* uso;
  } casos[] = {
      {{"rejilla", "--pdf", ""}, "uso: informe rejilla"},
      {con(l, {"--pdf", ""}), "uso: informe lista"},
      {con(l, {"--datos-dbf", ""}), "uso: informe lista"},
      {con(l, {"--totales-dbf", "", "--pdf", dir.file("l.pdf")}), "uso: informe lista"},
      {l, "uso: informe lista"},
      {con(f, {"--pdf", ""}), "uso: informe formulario"},
      {con(f, {"--dbf", "", "--txt", dir.file("f.txt")}), "uso: informe formulario"},
      {f, "uso: informe formulario"},
  };
  for (const auto& c : casos) {
    std::string nombre;
    for (const std::string& a : c.args) nombre += " '" + a + "'";
    SCOPED_TRACE(nombre);
    const Corrida r = corre(INFORME_EXE, c.args, kEntornos[1].variables);
    ASSERT_FALSE(r.colgada) << r.errores;
    EXPECT_EQ(r.estado, 2) << r.errores;
    EXPECT_THAT(r.errores, HasSubstr(c.uso));
  }
  EXPECT_FALSE(fs::exists(dir.file("l.pdf")));
  EXPECT_FALSE(fs::exists(dir.file("f.txt")));
}

// A picture that could not be saved (its folder missing, or a folder
// named) was told, and the run still ended with status 0, as done.
TEST_F(SinPantalla, UnaCapturaQueNoSeGuardaAcabaEnUno) {
  const std::string carpeta = dir.file("capturas");
  fs::create_directory(carpeta);
  for (const std::string& png : {dir.file("no/esta/c.png"), carpeta}) capturaNoGuardada(png, "");
  EXPECT_TRUE(fs::is_directory(carpeta));
  EXPECT_FALSE(fs::exists(dir.file("no")));
}

// A picture that cannot be written whole (a full disk) or that another
// program holds is told with its cause and ends the run with status 1; the
// picture that was there stays byte for byte.
TEST_F(SinPantalla, UnaCapturaQueNoCabeOQueOtroUsaDejaLaAnterior) {
  const std::string anterior(3000, 'p');
  {
    const std::string png = dir.write("usada.png", anterior);
    auto otro = testsupport::holder(png, testsupport::Hold::FlockSh);
    ASSERT_EQ(otro->ask('o'), 0);
    capturaNoGuardada(png, "lo está usando otro programa\n");
    EXPECT_EQ(lee(png), anterior);
  }
  // A disk of its own, filled up after the old picture.
  const std::string disco = dir.file("disco");
  fs::create_directory(disco);
  if (::mount("tmpfs", disco.c_str(), "tmpfs", 0, "size=256k") != 0)
    GTEST_SKIP() << "no se puede montar un disco pequeño aquí (hace falta ser root)";
  struct Desmonta {
    std::string d;
    ~Desmonta() { ::umount2(d.c_str(), MNT_DETACH); }
  } desmonta{disco};
  const std::string png = disco + "/captura.png";
  std::ofstream(png, std::ios::binary) << anterior;
  {
    std::ofstream relleno(disco + "/relleno", std::ios::binary);
    const std::string trozo(4096, 'r');
    while (relleno.write(trozo.data(), static_cast<std::streamsize>(trozo.size())) && relleno.flush()) {
    }
  }
  capturaNoGuardada(png, "no queda espacio en el disco\n");
  EXPECT_EQ(lee(png), anterior);
  std::vector<std::string> nombres;
  for (const auto& e : fs::directory_iterator(disco)) nombres.push_back(e.path().filename().string());
  std::sort(nombres.begin(), nombres.end());
  EXPECT_EQ(nombres, (std::vector<std::string>{"captura.png", "relleno"}));
}

// A TMPDIR that is a file was told as a folder that does not exist.
TEST_F(SinPantalla, UnTmpdirQueEsUnFicheroSeDiceComoTal) {
  const std::string fichero = dir.write("datos.dbf", "no es una carpeta");
  std::map<std::string, std::string> entorno = kEntornos[1].variables;
  entorno["TMPDIR"] = fichero;
  const Corrida r = corre(INFORME_EXE, [&] {
    std::vector<std::string> a = lista();
    a.insert(a.end(), {"--datos-dbf", dir.file("salida.dbf")});
    return a;
  }(), entorno);
  ASSERT_FALSE(r.colgada) << r.errores;
  EXPECT_EQ(r.estado, 1);
  EXPECT_THAT(r.errores, HasSubstr("No se puede usar la carpeta " + fichero + "/: es un fichero, no una carpeta\n"));
  EXPECT_EQ(lee(fichero), "no es una carpeta");
}

}  // namespace

#endif
