/*
 * Builds the stock font labels from the device's font table, and wraps the presenter's font dialog
 * in two choosers, one that vets the answer and one that only clears its underline.
 */
#include "printing/FuentesImpresion.h"

#include "core/Mensajes.h"
#include "platform/ui/PrintDevice.h"

const std::vector<std::string>& NOMBREFUENTESSTANDARD() {
  static const std::vector<std::string> nombres = [] {
    std::vector<std::string> v;
    for (int n = 0; n < ui::kStockPrintFonts; ++n) {
      const ui::StockPrintFont& f = ui::stockPrintFont(n);
      v.push_back(std::string(f.name) + " " + std::to_string(f.points) + " pts");
    }
    return v;
  }();
  return nombres;
}

std::string mensajeTamanoLetra(int puntos) {
  return "La letra de " + std::to_string(puntos) + " puntos es demasiado grande para la hoja; elija un tamaño de " +
         std::to_string(kMaxPuntosImpresion) + " puntos como mucho";
}

std::optional<ui::FontChoice> ELIGEPRINTFONT(ui::Window* owner, const ui::FontChoice& actual) {
  auto f = ui::presenter().chooseFont(owner, actual);
  // The test for a cancelled dialog comes first, since the others dereference f.
  if (!f || f->face.empty() || f->points <= 0) return std::nullopt;
  // 72 points passes; 73 is refused with a message, unlike the silent refusals above.
  if (f->points > kMaxPuntosImpresion) {
    MUESTRAERROR(owner, mensajeTamanoLetra(f->points));
    return std::nullopt;
  }
  return f;
}

std::optional<ui::FontChoice> MDCHOOSEWINFONT(ui::Window* owner) {
  auto f = ui::presenter().chooseFont(owner, ui::FontChoice{});
  // After a cancel f is empty and is returned as it is.
  if (f) f->underline = false;
  return f;
}
