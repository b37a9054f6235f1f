/*
 * Turns account codes from one numbering into the other by a template kept in globals.
 * ConversionCtas proposes a default template from the two code lengths and checks the user's text;
 * ACEPTAR stores it, and CONVIERTECTA then builds codes from it position by position.
 * GDIGITOSORIGEN has to be set before a ConversionCtas is made, because the constructor reads the
 * lengths once.
 */
#include "transfer/Conversion.h"

#include "core/Empresa.h"
#include "core/Globals.h"
#include "platform/runtime/Text.h"

std::int32_t GDIGITOSORIGEN = 0;
std::int32_t GLONGPLANTILLA = 0;
std::vector<PosicionPlantilla> GPLANTILLACONVERSION;

void resetGlobalesConversion() {
  GDIGITOSORIGEN = 0;
  GLONGPLANTILLA = 0;
  GPLANTILLACONVERSION.clear();
}

namespace {
const std::string kLetras = "ABCDEFGHIJKL";

std::string letrasHasta(int n) {
  return n <= 0 ? std::string() : kLetras.substr(0, static_cast<std::size_t>(std::min(n, 12)));
}
}  // namespace

std::string CONVIERTECTA(const std::string& cuenta) {
  if (GLONGPLANTILLA == 0) return cuenta;
  std::string r;
  for (const PosicionPlantilla& p : GPLANTILLACONVERSION) {
    if (p.fijo)
      r += p.digito;
    else
      r += SubStr(cuenta, p.posicion, 1);  // past the end: ""
  }
  return r;
}

std::string cuentaConvertida(const std::string& ctaOrigen) { return XCUENTA(CONVIERTECTA(RTrim(ctaOrigen))); }

ConversionCtas::ConversionCtas(bool importar) {
  const int s = GDIGITOSORIGEN;
  const int d = GDIGITOSCUENTA;
  if (importar) {
    letras_ = letrasHasta(s);
    origen_ = "Origen Contaplus : " + letras_;
    destino_ = "Destino VRK :";
    longitud_ = d;
    // A company of fewer than 3 digits takes the first d source letters.
    if (d < 3) {
      defecto_ = letrasHasta(d);
    } else {
      // Positions left after ABC. Source 8 and company 5 give resto 2 and ABCGH; source 5 and
      // company 8 give resto 5, tail 000DE and ABC000DE.
      const long resto = d - 3;
      std::string cola;
      if (s > d)
        cola = Right(letras_, resto);
      else
        cola = PadL(SubStr(letras_, 4), resto, U'0');
      defecto_ = "ABC" + cola;
    }
  } else {
    letras_ = letrasHasta(d);
    origen_ = "Origen VRK : " + letras_;
    destino_ = "Destino Contaplus :";
    longitud_ = s;
    const long n = s - d + 4;
    defecto_ = "ABC" + (s > d ? PadL("DEFG", n, U'0') : Right("DEFG", std::max(0L, n)));
  }
  // Entries of an earlier template may remain, but length 0 makes CONVIERTECTA ignore them until
  // ACEPTAR succeeds.
  GLONGPLANTILLA = 0;
}

std::optional<std::string> ConversionCtas::ACEPTAR(const std::string& texto) {
  // The edit puts letters in capitals as they are typed.
  const std::string t = Upper(AllTrim(texto));
  if (static_cast<int>(Len(t)) != longitud_)
    return "El tamaño de la plantilla de conversión ha de ser de " + std::to_string(longitud_) + " dígitos";
  const std::string permitidos = letras_ + "0123456789";
  for (char c : t)
    if (permitidos.find(c) == std::string::npos) return "Sólamente se pueden incluir en la plantilla : " + permitidos;
  std::vector<PosicionPlantilla> plantilla;
  // Letters become positions by their code: A is 65, so 65 - 64 = 1. ABC000DE turns 43012 into
  // 43000012.
  for (char c : t) {
    if (c >= '0' && c <= '9')
      plantilla.push_back({true, std::string(1, c), 0});
    else
      plantilla.push_back({false, {}, c - 64});
  }
  // Reached only after both checks, so a refused text leaves the globals as they were.
  GPLANTILLACONVERSION = std::move(plantilla);
  GLONGPLANTILLA = longitud_;
  return std::nullopt;
}
