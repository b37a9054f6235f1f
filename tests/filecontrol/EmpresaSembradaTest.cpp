// The whole run over the company with seeded faults: the sections it
// writes, the deletions of flag 6, a run killed while it deletes, and a
// report that stops taking writes.
#include <gmock/gmock.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <fstream>
#include <iterator>
#include <sstream>
#include <thread>

#include "CheckEmpresa.h"
#include "filecontrol/EmpresaControl.h"
#include "platform/os/testing/FaultyFileSystem.h"
#include "platform/runtime/Text.h"

namespace {

using namespace testfc;
using namespace testsupport;
using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// The box of a run whose report was cut by a full disk.
std::string kCortado() {
  return "No se puede escribir en el fichero " + os::resolve(CONTROLFICHEROS::rutaInforme()) +
         ": no queda espacio en el disco\r\n" + kInformeCortado;
}

OpcionesControl conBorrado() {
  OpcionesControl o = todas();
  o.INTERNOS = true;
  return o;
}

class EmpresaSembrada : public EmpresaControl {
 protected:
  std::vector<std::string> bandas() const {
    std::vector<std::string> r;
    for (const std::string& s : informe())
      if (s.starts_with("banda ")) r.push_back(s.substr(6));
    return r;
  }
  // Every table opened once (a journal left by a kill is recovered), then
  // the folder as dbftool check sees it.
  std::string compruebaCarpeta() {
    for (int slot : {3, 21, 22}) GSERVIDORES->N(slot);
    GSERVIDORES->CERRAR();
    std::ostringstream out;
    const int r = dbftool::checkEmpresa(producto.empresa(), out);
    return std::to_string(r) + " " + out.str();
  }
  long cuantas(int slot, const char* campo, const Value& valor) {
    auto t = GSERVIDORES->N(slot);
    long n = 0;
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1))
      if (RTrim(valueToDebugText(t->FIELDGET(t->FIELDPOS(campo)))) == RTrim(valueToDebugText(valor))) ++n;
    return n;
  }
};

TEST_F(EmpresaSembrada, EachSeededFaultHasItsBandAndTheRunAnswersTwo) {
  escribeEmpresaLimpia();
  siembraErrores();
  EXPECT_EQ(corre(todas()), 2);
  EXPECT_THAT(bandas(), ElementsAre("CUENTAS", "TIPOS DE EMITIDAS :", "CLIENTES", "FACTURAS EMITIDAS",
                                     "FACTURAS RECIBIDAS", "IMPORTES DE IVA", "MOV. EXTRAS", "APUNTES DE MOV. EXTRAS",
                                     "MOV. DE TESORERÍA", "PAGOS DE MOV. DE TESORERÍA", "VENCIMIENTOS"));
  // Each band numbers its entries from 1 on.
  const std::vector<std::string> v = informe();
  std::vector<std::string> primeras;
  for (std::size_t i = 0; i + 2 < v.size(); ++i)
    if (v[i].starts_with("banda ")) primeras.push_back(v[i + 2].substr(0, 6));
  EXPECT_THAT(primeras, ::testing::Each(std::string("h3 1. ")));
  EXPECT_EQ(cuantas(3, "CUENTA", Value("4300009")), 2);
  EXPECT_EQ(cuantas(5, "NUMERO", Value(5)), 3);  // without flag 20 nothing is renumbered
  // Each check of the run shows its text, in the run's order.
  std::vector<std::string> textos;
  for (const std::string& l : ui.progressLog())
    if (l.starts_with("texto Comprobando el fichero de ") &&
        (l.find("facturas") != std::string::npos || l.find("Extras") != std::string::npos ||
         l.find("Tesorería") != std::string::npos))
      textos.push_back(l.substr(32));
  EXPECT_THAT(textos, ElementsAre("facturas Emitidas", "facturas Recibidas", "mov. Extras", "apuntes de mov. Extras",
                                  "mov. de Tesorería", "pagos de mov. de Tesorería"));
}

TEST_F(EmpresaSembrada, WithDeletionTheRepeatedAccountAndTheLooseRowsGoAndTheFolderStaysClean) {
  escribeEmpresaLimpia();
  siembraErrores();
  ui.answerNo("PROCESO MUY PELIGROSO");
  ui.answerNo(kPreguntaCuentas);
  EXPECT_EQ(corre(conBorrado()), 2);
  EXPECT_EQ(cuantas(3, "CUENTA", Value("4300009")), 1);
  EXPECT_EQ(cuantas(11, "NUMERO", Value(120)), 0);
  EXPECT_EQ(cuantas(4, "CLCUENTA", Value("4300009")), 1);  // answered no
  EXPECT_EQ(cuantas(21, "NUMERO", Value(7)), 0);
  EXPECT_EQ(cuantas(22, "FACTURA", Value(99)), 0);
  EXPECT_EQ(cuantas(21, "NUMERO", Value(8)), 1);  // a zero amount is only reported
  EXPECT_EQ(compruebaCarpeta().substr(0, 2), "0 ");

  // A second run finds only what deletion does not mend.
  ui.answerNo("PROCESO MUY PELIGROSO");
  ui.answerNo(kPreguntaCuentas);
  EXPECT_EQ(corre(conBorrado()), 2);
  EXPECT_THAT(informe(), Not(Contains("p Solución propuesta : Error interno, se elimina.")));
}

