#pragma once
// A product folder with a base folder and company 1 listed, for the tests of
// the work on other companies; helpers that read another company's tables
// without disturbing the host's state.

#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "admin/GestorEmpresas.h"
#include "admin/RecuperaEmpresas.h"
#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/TablasCore.h"
#include "platform/dbf/DbfTable.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace testadmin {

// A trash that really takes the files away, as the desktop's does.
class UiConPapelera : public ui::ScriptedUi {
 public:
  bool moveToTrash(const std::string& path) override {
    if (!ui::ScriptedUi::moveToTrash(path)) return false;  // trashWorks(false)
    std::error_code ec;
    std::filesystem::remove_all(path, ec);
    return !ec;
  }
};

struct Listada {
  std::string nombre;
  std::string moneda;
};

inline std::optional<Listada> listada(unsigned numero) {
  FEMPRESAS lista;
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (lista.NUMERO() == numero) return Listada{RTrim(lista.NOMBRE()), RTrim(lista.MONEDA())};
  return std::nullopt;
}

// The lines recovery offers ("Empresa nº n"), as the manager's window
// would show them; nothing is recovered.
inline std::vector<std::string> ofrecidasParaRecuperar() {
  struct Preguntas : PREGUNTASEMPRESAS, PREGUNTASCARPETAS {
    std::string LEETEXTO(const std::string&, const std::string&, const std::string&, int) override { return ""; }
    std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>&) override { return {}; }
    int ELIGE(const std::vector<std::string>& l, int, const std::string&) override {
      lineas = l;
      return 0;
    }
    long LEENUMERO(const std::string&) override { return 0; }
    std::vector<std::string> lineas;
  } preguntas;
  FEMPRESAS lista;
  GESTOREMPRESAS gestor(lista, preguntas);
  CARPETASEMPRESAS carpetas(gestor, preguntas);
  carpetas.RECUPERAR();
  lista.CLOSE();
  return preguntas.lineas;
}

// A child that holds a table exclusively until the object goes: another
// program with it open (the company, or the company list).
class Retenedor {
 public:
  explicit Retenedor(const std::string& tabla) {
    int listo[2], fin[2];
    EXPECT_EQ(::pipe(listo), 0);
    EXPECT_EQ(::pipe(fin), 0);
    pid_ = ::fork();
    if (pid_ == 0) {
      ::close(listo[0]);
      ::close(fin[1]);
      char c = 0;
      try {
        DbfTable t(tabla, TableOptions{ShareMode::Exclusive, false});
        c = 1;
        (void)!::write(listo[1], &c, 1);
        (void)!::read(fin[0], &c, 1);
      } catch (...) {
        (void)!::write(listo[1], &c, 1);
      }
      ::_exit(0);
    }
    ::close(listo[1]);
    ::close(fin[0]);
    fin_ = fin[1];
    char c = 0;
    EXPECT_EQ(::read(listo[0], &c, 1), 1);
    EXPECT_EQ(c, 1) << "the holder could not open " << tabla;
    ::close(listo[0]);
  }
  ~Retenedor() {
    ::close(fin_);
    int estado = 0;
    ::waitpid(pid_, &estado, 0);
  }

 private:
  pid_t pid_ = -1;
  int fin_ = -1;
};

class EmpresaPrueba : public ::testing::Test {
 protected:
  void SetUp() override {
    testsupport::OpcionesProducto o;
    o.empresa = 1;
    o.base = true;
    o.listada = true;
    producto = std::make_unique<testsupport::ProductoPrueba>(o);
  }
  void TearDown() override { producto.reset(); }

  std::string carpeta(unsigned n) const { return carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(n)); }
  // Records of a slot's table in company n (the registry is the host's
  // again afterwards).
  long registros(unsigned n, int slot) {
    TrabajoEnEmpresa t(static_cast<std::uint16_t>(n));
    return GSERVIDORES->N(slot)->RECCOUNT();
  }

  UiConPapelera ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

}  // namespace testadmin
