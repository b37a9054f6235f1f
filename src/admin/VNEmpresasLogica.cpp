/*
 * Keeps one text per company number and answers the dialog's questions from it. SETUP2 has to run
 * first: it fills the texts from the list, picks the proposal, and only then adds the folders of
 * deleted companies. The status text and the checks read the same texts through ocupado, so they
 * reflect the state found by SETUP2 and not later changes.
 */
#include "admin/VNEmpresasLogica.h"

#include "admin/EmpresaNueva.h"
#include "core/CarpetasEmpresa.h"
#include "core/Globals.h"
#include "core/tablas/TablasCore.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

void LogicaVNEmpresas::SETUP2(FEMPRESAS& lista, const std::string& nombrePropuesto) {
  const long registro = lista.ESTAENUNREGISTRO() ? lista.RECNO() : 0;
  lista.PACK();
  ocupados_.assign(kMaximo, std::string());
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) {
    const double n = lista.NUMERO();
    // Numbers outside 1 to 950 are passed over, as they have no slot.
    if (n >= 1 && n <= kMaximo) ocupados_[static_cast<std::size_t>(n) - 1] = lista.NOMBRE();
  }
  // The proposal comes before the folders: a deleted company's number is
  // offered only when no listed company leaves a lower one free.
  propuesto_ = 0;
  // Stops short of 950, which is thus never proposed. With 1, 2 and 4 listed, the proposal is 3,
  // even if a deleted company's folder 3 exists.
  for (int n = 1; n < kMaximo && propuesto_ == 0; ++n)
    if (ocupados_[static_cast<std::size_t>(n) - 1].empty()) propuesto_ = n;
  // Only empty slots are marked, so a listed company's name is not lost to its own folder.
  for (const CarpetaEmpresa& c : carpetasEmpresa(GDIRPROGRAMA))
    if (c.numero >= 1 && c.numero <= kMaximo && ocupados_[c.numero - 1].empty()) ocupados_[c.numero - 1] = kBorrada;
  nombrePropuesto_ = nombrePropuesto;
  if (registro > 0) lista.GOTO(registro);
}

const std::string* LogicaVNEmpresas::ocupado(int numero) const {
  if (numero < 1 || numero > kMaximo) return nullptr;
  return &ocupados_[static_cast<std::size_t>(numero) - 1];
}

std::string LogicaVNEmpresas::PONTEXTONUMERO(const std::string& textoNumero) const {
  const std::string* o = ocupado(static_cast<int>(Val(textoNumero)));
  if (!o) return "Error: El número ha de estar entre 1 y 949";
  const bool pruebas = Val(textoNumero) == kMaximo;
  // A listed test company falls through and shows its name like the others.
  if (pruebas && (o->empty() || *o == kBorrada)) return "Número de la empresa de pruebas";
  if (*o == kBorrada) return "Número de empresa borrada anteriormente";
  if (o->empty()) return "Número de empresa libre";
  return AllTrim(*o);
}

std::optional<LogicaVNEmpresas::Fallo> LogicaVNEmpresas::CONTROLERRORES(const std::string& textoNumero,
                                                                        const std::string& nombre) const {
  const std::string* o = ocupado(static_cast<int>(Val(textoNumero)));
  if (!o) return Fallo{"El número de empresa ha de estar entre 1 y 949", Campo::Numero};
  // The number of a deleted company passes this check and may be used again.
  if (!o->empty() && *o != kBorrada) return Fallo{textoNumeroOcupado(), Campo::Numero};
  // Comes after the check for listed numbers, so 950 gets this text only while it is not on the
  // list.
  if (Val(textoNumero) == kMaximo) return Fallo{textoNumeroReservado(), Campo::Numero};
  if (AllTrim(nombre).empty()) return Fallo{"No se ha indicado el nombre de la empresa", Campo::Nombre};
  return std::nullopt;
}

Array LogicaVNEmpresas::GRABADATOS_(const std::string& textoNumero, const std::string& nombre) {
  Array a;
  a.add(Value(Val(textoNumero)));
  a.add(Value(nombre));
  return a;
}
