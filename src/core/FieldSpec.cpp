/*
 * Defines the constructors of the field specifications and a factory that turns a class name into
 * a new instance. Macros generate the constructors that differ just in their constants; the
 * amounts are written out because their length depends on the decimals. Account and amount classes
 * read the globals while being constructed, so an instance made before the company parameters are
 * read keeps 7 digits and 0 decimals. A new class must also enter the factory's table, or
 * crearFieldSpec returns nullptr for it.
 */
#include "core/FieldSpec.h"

#include <functional>
#include <map>

#include "core/Globals.h"
#include "platform/runtime/Text.h"

FIELDSPEC::FIELDSPEC(std::string name, char type, int length, int decimals)
    : name_(std::move(name)), type_(type), length_(length), decimals_(decimals) {}

namespace {
// 12 integer positions, then the decimal point and decimals; 0 and 1 decimal
// share the length 14.
int largoImporte(int decimales) { return 12 + (decimales > 0 ? decimales + 1 : 2); }
}  // namespace

// The picture expression runs in the constructor body, so FSCUENTA follows the GDIGITOSCUENTA of
// that moment. #N makes NAME() equal to the key crearFieldSpec looks up.
#define VRK_FIELDSPEC_FIJO(N, tipo, largo, decimales, picture) \
  N::N() : FIELDSPEC(#N, tipo, largo, decimales) { PICTURE(picture); }

VRK_FIELDSPEC_FIJO(C1M, 'C', 1, 0, "!")
VRK_FIELDSPEC_FIJO(C3M, 'C', 3, 0, "!!!")
VRK_FIELDSPEC_FIJO(C4M, 'C', 4, 0, "!!!!")
VRK_FIELDSPEC_FIJO(C5N, 'C', 5, 0, "99999")
VRK_FIELDSPEC_FIJO(C15M, 'C', 15, 0, Replicate("!", 15))
VRK_FIELDSPEC_FIJO(C20, 'C', 20, 0, Replicate("X", 20))
VRK_FIELDSPEC_FIJO(C20M, 'C', 20, 0, Replicate("!", 20))
VRK_FIELDSPEC_FIJO(C20N, 'C', 20, 0, Replicate("9", 20))
VRK_FIELDSPEC_FIJO(C30, 'C', 30, 0, Replicate("X", 30))
VRK_FIELDSPEC_FIJO(C30M, 'C', 30, 0, Replicate("!", 30))
VRK_FIELDSPEC_FIJO(C40, 'C', 40, 0, Replicate("X", 40))
VRK_FIELDSPEC_FIJO(C40M, 'C', 40, 0, Replicate("!", 40))
VRK_FIELDSPEC_FIJO(C64, 'C', 64, 0, Replicate("X", 64))
VRK_FIELDSPEC_FIJO(C64M, 'C', 64, 0, Replicate("!", 64))
VRK_FIELDSPEC_FIJO(C128M, 'C', 128, 0, Replicate("!", 128))
VRK_FIELDSPEC_FIJO(FE13N, 'C', 13, 0, "9999999999999")
// Days, copy counts, line heights and company numbers: never negative.
#define VRK_FIELDSPEC_NATURAL(N, largo, picture) \
  N::N() : FIELDSPEC(#N, 'N', largo, 0) {        \
    PICTURE(picture);                             \
    NONEGATIVO(true);                             \
  }
VRK_FIELDSPEC_NATURAL(FE2N, 2, "@Z 99")
VRK_FIELDSPEC_NATURAL(FE2N0, 2, "99")
VRK_FIELDSPEC_NATURAL(FE3N, 3, "@Z 999")
#undef VRK_FIELDSPEC_NATURAL
VRK_FIELDSPEC_FIJO(FE4N, 'N', 4, 0, "9999")
VRK_FIELDSPEC_FIJO(FE5_2, 'N', 6, 2, "99.99")
VRK_FIELDSPEC_FIJO(FE6_2, 'N', 7, 2, "999.99")
VRK_FIELDSPEC_FIJO(FE8N, 'N', 8, 0, "99999999")
VRK_FIELDSPEC_FIJO(FSCUENTA, 'C', GDIGITOSCUENTA, 0, Replicate("9", GDIGITOSCUENTA))
VRK_FIELDSPEC_FIJO(FSCUENTAX, 'C', GDIGITOSCUENTA, 0, Replicate("X", GDIGITOSCUENTA))
VRK_FIELDSPEC_FIJO(D8, 'D', 8, 0, "@D")

#undef VRK_FIELDSPEC_FIJO

FSCLAVE::FSCLAVE() : FIELDSPEC("FSCLAVE", 'C', 7, 0) {}

FEIMPORTES::FEIMPORTES() : FIELDSPEC("FEIMPORTES", 'N', largoImporte(GDECIMALES), GDECIMALES) {
  // The grouping commas are not counted in LENGTH(): with GDECIMALES 2 the picture
  // 99,999,999,999.99 has 17 characters and the length is 12 + 3 = 15.
  std::string picture = "99,999,999,999";
  if (GDECIMALES > 0) picture.append(1, '.').append(Replicate("9", GDECIMALES));
  PICTURE(picture);
}

// An explicit 0 gives no decimals, while an absent n takes the company's. With n = 3 the length is
// 12 + 4 = 16.
FEIMPORTESVAR::FEIMPORTESVAR(std::optional<int> n)
    : FIELDSPEC("FEIMPORTESVAR", 'N', largoImporte(n.value_or(GDECIMALES)), n.value_or(GDECIMALES)) {}

std::unique_ptr<FIELDSPEC> crearFieldSpec(std::string_view name) {
  using Fabrica = std::function<std::unique_ptr<FIELDSPEC>()>;
#define VRK_FABRICA(N) {#N, [] { return std::unique_ptr<FIELDSPEC>(new N()); }}
  // Built once, at the first call, but each entry is a function, so the globals are read for each
  // instance. std::less<> lets find take the string_view directly; names match exactly, case
  // included.
  static const std::map<std::string, Fabrica, std::less<>> kClases = {
      VRK_FABRICA(C1M),   VRK_FABRICA(C3M),   VRK_FABRICA(C4M),        VRK_FABRICA(C5N),
      VRK_FABRICA(C15M),  VRK_FABRICA(C20),   VRK_FABRICA(C20M),       VRK_FABRICA(C20N),
      VRK_FABRICA(C30),   VRK_FABRICA(C30M),  VRK_FABRICA(C40),        VRK_FABRICA(C40M),
      VRK_FABRICA(C64),   VRK_FABRICA(C64M),  VRK_FABRICA(C128M),      VRK_FABRICA(FE13N),
      VRK_FABRICA(FE2N),  VRK_FABRICA(FE2N0), VRK_FABRICA(FE3N),       VRK_FABRICA(FE4N),
      VRK_FABRICA(FE5_2), VRK_FABRICA(FE6_2), VRK_FABRICA(FE8N),       VRK_FABRICA(FEIMPORTES),
      VRK_FABRICA(FEIMPORTESVAR), VRK_FABRICA(FSCLAVE), VRK_FABRICA(FSCUENTA),
      VRK_FABRICA(FSCUENTAX), VRK_FABRICA(D8),
  };
#undef VRK_FABRICA
  const auto it = kClases.find(name);
  return it == kClases.end() ? nullptr : it->second();
}
