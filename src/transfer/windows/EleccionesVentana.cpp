/*
 * Turns the results of modal dialogs into optional values for the importers. Each method runs its
 * dialogs to the end before returning, and an empty optional tells the caller that no usable
 * choice was made.
 */
#include "transfer/windows/EleccionesVentana.h"

#include "controls/windows/JLee.h"
#include "controls/windows/VDesdeHasta.h"
#include "grid/windows/AltLista.h"
#include "transfer/windows/VConversionCtas.h"

std::optional<std::string> EleccionesVentana::plantilla(ConversionCtas& reglas) {
  VCONVERSIONCTAS dialogo(owner_);
  // The rules must be in place before SHOW, and the answer is read only after it returns.
  dialogo.SETUP(reglas);
  dialogo.SHOW();
  return dialogo.aceptada();
}

std::optional<int> EleccionesVentana::queImportar() {
  const Value r = ALTLISTA(owner_, Array{Value(kImportarPorFechas), Value(kImportarPorNumeros)}, Value(25),
                           kRotuloQueImportar, false);
  // A result that is not a number becomes 0 and so counts as no choice. The positions 1 and 2 are
  // the values the caller receives, so the order of the list matters.
  const int elegido = r.isNumber() ? static_cast<int>(r.asNumber()) : 0;
  if (elegido < 1) return std::nullopt;
  return elegido;
}

std::optional<std::pair<Date, Date>> EleccionesVentana::fechas() {
  // Empty dates: the dialog proposes the fiscal year's first day and today.
  const Array r = LEEDESDEHASTA(owner_, Date(), Date());
  if (r.size() < 2) return std::nullopt;
  return std::make_pair(r[0].toDate(), r[1].toDate());
}

namespace {

// One entry number; none when cancelled or below 1.
std::optional<long> numeroAsiento(ui::Window* owner, const char* rotulo) {
  VJLEE d(owner);
  d.SETUP(false, kTituloNumeros, rotulo, "N", 7, 0);
  d.SHOW();
  if (d.CANCELADO() || d.NUMERO() < 1) return std::nullopt;
  return static_cast<long>(d.NUMERO());
}

}  // namespace

std::optional<std::pair<long, long>> EleccionesVentana::numeros() {
  const auto desde = numeroAsiento(owner_, kDesdeAsiento);
  if (!desde) return std::nullopt;
  const auto hasta = numeroAsiento(owner_, kHastaAsiento);
  if (!hasta) return std::nullopt;
  return std::make_pair(*desde, *hasta);
}
