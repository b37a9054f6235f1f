#pragma once
// The fixture of the file-control tests: a product folder with one company
// (core and ledger classes registered), the general parameters read, a
// scripted presenter, and helpers to run the control and read its report.
// The seeded companies are support/producto/EmpresaErrores.h.

#include <gtest/gtest.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <functional>
#include <initializer_list>
#include <thread>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/ParGen.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/TablasLedger.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/LectorHtm.h"
#include "support/producto/EmpresaErrores.h"
#include "support/producto/ProductoPrueba.h"

namespace testfc {

struct ClasesRegistradas {
  ClasesRegistradas() {
    registraTablasCore();
    registraTablasLedger();
  }
};

// Only the named flags set.
inline OpcionesControl solo(std::initializer_list<bool OpcionesControl::*> flags) {
  OpcionesControl o;
  for (auto f : flags) o.*f = true;
  return o;
}

// Every check of this library, as the default saves them, without deletion.
inline OpcionesControl todas() { return OpcionesControl::deLetras("SNSSSNSSSSSSSSSSSSSN"); }

class EmpresaControl : public ::testing::Test {
 protected:
  EmpresaControl() {
    // A killed run loses nothing committed without syncs; only a power cut
    // would, and these tests cut no power.
    setSyncCommits(false);
    GPARGEN = std::make_unique<RPARGEN>();
    GPARGEN->LEER();
  }
  ~EmpresaControl() override { GPARGEN.reset(); }

  int corre(const OpcionesControl& o) {
    CONTROLFICHEROS c;
    return c.PROCESA(nullptr, o);
  }
  std::vector<std::string> informe() const { return testsupport::leeHtm(os::resolve(CONTROLFICHEROS::rutaInforme())); }
  // The items of the report between its head (title and first line break)
  // and its end (rule and date line).
  std::vector<std::string> cuerpo() const {
    std::vector<std::string> v = informe();
    std::vector<std::string> r;
    bool dentro = false;
    for (std::size_t i = 0; i < v.size(); ++i) {
      if (v[i] == "hr" && i + 1 < v.size() && v[i + 1].starts_with("p Actualizado el ")) break;
      if (dentro) r.push_back(v[i]);
      if (!dentro && v[i] == "br" && i >= 2 && v[i - 1] == "br" && v[i - 2] == "hr") {
        dentro = true;
        ++i;  // the document head's two breaks, then the run's one
        if (i < v.size()) r.push_back(v[i]);
      }
    }
    return r;
  }
  // The entries written: every "h3" item's text.
  std::vector<std::string> entradas() const {
    std::vector<std::string> r;
    for (const std::string& s : informe())
      if (s.starts_with("h3 ")) r.push_back(s.substr(3));
    return r;
  }
  long registros(int slot) {
    auto t = GSERVIDORES->N(slot);
    long n = 0;
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1)) ++n;
    return n;
  }

  // The company's files copied aside (tables closed first) and put back.
  void guardaCarpeta() {
    GSERVIDORES->CERRAR();
    copia_ = producto.producto() + "copia/";
    ASSERT_TRUE(os::makeDir(copia_));
    for (const os::DirEntry& e : os::listDir(producto.empresa())) {
      if (!e.isDirectory) {
        ASSERT_TRUE(os::copyFile(producto.empresa() + e.name, copia_ + e.name));
      }
    }
  }
  void restauraCarpeta() {
    const std::string carpeta = producto.empresa();
    for (const os::DirEntry& e : os::listDir(carpeta))
      if (!e.isDirectory) os::removeFile(carpeta + e.name);
    for (const os::DirEntry& e : os::listDir(copia_)) ASSERT_TRUE(os::copyFile(copia_ + e.name, carpeta + e.name));
  }
  // A run in a child process, killed after `espera` (never when negative):
  // its wait status. `prepara` scripts the child's answers.
  int corridaHija(const OpcionesControl& o, std::chrono::microseconds espera,
                  const std::function<void()>& prepara = {}) {
    const pid_t hijo = fork();
    if (hijo == 0) {
      if (prepara) prepara();
      CONTROLFICHEROS c;
      const int r = c.PROCESA(nullptr, o);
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
  }

  ClasesRegistradas clases_;
  std::string copia_;
  testsupport::ProductoPrueba producto;
  ui::ScriptedUi ui;
};

}  // namespace testfc
