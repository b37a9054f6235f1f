#include "printing/DatosImpresion.h"

#include <climits>
#include <cmath>

#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "printing/ListaPaginas.h"

namespace {

// The whole number a text begins with; 0 when none, at most the largest
// first page number.
int numeroInicial(const std::string& texto) {
  const double v = std::trunc(Val(texto));
  if (!(v > INT_MIN)) return v < 0 ? INT_MIN : 0;
  return v < kMaximaPaginaInicio ? static_cast<int>(v) : kMaximaPaginaInicio;
}

}  // namespace

ControlesDatos controlesDatosIniciales(const std::string& tituloGeneral, const std::string& tituloTrabajo) {
  ControlesDatos c;
  c.TITULOGENERAL = tituloGeneral;
  c.TITULOTRABAJO = tituloTrabajo;
  c.FECHA = DToC(Date::today());
  return c;
}

bool todasLasPaginas(const std::string& quePaginas) {
  const std::string t = Upper(AllTrim(quePaginas));
  return t.empty() || t.starts_with("TODAS");
}

bool fechaImprimible(const ControlesDatos& controles) {
  return !controles.CBFECHA || !CToD(controles.FECHA).isEmpty();
}

bool ACTVARIABLES(AjustesImpresion& ajustes, const ControlesDatos& controles) {
  ajustes.CTITULOGENERAL = AllTrim(controles.TITULOGENERAL);
  ajustes.CTITULOTRABAJO = AllTrim(controles.TITULOTRABAJO);
  ajustes.SIFECHA = controles.CBFECHA;
  ajustes.FECHA = CToD(controles.FECHA);
  ajustes.SIPAGINA = controles.CBPAGINA;
  ajustes.PAGINAINICIO = numeroInicial(controles.PAGINA);
  ajustes.SITOTALPAGINAS = controles.CBTOTALPAGINAS;
  // ODRIVER's orientation := 1 (portrait) when ORINORMAL, else 2: set here
  // once the device is a member of the settings.
  if (todasLasPaginas(controles.QUEPAGINAS)) {
    ajustes.AQUEPAGINAS.clear();
  } else {
    ajustes.AQUEPAGINAS = ALISTANUMEROS(controles.QUEPAGINAS);
    if (ajustes.AQUEPAGINAS.empty()) return false;
  }
  ajustes.SICOMPROBARPAGINAS = !ajustes.AQUEPAGINAS.empty();
  return true;
}