// Several internal errors in each table, so that a kill can fall between two.
void siembraInternos() {
  for (int i = 0; i < 3; ++i) {
    cuentaFc("4300009", "Repetida");
    cuentaFc("4300008", "Repetida");
  }
  for (int f = 90; f < 95; ++f) lineaIvaFc("R", f, 1, "4770000");
  for (int n = 20; n < 25; ++n) vencimientoFc(n, "B", 1, 10);
}

// {repeated accounts, loose VAT rows, loose due dates} left.
struct Restos {
  long cuentas, eriva, vtos;
};

TEST_F(EmpresaSembrada, ARunKilledWhileDeletingLeavesEachTableWithAllOrNoneOfItsDeletions) {
  escribeEmpresaLimpia();
  siembraInternos();
  GSERVIDORES->CERRAR();
  const std::string carpeta = producto.empresa();
  const std::string copia = producto.producto() + "copia/";
  ASSERT_TRUE(os::makeDir(copia));
  for (const os::DirEntry& e : os::listDir(carpeta)) {
    if (!e.isDirectory) {
      ASSERT_TRUE(os::copyFile(carpeta + e.name, copia + e.name));
    }
  }

  const auto corrida = [&](std::chrono::microseconds espera) {
    const pid_t hijo = fork();
    if (hijo == 0) {
      ui.answerNo("PROCESO MUY PELIGROSO");
      CONTROLFICHEROS c;
      const int r = c.PROCESA(nullptr, solo({&OpcionesControl::CUENTAS, &OpcionesControl::ERIVA,
                                             &OpcionesControl::VENCIMIENTOS, &OpcionesControl::INTERNOS}));
      GSERVIDORES->CERRAR();
      _exit(r);
    }
    if (espera.count() >= 0) {
      std::this_thread::sleep_for(espera);
      kill(hijo, SIGKILL);
    }
    int estado = 0;
    waitpid(hijo, &estado, 0);
    return estado;
  };

  // How long a whole run takes here, so the kills fall across it.
  const auto t0 = std::chrono::steady_clock::now();
  const int entero = corrida(std::chrono::microseconds(-1));
  const auto duracion = std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - t0);
  ASSERT_TRUE(WIFEXITED(entero));
  ASSERT_EQ(WEXITSTATUS(entero), 2);
  EXPECT_EQ(cuantas(3, "CUENTA", Value("4300009")) + cuantas(3, "CUENTA", Value("4300008")), 2);
  EXPECT_EQ(cuantas(22, "FACTURA", Value(90)), 0);
  GSERVIDORES->CERRAR();

  constexpr int kCortes = 8;
  for (int i = 1; i <= kCortes; ++i) {
    SCOPED_TRACE(i);
    for (const os::DirEntry& e : os::listDir(carpeta)) {
      if (!e.isDirectory) os::removeFile(carpeta + e.name);
    }
    for (const os::DirEntry& e : os::listDir(copia)) ASSERT_TRUE(os::copyFile(copia + e.name, carpeta + e.name));
    corrida(duracion * i / (kCortes + 1));
    const long cuentas = cuantas(3, "CUENTA", Value("4300009")) + cuantas(3, "CUENTA", Value("4300008"));
    long eriva = 0, vtos = 0;
    for (int f = 90; f < 95; ++f) eriva += cuantas(22, "FACTURA", Value(f));
    for (int n = 20; n < 25; ++n) vtos += cuantas(21, "NUMERO", Value(n));
    EXPECT_TRUE(cuentas == 6 || cuentas == 2) << cuentas;
    EXPECT_TRUE(eriva == 5 || eriva == 0) << eriva;
    EXPECT_TRUE(vtos == 5 || vtos == 0) << vtos;
    const std::string check = compruebaCarpeta();
    EXPECT_EQ(check.substr(0, 2), "0 ") << check;
  }
}

