/*
 * Lets report tests run with no one at the screen. A DialogosGuion takes the place of the current
 * dialogs while it lives, answers the engine from a queue and records what it was asked.
 * InformeTest gives each test its own program folder and resets global state afterwards. Tests
 * queue answers before running the engine, then read the records or check the written tables
 * through the free functions.
 */
#pragma once
// Fixtures of the report engine's tests: a product folder with "Comun" and
// "tmp", the scripted presenter, and the chooser and print control dialog
// answered by a script.

#include <gtest/gtest.h>

#include <sys/wait.h>

#include <cstdio>
#include <deque>
#include <optional>
#include <functional>
#include <string>
#include <vector>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Settings.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "printing/DialogosInforme.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"
#include "support/DiccionarioInforme.h"
#include "support/TempDir.h"
#include "Commands.h"
#include <sstream>

namespace informeprueba {

// Each chooser call takes the next answer; a call with none left fails.
class DialogosGuion : public DialogosInforme {
 public:
  DialogosGuion() { previos_ = instalaDialogosInforme(this); }
  // An answer left over fails the test: with two queued and one chooser call, one remains.
  // Instances must end in reverse order of creation, since each puts back the dialogs it found.
  ~DialogosGuion() override {
    instalaDialogosInforme(previos_);
    EXPECT_TRUE(respuestas.empty()) << "respuestas del selector sin usar";
  }
  Array eligeColumnas(ui::Window*, std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
                      const std::vector<int>& disponibles, const std::string& fichero,
                      std::vector<Array>&) override {
    vistas.push_back({impresas, disponibles});
    ficheroUsuario = fichero;
    // Descriptions and file name describe the last call only, while vistas gains an entry per
    // call.
    descripciones.clear();
    for (const COLUMNAINFORME& c : columnas) descripciones.push_back(c.descripcion);
    if (respuestas.empty()) {
      // ADD_FAILURE does not stop the test, so the engine still gets an empty Array back.
      ADD_FAILURE() << "selector sin respuesta";
      return {};
    }
    Array r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  void controlImpresion(ui::Window*, JIMPREPORT& motor, const ControlImpresion& datos) override {
    controles.push_back(datos);
    // Runs inside the engine's own call, so a script can drive the engine as a user would with the
    // dialog open.
    if (enControl) enControl(motor);
  }

  std::deque<Array> respuestas;
  std::vector<std::pair<std::vector<int>, std::vector<int>>> vistas;
  std::vector<std::string> descripciones;
  std::string ficheroUsuario;
  std::vector<ControlImpresion> controles;
  std::function<void(JIMPREPORT&)> enControl;

 private:
  DialogosInforme* previos_ = nullptr;
};

// `dbftool check` on one table: 0 when a standard reader finds it sound.
inline int compruebaTabla(const std::string& fichero, std::string* salida = nullptr) {
  std::ostringstream out, err;
  const int r = dbftool::runDbfTool({"check", fichero}, out, err);
  if (salida) *salida = out.str() + err.str();
  return r;
}

// What python3-dbfread reads in the file (lectores/lee_dbf.py); nothing
// when the reader is missing.
inline std::optional<std::string> leeConDbfread(const std::string& fichero) {
  // The quotes keep a path with spaces whole in the shell; error output is merged into the text
  // returned.
  const std::string orden =
      "/usr/bin/python3 " VRK_SOURCE_DIR "/tests/printing/lectores/lee_dbf.py '" + fichero + "' 2>&1";
  FILE* p = ::popen(orden.c_str(), "r");
  if (!p) return std::nullopt;
  std::string salida;
  char buf[4096];
  while (std::size_t n = std::fread(buf, 1, sizeof buf, p)) salida.append(buf, n);
  const int estado = ::pclose(p);
  // Only exit status 77 means no reader; after any other failure the output is returned, so the
  // error shows in the test's comparison.
  if (WIFEXITED(estado) && WEXITSTATUS(estado) == 77) return std::nullopt;
  return salida;
}

inline Array lista(const std::vector<int>& v) {
  Array a;
  for (int x : v) a.add(Value(x));
  return a;
}

class InformeTest : public ::testing::Test {
 protected:
  InformeTest() {
    os::makeDir(dir.file("Comun"));
    os::makeDir(dir.file("tmp"));
    ponDirPrograma(dir.path());
    setDeletedHidden(true);
  }
  // This body runs before dir and ui are destroyed.
  ~InformeTest() override {
    resetGlobalesInforme();
    resetCoreGlobals();
    resetSettings();
  }
  std::string diccionario(const std::vector<testsupport::ColumnaDiccionario>& columnas) {
    const std::string f = dir.file("Listados.dbf");
    testsupport::escribeDiccionario(f, columnas);
    return f;
  }

  testsupport::TempDir dir;
  ui::ScriptedUi ui;
};

}  // namespace informeprueba
