#pragma once
// RPARGEN: the general parameters of the installation over "Pargen" of the
// shared folder (store slot 0, label prefix "_G"), one object for the run
// in GPARGEN (core/Globals.h), read once at start-up. Reading also applies
// what holds for the whole run: the currencies (MONEDAS), the decimal and
// thousands signs (globals and runtime), GIMPEXPOR, four-digit years and
// the grid defaults GDLVCONFDEFECTO. Nothing saves them at the end.
// PASS is the entry password as the product's other programs read it from
// "Pargen": it is never written to the log nor shown.

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "core/BaseParametros.h"

namespace ui { class Window; }

// One external application of the page "Otras aplicaciones"; both empty
// when the entry is not in use.
struct AplicacionExterna {
  std::string nombre;
  std::string comando;
  bool operator==(const AplicacionExterna&) const = default;
};

class RPARGEN : public BASEPARAMETROS {
 public:
  static constexpr int kAplicaciones = 15;
  static constexpr int kDeclaraciones = 10;
  using DiasIva = std::array<int, 4>;  // payment day of each quarter
  using Aplicaciones = std::vector<AplicacionExterna>;
  using Declaraciones = std::vector<std::string>;

  // INIT: slot 0 ("Pargen"), label prefix "_G"; nothing read.
  RPARGEN();

  // Reads every key by its rule and applies the run-wide values. When
  // "Pargen" has an older layout every key takes its default and PASS the
  // installation's fallback (gPassRespaldo).
  RPARGEN& LEER();
  // Every key but TRADUCCION from the properties (IMP_EXPOR from
  // GIMPEXPOR, the grid keys from GDLVCONFDEFECTO), then the table.
  RPARGEN& GRABAR();
  void LEEROTRASAPLICACIONES();
  void GRABAROTRASAPLICACIONES();
  void LEERDECLTERCEROS();
  void GRABARDECLTERCEROS();
  // The number in the key's value as a colour; missing, not a number or 0
  // give the default.
  std::uint32_t LEERFONDO(const std::string& clave, std::uint32_t defecto) const;

  // The warnings before editing a paid due date and before saving an extra
  // with a treasury account; true means the caller cancels. Ticking "No
  // volver a mostrar esta advertencia" turns the switch off and saves.
  bool ADVIERTEVTOSPAGADOS(ui::Window* owner);
  bool ADVIERTEBANCOSENEXTRAS(ui::Window* owner, const std::string& cuenta);

  VRK_PARAMETRO(std::string, PASS)
  VRK_PARAMETRO(bool, SIGLO)
  VRK_PARAMETRO(std::string, DESTINOCS)
  VRK_PARAMETRO(std::uint16_t, FONDORED)
  VRK_PARAMETRO(std::uint16_t, FONDOGREEN)
  VRK_PARAMETRO(std::uint16_t, FONDOBLUE)
  VRK_PARAMETRO(std::string, IMPEXPOR)
  VRK_PARAMETRO(std::uint32_t, FONDOPUNTEADOS)
  VRK_PARAMETRO(std::uint32_t, FONDODEXTRAS)
  VRK_PARAMETRO(std::uint32_t, FONDODEMITIDAS)
  VRK_PARAMETRO(std::uint32_t, FONDODRECIBIDAS)
  VRK_PARAMETRO(std::uint32_t, FONDODTESORERIA)
  VRK_PARAMETRO(std::uint32_t, FONDODCOMPENSACION)
  VRK_PARAMETRO(DiasIva, DIASIVA)
  VRK_PARAMETRO(bool, SIFACTURACION)
  VRK_PARAMETRO(bool, SIANALITICA)
  VRK_PARAMETRO(bool, FACTNUEPAGOS)
  VRK_PARAMETRO(bool, PREGENTSUCESIVAS)
  VRK_PARAMETRO(bool, BUSQRAPCLPR)
  VRK_PARAMETRO(bool, SITESPLANTINI)
  VRK_PARAMETRO(bool, SIIAEMITIDAS)
  VRK_PARAMETRO(bool, SIIARECIBIDAS)
  VRK_PARAMETRO(bool, SIIAEXTRAS)
  VRK_PARAMETRO(bool, SIIATESORERIA)
  VRK_PARAMETRO(bool, SIIAALBEMI)
  VRK_PARAMETRO(bool, SIIAALBREC)
  VRK_PARAMETRO(bool, SIIAALBPRE)
  VRK_PARAMETRO(bool, SIIAALBPED)
  VRK_PARAMETRO(bool, RECNUEFECHA)
  VRK_PARAMETRO(std::string, RECAJUSTE)
  VRK_PARAMETRO(std::string, RECAJUSTEIRPF)
  VRK_PARAMETRO(std::string, EMIAJUSTE)
  VRK_PARAMETRO(bool, ERVENCIMIENTOS)
  VRK_PARAMETRO(std::string, MONEDA0)
  VRK_PARAMETRO(std::string, MONEDA2)
  VRK_PARAMETRO(std::string, SIGNODECIMAL)
  VRK_PARAMETRO(double, CAMBIO02)
  VRK_PARAMETRO(bool, ADVVTOSPAGADOS)
  VRK_PARAMETRO(bool, ADVBANCOSENEXTRAS)
  VRK_PARAMETRO(std::int16_t, CSDIARIAS)
  VRK_PARAMETRO(std::int16_t, CSSEMANALES)
  VRK_PARAMETRO(std::int16_t, CSMENSUALES)
  VRK_PARAMETRO(std::int16_t, CSANUALES)
  VRK_PARAMETRO(std::int16_t, RESRAPIDOS)
  VRK_PARAMETRO(std::string, PARAMCONTROL)
  VRK_PARAMETRO(std::string, BANDAS)
  VRK_PARAMETRO(std::string, TRADUCCION)
  VRK_PARAMETRO(Aplicaciones, OTRASAPLICACIONES)
  VRK_PARAMETRO(Declaraciones, DECLTERCEROS)

 private:
  void aplicaSignos();
  bool advierte(ui::Window* owner, const std::string& texto, bool& interruptor);
};
