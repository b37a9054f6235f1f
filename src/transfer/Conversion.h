#pragma once
// Account-number conversion between the source package's numbering and the
// company's. A template has one entry per position of the code built: a
// fixed digit, or a position (1..12) of the code being converted. The
// accepted template lives in the three globals below until the next import
// settles it again. ConversionCtas holds the dialog's rules (default
// template, captions, validation) apart from any window.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

struct PosicionPlantilla {
  bool fijo = false;
  std::string digito;  // when fijo: one digit
  int posicion = 0;    // otherwise: 1 is the first character
  bool operator==(const PosicionPlantilla&) const = default;
};

// The source package's account length (the width of CTA of its subaccounts).
extern std::int32_t GDIGITOSORIGEN;
// Positions of the accepted template; 0: codes pass unchanged.
extern std::int32_t GLONGPLANTILLA;
extern std::vector<PosicionPlantilla> GPLANTILLACONVERSION;
void resetGlobalesConversion();

// The code built by the accepted template; unchanged (blanks included) when
// there is none. A position beyond the code's end adds nothing.
std::string CONVIERTECTA(const std::string& cuenta);
// What the importers store: trailing blanks cut, converted, then filled with
// "0" or cut to GDIGITOSCUENTA characters.
std::string cuentaConvertida(const std::string& ctaOrigen);

// The rules of the conversion dialog for one direction.
class ConversionCtas {
 public:
  // SETUP: from GDIGITOSORIGEN and GDIGITOSCUENTA; clears GLONGPLANTILLA.
  explicit ConversionCtas(bool importar = true);

  const std::string& ORIGEN() const { return origen_; }    // caption of the source line
  const std::string& DESTINO() const { return destino_; }  // caption of the target line
  int longitud() const { return longitud_; }               // required template length
  const std::string& letras() const { return letras_; }    // accepted letters
  const std::string& plantillaDefecto() const { return defecto_; }

  // ACEPTAR: the message that refuses the text, or none when the template
  // was accepted and stored in the globals.
  std::optional<std::string> ACEPTAR(const std::string& texto);

 private:
  std::string origen_, destino_, letras_, defecto_;
  int longitud_ = 0;
};
