/*
 * Turns the declaration labels into an in-memory table that a grid can edit, and back into a list.
 * LEER has to run first: until it has built the table, GRIDPONVALOR ignores edits and DECLTERCEROS
 * returns an empty list.
 */
#include "admin/ParGenBase.h"

#include "platform/runtime/Text.h"

void FORMPARGENBASE::LEER(const RPARGEN::Declaraciones& declaraciones) {
  const Array estructura{Array{Value("CLAVE"), Value("C"), Value(2), Value(0)},
                         Array{Value("TEXTO"), Value("C"), Value(30), Value(0)}};
  Array filas;
  for (int i = 1; i <= RPARGEN::kDeclaraciones; ++i) {
    const std::size_t k = static_cast<std::size_t>(i - 1);
    // Character 64 + i is the row's letter: i = 1 gives "A" (65), i = 10 gives "J" (74). A list
    // shorter than the table leaves the remaining rows with empty text.
    filas.add(Array{Value(std::string(1, static_cast<char>(64 + i))),
                          Value(k < declaraciones.size() ? declaraciones[k] : std::string())});
  }
  tabla_ = std::make_unique<JTABLA>(estructura, filas);
  tabla_->GOTOP();
}

void FORMPARGENBASE::GRIDPONVALOR(long recno, const std::string& campo, const Value& valor) {
  if (!tabla_) return;
  tabla_->GOTO(recno);
  tabla_->SYMFIELDPUT(campo, valor);
}

RPARGEN::Declaraciones FORMPARGENBASE::DECLTERCEROS() {
  if (terminaEdicion) terminaEdicion();
  RPARGEN::Declaraciones r;
  if (!tabla_) return r;
  for (long n = 1; n <= RPARGEN::kDeclaraciones; ++n) {
    tabla_->GOTO(n);
    const Value v = tabla_->SYMFIELDGET("TEXTO");
    r.push_back(RTrim(v.toText()));
  }
  return r;
}

void FORMPARGENBASE::DEFECTO() {
  SIGLO = PREGENTSUCESIVAS = BUSQRAPCLPR = SITESPLANTINI = true;
  IAEMITIDAS = IARECIBIDAS = IAEXTRAS = IATESORERIA = false;
  SIFACTURACION = true;
  SIANALITICA = false;
}
