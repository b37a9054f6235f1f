#pragma once
// FORMPARGENOTRAS: the "Otras aplicaciones" page of the general parameters
// as plain values: a table of fifteen rows (APLICACION C 30, COMANDO C 64,
// held whole: a longer command is kept) copied from GPARGEN's list by LEER
// and written back by GRABAR, when the dialog is accepted. Commands are
// chosen with the open-file dialog; a file whose name holds the middle dot
// (the separator of the stored value) is refused, since it could not be
// read back.

#include <functional>
#include <memory>
#include <optional>
#include <string>

#include "core/JTabla.h"
#include "core/ParGen.h"
#include "platform/ui/Window.h"

class FORMPARGENOTRAS {
 public:
  void LEER(const RPARGEN::Aplicaciones& aplicaciones);
  JTABLA* TABLA() const { return tabla_.get(); }
  // The command of the current row chosen in the open-file dialog over
  // owner, from the user's home folder; nothing when cancelled or refused
  // (the cell keeps its value).
  std::optional<std::string> GRIDCOMANDO(ui::Window* owner);
  void GRIDPONVALOR(long recno, const std::string& campo, const Value& valor);
  // Empties the name and command of a row; the others keep their numbers.
  void MENOS(long recno);
  // The fifteen entries: a row missing its name or its command is dropped,
  // "·" in a name becomes ".".
  RPARGEN::Aplicaciones GRABAR();

  // The grid's STOPEDIT(true), set by the window that shows the table.
  std::function<void()> terminaEdicion;

 private:
  std::unique_ptr<JTABLA> tabla_;
};

// Where the file dialog starts: the user's home folder, else the root.
std::string carpetaInicialComandos();
