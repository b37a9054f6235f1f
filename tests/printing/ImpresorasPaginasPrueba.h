#pragma once
// Fixtures of the page printers' tests: a recording device of 20 lines a
// page (letters 20 wide, digits 12, text 18 high: line height 25, text
// lift 3, half gap 10), a report data table made from rows, and a dialog
// that hands the engines its settings and device.

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "core/JServer.h"
#include "platform/dbf/DbfTable.h"
#include "platform/ui/RecordingPrintDevice.h"
#include "printing/ColumnaInforme.h"
#include "printing/MotorImpresion.h"

namespace paginasprueba {

inline ui::RecordingPrintDevice::Metrics metricas() {
  ui::RecordingPrintDevice::Metrics m;
  m.area = {4800, 500};
  return m;
}

// One row of a report data table: a data row with its cells (and running
// totals), or a control row with its control lines.
struct Fila {
  std::vector<std::string> celdas;
  std::string dcon;
  bool control = false;
  std::vector<double> totales;
};

inline Fila dato(std::vector<std::string> celdas, std::string dcon = {}, std::vector<double> totales = {}) {
  return {std::move(celdas), std::move(dcon), false, std::move(totales)};
}
inline Fila control(std::string dcon) { return {{}, std::move(dcon), true, {}}; }

// Writes the table as the run does and answers its flow list.
inline std::vector<TRAMOIMPRESION> escribeDatos(const std::string& fichero, std::size_t columnas, std::size_t sumas,
                                                const std::vector<Fila>& filas) {
  std::vector<FieldDef> campos;
  for (std::size_t i = 1; i <= columnas; ++i) campos.push_back({"C" + std::to_string(i), 'C', 40, 0});
  for (std::size_t i = 1; i <= sumas; ++i) campos.push_back({"N" + std::to_string(i), 'N', 20, 2});
  campos.push_back({"DCON", 'M', 10, 0});
  campos.push_back({"SIDCON", 'L', 1, 0});
  DbfTable::create(fichero, campos);
  JSERVER t(fichero);
  std::vector<TRAMOIMPRESION> tramos{{"RG", 0}};
  for (const Fila& f : filas) {
    t.APPEND();
    t.FIELDPUT("SIDCON", Value(f.control));
    if (!f.dcon.empty()) t.FIELDPUT("DCON", Value(f.dcon));
    if (f.control) {
      tramos.push_back({f.dcon.substr(0, 2), 1});
      tramos.push_back({"RG", 0});
      continue;
    }
    tramos.back().cuenta++;
    for (std::size_t i = 0; i < f.celdas.size(); ++i) t.FIELDPUT(static_cast<int>(i + 1), Value(f.celdas[i]));
    for (std::size_t i = 0; i < f.totales.size(); ++i)
      t.FIELDPUT(static_cast<int>(columnas + i + 1), Value(f.totales[i]));
  }
  t.CLOSE();
  return tramos;
}

inline COLUMNAINFORME columna(const std::string& cabecera, const std::string& tipo, int ancho,
                              const std::string& alineacion = "I", int campoTotal = 0) {
  COLUMNAINFORME c;
  c.cabecera = cabecera;
  c.descripcion = cabecera;
  c.clave = cabecera;
  c.tipo = tipo;
  c.ancho = ancho;
  c.alineacion = alineacion;
  c.campoTotal = campoTotal;
  c.suma = campoTotal > 0;
  c.decimales = tipo == "N" ? 2 : 0;
  return c;
}

class DialogoPrueba : public DialogoImpresion {
 public:
  AjustesImpresion a;
  ui::PrintDevice* d = nullptr;
  const AjustesImpresion& ajustes() const override { return a; }
  ui::Window* ventana() override { return nullptr; }
  ui::PrintDevice* dispositivo() override { return d; }
};

// The texts of a page as "text@x,y".
inline std::vector<std::string> textos(const ui::RecordingPrintDevice& d, std::size_t pagina) {
  std::vector<std::string> r;
  for (const auto& c : d.texts(pagina)) r.push_back(c.text + "@" + std::to_string(c.at.x) + "," + std::to_string(c.at.y));
  return r;
}

// Text base of line n on a 500-unit page.
inline int y(int n) { return 500 - n * 25 + 3; }

}  // namespace paginasprueba
