/*
 * Moves columns between the printed and available lists and edits the printed ones. Both lists
 * hold positions in the engine's column vector, and positions and rows alike count from 1, so each
 * lookup subtracts 1. SETUP must run first: it stores the pointers the other methods follow and
 * drops positions outside the vector. Methods that add to the available list sort it again.
 */
#include "printing/LogicaQueImprimir.h"

#include <algorithm>

#include "platform/runtime/Text.h"
#include "printing/UsuarioInforme.h"

namespace {

Array comoArrayEnteros(const std::vector<int>& v) {
  Array a;
  for (int x : v) a.add(Value(x));
  return a;
}

// Testing for 1 or more keeps fila - 1 from going negative; an empty list has no valid row.
bool valida(int fila, const std::vector<int>& lista) {
  return fila >= 1 && static_cast<std::size_t>(fila) <= lista.size();
}

}  // namespace

void LOGICAQUEIMPRIMIR::SETUP(std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
                              const std::vector<int>& disponibles, const std::string& ficheroUsuario,
                              std::vector<Array>& filas) {
  columnas_ = &columnas;
  filas_ = &filas;
  // A position outside the column list would have nothing to show.
  const auto dentro = [&](int p) { return p >= 1 && static_cast<std::size_t>(p) <= columnas.size(); };
  impresas_.clear();
  disponibles_.clear();
  std::copy_if(impresas.begin(), impresas.end(), std::back_inserter(impresas_), dentro);
  std::copy_if(disponibles.begin(), disponibles.end(), std::back_inserter(disponibles_), dentro);
  ficheroUsuario_ = ficheroUsuario;
  // Sorted last, because the comparison reads descriptions through columnas_, and en does not
  // check its range.
  ordenaDisponibles();
}

void LOGICAQUEIMPRIMIR::ordenaDisponibles() {
  // Stable, so that columns of one description keep the order they came in.
  std::stable_sort(disponibles_.begin(), disponibles_.end(),
                   [this](int a, int b) { return en(a).descripcion < en(b).descripcion; });
}

std::vector<FilaQueImprimir> LOGICAQUEIMPRIMIR::filasImpresas() const {
  std::vector<FilaQueImprimir> filas;
  for (int p : impresas_) {
    const COLUMNAINFORME& c = en(p);
    const std::string suma = c.tipo == "N" ? (c.suma ? "SI" : "NO") : " ";
    // The dictionary's texts come padded to their fields: shown trimmed.
    filas.push_back({RTrim(c.descripcion), RTrim(c.cabecera), std::to_string(c.ancho), suma, c.alineacion});
  }
  return filas;
}

std::vector<std::string> LOGICAQUEIMPRIMIR::filasDisponibles() const {
  std::vector<std::string> filas;
  for (int p : disponibles_) filas.push_back(RTrim(en(p).descripcion));
  return filas;
}

bool LOGICAQUEIMPRIMIR::MAS(int fila) {
  if (!valida(fila, disponibles_)) return false;
  impresas_.push_back(disponibles_[static_cast<std::size_t>(fila - 1)]);
  // With available {4, 7, 2} and printed {1}, row 2 leaves {4, 2} and {1, 7}. Removing one keeps
  // the rest in order, so no sort is needed.
  disponibles_.erase(disponibles_.begin() + (fila - 1));
  return true;
}

bool LOGICAQUEIMPRIMIR::MENOS(int fila) {
  if (!valida(fila, impresas_)) return false;
  disponibles_.push_back(impresas_[static_cast<std::size_t>(fila - 1)]);
  impresas_.erase(impresas_.begin() + (fila - 1));
  ordenaDisponibles();
  return true;
}

void LOGICAQUEIMPRIMIR::MASTODOS() {
  // Added after the columns already printed, in the available list's order, that is by
  // description.
  impresas_.insert(impresas_.end(), disponibles_.begin(), disponibles_.end());
  disponibles_.clear();
}

void LOGICAQUEIMPRIMIR::MENOSTODOS() {
  disponibles_.insert(disponibles_.end(), impresas_.begin(), impresas_.end());
  impresas_.clear();
  ordenaDisponibles();
}

// With printed {5, 3, 8}, s = 3 gives {5, 8, 3} and answers 2, so the selection can follow the
// column. The first row cannot go up and answers 0.
int LOGICAQUEIMPRIMIR::ARRIBA(int s) {
  if (!valida(s, impresas_) || s == 1) return 0;
  std::swap(impresas_[static_cast<std::size_t>(s - 1)], impresas_[static_cast<std::size_t>(s - 2)]);
  return s - 1;
}

int LOGICAQUEIMPRIMIR::ABAJO(int s) {
  if (!valida(s, impresas_) || static_cast<std::size_t>(s) == impresas_.size()) return 0;
  std::swap(impresas_[static_cast<std::size_t>(s - 1)], impresas_[static_cast<std::size_t>(s)]);
  return s + 1;
}

COLUMNAINFORME& LOGICAQUEIMPRIMIR::columna(int s) {
  // Two lookups, each from a count of 1: with printed {5, 3}, row 2 holds position 3, which is
  // index 2 of the engine's columns.
  return (*columnas_)[static_cast<std::size_t>(impresas_[static_cast<std::size_t>(s - 1)] - 1)];
}

bool LOGICAQUEIMPRIMIR::SUMA(int s) {
  if (!valida(s, impresas_)) return false;
  COLUMNAINFORME& c = columna(s);
  if (c.tipo != "N") return false;
  c.suma = !c.suma;
  return true;
}

void LOGICAQUEIMPRIMIR::CABECERA(int s, const std::string& texto) {
  if (valida(s, impresas_)) columna(s).cabecera = texto;
}

bool LOGICAQUEIMPRIMIR::ANCHO(int s, int ancho) {
  if (!valida(s, impresas_) || ancho <= 0) return false;
  columna(s).ancho = ancho;
  return true;
}

void LOGICAQUEIMPRIMIR::ALINEACION(int s, const std::string& texto) {
  // Only the first character is kept; an empty text leaves the alignment alone.
  if (valida(s, impresas_) && !texto.empty()) columna(s).alineacion = Left(texto, 1);
}

Array LOGICAQUEIMPRIMIR::respuestaSeguir() const {
  if (impresas_.empty()) return {};
  return Array{Value(1), Value(comoArrayEnteros(impresas_)), Value(comoArrayEnteros(disponibles_))};
}

bool LOGICAQUEIMPRIMIR::GRABAR(ui::Window* owner) {
  // Without a user file the answer is false before GRABACOLUMNASUSUARIO is called.
  if (ficheroUsuario_.empty()) return false;
  return GRABACOLUMNASUSUARIO(owner, ficheroUsuario_, *columnas_, *filas_, impresas_, disponibles_);
}
