#pragma once
// The transfer window's answers to the importers' choices, with the real
// dialogs over the window: the conversion template through VCONVERSIONCTAS,
// what to import through the pick list ALTLISTA, the date range through
// LEEDESDEHASTA, and the two entry numbers through VJLEE. Each answer is
// "none" when the user cancelled. The owner must outlive the object.

#include "transfer/Importacion.h"

inline constexpr const char* kRotuloQueImportar = "¿ Qué importamos desde CONTAPLUS ?";
inline constexpr const char* kImportarPorFechas = "Asientos entre dos fechas";
inline constexpr const char* kImportarPorNumeros = "Asientos entre dos números";
inline constexpr const char* kTituloNumeros = "Apunte a importar desde Fentorix";
inline constexpr const char* kDesdeAsiento = "Desde Asiento :";
inline constexpr const char* kHastaAsiento = "Hasta Asiento :";

class EleccionesVentana : public EleccionesImportacion {
 public:
  explicit EleccionesVentana(ui::Window* owner) : owner_(owner) {}

  std::optional<std::string> plantilla(ConversionCtas& reglas) override;
  std::optional<int> queImportar() override;
  std::optional<std::pair<Date, Date>> fechas() override;
  // The second number is asked only when the first is 1 or more.
  std::optional<std::pair<long, long>> numeros() override;

 private:
  ui::Window* owner_;
};