// A report that stopped taking writes (disk full) no longer holds the dumps
// of what a deletion would remove: nothing is deleted.
TEST_F(EmpresaSembrada, WhenTheReportCouldNotBeWrittenNothingIsDeleted) {
  escribeEmpresaLimpia();
  cuentaFc("4300009", "Repetida");
  cuentaFc("4300009", "Repetida");
  {
    // Each of these gives four entries: the report outgrows every table.
    auto t = GSERVIDORES->N<FCUENTAS>(3);
    for (int i = 0; i < 200; ++i) {
      t->APPEND();
      t->FIELDPUT(t->FIELDPOS("CUENTA"), Value("9" + std::to_string(1000 + i)));
      t->PENTIDAD(9);
      t->PTIPO(9);
    }
    t->COMMIT();
  }
  GSERVIDORES->CERRAR();
  const pid_t hijo = fork();
  if (hijo == 0) {
    signal(SIGXFSZ, SIG_IGN);
    const rlimit limite{64 * 1024, 64 * 1024};
    setrlimit(RLIMIT_FSIZE, &limite);
    ui.answerNo("PROCESO MUY PELIGROSO");
    CONTROLFICHEROS c;
    const int r = c.PROCESA(nullptr, solo({&OpcionesControl::CUENTAS, &OpcionesControl::INTERNOS}));
    const auto errores = ui.texts(ui::MessageKind::Error);
    const bool avisado = errores.size() == 1 && errores[0] == kCortado();
    GSERVIDORES->CERRAR();
    _exit(r + (avisado ? 10 : 0));
  }
  int estado = 0;
  waitpid(hijo, &estado, 0);
  ASSERT_TRUE(WIFEXITED(estado));
  EXPECT_EQ(WEXITSTATUS(estado), 10);
  EXPECT_EQ(cuantas(3, "CUENTA", Value("4300009")), 2);
}

// A report whose writes fail part-way (the disk fills up) is a failed run,
// also when nothing was to be deleted; and what was not yet in the report
// when it was cut (a renumbering, an invoice's new account) is not done.
TEST_F(EmpresaSembrada, AReportCutPartWayFailsTheRunAndNothingIsRepairedPastTheCut) {
  escribeEmpresaLimpia();
  siembraErrores();
  guardaCarpeta();
  OpcionesControl reparando = todas();
  reparando.INTERNOS = true;
  reparando.CORRAPEXTRAS = true;
  const auto corrida = [&](const OpcionesControl& o, int corte) {
    restauraCarpeta();
    ui.clear();
    os::FaultyFileSystem fs;
    if (corte > 0) fs.fail(os::FaultyFileSystem::Op::Write, corte, ENOSPC, "errores.htm");
    os::UseFileSystem uso(fs);
    if (o.INTERNOS) ui.answerNo("PROCESO MUY PELIGROSO");
    CONTROLFICHEROS c;
    c.RESPUESTACUENTAS(true);
    const int r = c.PROCESA(nullptr, o);
    GSERVIDORES->CERRAR();
    return r;
  };
  // The whole report once: each of its lines is one write.
  restauraCarpeta();
  ASSERT_EQ(corrida(reparando, 0), 2);
  std::vector<std::string> lineas;
  {
    std::ifstream f(os::resolve(CONTROLFICHEROS::rutaInforme()), std::ios::binary);
    const std::string todo((std::istreambuf_iterator<char>(f)), {});
    for (std::size_t i = 0, j; (j = todo.find("\r\n", i)) != std::string::npos; i = j + 2)
      lineas.push_back(todo.substr(i, j - i));
  }
  // The writes that begin the bands of the sections (their tables), in order.
  std::vector<std::pair<std::string, int>> bandas;
  for (std::size_t i = 4; i < lineas.size(); ++i)
    if (lineas[i].find("<font color=\"#FFFFFF\"") != std::string::npos)
      bandas.emplace_back(AllTrim(lineas[i + 1]), static_cast<int>(i - 3) + 1);
  const auto tras = [&](const std::string& titulo) {
    for (std::size_t i = 0; i + 1 < bandas.size(); ++i)
      if (bandas[i].first == titulo) return bandas[i + 1].second;
    return 0;
  };
  // The invoices' account repair leaves no entry: the band after the
  // customers' is the first written after the invoices were read.
  const int emitidas = tras("CLIENTES");
  const int apuntes = tras("MOV. EXTRAS");
  ASSERT_GT(emitidas, 16);
  ASSERT_GT(apuntes, emitidas);
  struct Caso {
    const char* nombre;
    bool repara;
    int corte;  // the write that fails
    bool renumerados, corregida;
  } casos[] = {
      {"first entry, nothing to delete", false, 16, false, false},
      {"first entry", true, 16, false, false},
      // A new section first closes the last one's block (three writes).
      {"last entry before the invoices", true, emitidas - 4, false, false},
      {"last entry before the lines", true, apuntes - 4, false, true},
      {"the report's last line", true, static_cast<int>(lineas.size()) - 3, true, true},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    EXPECT_EQ(corrida(c.repara ? reparando : todas(), c.corte), 0);
    EXPECT_THAT(ui.texts(ui::MessageKind::Error), ElementsAre(kCortado()));
    EXPECT_FALSE(ui.progress().open);
    if (!c.repara) continue;
    EXPECT_EQ(cuantas(5, "NUMERO", Value(5)), c.renumerados ? 1 : 3);
    EXPECT_EQ(cuantas(4, "CLCUENTA", Value("4300009")), c.corregida ? 0 : 1);
    GSERVIDORES->CERRAR();
  }
}

}  // namespace
