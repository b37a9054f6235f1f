/*
 * Runs the company window's larger jobs by asking the user and passing the answers to the routine
 * that does the work. New companies and copies share one path: ask for number and name, then
 * create. Folder jobs go to carpetas_, which turns back to this object through ELIGE and
 * LEENUMERO.
 */
#include "admin/windows/TrabajosVEmpresas.h"

#include "admin/EmpresaNueva.h"
#include "admin/EmpresaPruebas.h"
#include "admin/windows/VEmpresas.h"
#include "admin/windows/VNEmpresas.h"
#include "controls/windows/JLee.h"
#include "core/tablas/TablasCore.h"
#include "grid/windows/AltLista.h"

TRABAJOSVEMPRESAS::TRABAJOSVEMPRESAS(VEMPRESAS& ventana, FEMPRESAS& lista)
    : ventana_(ventana), lista_(lista), carpetas_(ventana.gestor(), *this, &ventana) {}

bool TRABAJOSVEMPRESAS::NUEVA() {
  // The answer is {number, name}, or empty on cancel, and then nothing is created. With {7,
  // "Taller"}, r[1] is the name and r[0] makes it company 7.
  const Array r = PIDENUEVAEMPRESA(&ventana_, lista_, "");
  if (r.size() < 2) return false;
  return CREANUEVAEMPRESA(&ventana_, 0, r[1].toText(), false, false, lista_, true,
                          static_cast<std::uint16_t>(r[0].toNumber()), Date{});
}

bool TRABAJOSVEMPRESAS::COPIA(int origen, const std::string& nombrePropuesto, bool vaciar) {
  const Array r = PIDENUEVAEMPRESA(&ventana_, lista_, nombrePropuesto);
  if (r.size() < 2) return false;
  // No currency: the copy keeps the source's.
  return CREANUEVAEMPRESA(&ventana_, static_cast<std::uint16_t>(origen), r[1].toText(), vaciar, true, lista_,
                          std::nullopt, static_cast<std::uint16_t>(r[0].toNumber()), Date{});
}

// The leading :: is needed, as the bare name would find this method, which takes no arguments.
bool TRABAJOSVEMPRESAS::CREAEMPRESAPRUEBAS() { return ::CREAEMPRESAPRUEBAS(&ventana_, lista_); }
bool TRABAJOSVEMPRESAS::RECUPERAR() { return carpetas_.RECUPERAR(); }
bool TRABAJOSVEMPRESAS::BORRADODEFINITIVO() { return carpetas_.BORRADODEFINITIVO(); }
bool TRABAJOSVEMPRESAS::CAMBIONUMERO() { return carpetas_.CAMBIONUMERO(); }

int TRABAJOSVEMPRESAS::ELIGE(const std::vector<std::string>& lineas, int ancho, const std::string& titulo) {
  Array items;
  for (const std::string& l : lineas) items.add(Value(l));
  const Value r = ALTLISTA(&ventana_, items, Value(ancho), titulo, false);
  // An answer that is not a number becomes 0.
  return r.isNumber() ? static_cast<int>(r.asNumber()) : 0;
}

long TRABAJOSVEMPRESAS::LEENUMERO(const std::string& titulo) { return ::LEENUMERO(&ventana_, titulo); }
