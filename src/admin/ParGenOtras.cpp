/*
 * Copies the list of external applications into an in-memory table for the grid, and builds the
 * list again from that table. Row n stands for entry n - 1 in both directions, so an entry keeps
 * its position even when rows before it are blank. Before LEER there is no table: edits are
 * ignored and GRABAR returns only empty entries.
 */
#include "admin/ParGenOtras.h"

#include <cstdlib>

#include "core/Ficheros.h"
#include "core/Mensajes.h"
#include "platform/runtime/Text.h"

std::string carpetaInicialComandos() {
  // HOME may be unset or empty, and a std::string must not be built from a null pointer; both
  // cases fall back to the root.
  const char* casa = std::getenv("HOME");
  return casa && *casa ? std::string(casa) : std::string("/");
}

void FORMPARGENOTRAS::LEER(const RPARGEN::Aplicaciones& aplicaciones) {
  const Array estructura{Array{Value("APLICACION"), Value("C"), Value(30), Value(0)},
                         Array{Value("COMANDO"), Value("C"), Value(64), Value(0)}};
  Array filas;
  for (std::size_t i = 0; i < RPARGEN::kAplicaciones; ++i) {
    const AplicacionExterna a = i < aplicaciones.size() ? aplicaciones[i] : AplicacionExterna{};
    filas.add(Array{Value(a.nombre), Value(a.comando)});
  }
  tabla_ = std::make_unique<JTABLA>(estructura, filas);
  tabla_->GOTOP();
}

std::optional<std::string> FORMPARGENOTRAS::GRIDCOMANDO(ui::Window* owner) {
  const std::string fichero = CPIDEFICHERO(owner, "Elige una aplicación", carpetaInicialComandos(),
                                           {{"*", "Todos los ficheros"}}, "", false);
  if (fichero.empty()) return std::nullopt;
  // The search covers the whole text the dialog returned, not just its last part.
  if (At(kSeparadorParametros, fichero) > 0) {
    MUESTRAERROR(owner, "El nombre del fichero no puede contener el carácter ·");
    return std::nullopt;
  }
  return fichero;
}

void FORMPARGENOTRAS::GRIDPONVALOR(long recno, const std::string& campo, const Value& valor) {
  if (!tabla_) return;
  tabla_->GOTO(recno);
  tabla_->SYMFIELDPUT(campo, valor);
}

void FORMPARGENOTRAS::MENOS(long recno) {
  if (!tabla_ || recno < 1 || recno > tabla_->RECCOUNT()) return;
  tabla_->GOTO(recno);
  tabla_->SYMFIELDPUT("APLICACION", Value(std::string()));
  tabla_->SYMFIELDPUT("COMANDO", Value(std::string()));
}

RPARGEN::Aplicaciones FORMPARGENOTRAS::GRABAR() {
  if (terminaEdicion) terminaEdicion();
  RPARGEN::Aplicaciones r(RPARGEN::kAplicaciones);
  if (!tabla_) return r;
  for (long n = 1; n <= RPARGEN::kAplicaciones && n <= tabla_->RECCOUNT(); ++n) {
    tabla_->GOTO(n);
    std::string nombre = RTrim(tabla_->SYMFIELDGET("APLICACION").toText());
    std::string comando = RTrim(tabla_->SYMFIELDGET("COMANDO").toText());
    // Skipping leaves this slot empty instead of closing the gap: when row 2 lacks its command,
    // row 3 still goes to r[2].
    if (nombre.empty() || comando.empty()) continue;
    r[static_cast<std::size_t>(n - 1)] = {StrTran(nombre, kSeparadorParametros, "."), comando};
  }
  return r;
}
