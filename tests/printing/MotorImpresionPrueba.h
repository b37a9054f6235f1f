#pragma once
// A print engine for the dialog's tests: records each order it receives
// ("ORDENIMPRIMIR", "ORDENEXPORTAR 2"...) with the settings it was handed,
// and answers as the test sets it up.

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "printing/MotorImpresion.h"

class MotorGrabador : public MotorImpresion {
 public:
  std::vector<std::string> ordenes;
  // The settings seen by each print order, in order.
  std::vector<AjustesImpresion> impresos;
  // What the print orders answer: a job ran.
  bool imprime = true;
  // The previews are left with "Imprimir".
  bool pantallaPideImprimir = false;
  // ORDENDATOS's answers, in turn; 0 once they are used up.
  std::deque<int> respuestasDatos;
  std::optional<Array> extensiones;
  // The export menu after each new run of ORDENDATOS.
  std::optional<Array> menuNuevo;
  // Run inside each order, after it is recorded.
  std::function<void(DialogoImpresion&)> durante;

  bool ORDENIMPRIMIR(DialogoImpresion& d) override {
    impresos.push_back(d.ajustes());
    return anota("ORDENIMPRIMIR", d) && imprime;
  }
  void ORDENPANTALLA(DialogoImpresion& d) override { pantalla("ORDENPANTALLA", d); }
  void ORDENEXPORTAR(DialogoImpresion& d, int n) override { anota("ORDENEXPORTAR " + std::to_string(n), d); }
  bool ORDENTOTIMPRIMIR(DialogoImpresion& d) override {
    impresos.push_back(d.ajustes());
    return anota("ORDENTOTIMPRIMIR", d) && imprime;
  }
  void ORDENTOTPANTALLA(DialogoImpresion& d) override { pantalla("ORDENTOTPANTALLA", d); }
  int ORDENDATOS(DialogoImpresion& d) override {
    anota("ORDENDATOS", d);
    if (respuestasDatos.empty()) return 0;
    const int r = respuestasDatos.front();
    respuestasDatos.pop_front();
    return r;
  }
  std::optional<Array> menuExportarNuevo() const override { return menuNuevo; }
  std::optional<Array> MENUEXTENSIONES(const Array& menu) override {
    ordenes.push_back("MENUEXTENSIONES");
    (void)menu;
    return extensiones;
  }

 private:
  bool anota(const std::string& orden, DialogoImpresion& d) {
    ordenes.push_back(orden);
    if (durante) durante(d);
    return true;
  }
  void pantalla(const std::string& orden, DialogoImpresion& d) {
    anota(orden, d);
    // As the preview leaves GRESULTADO: a record on "Imprimir", cleared otherwise.
    GRESULTADO = pantallaPideImprimir ? Array{Value("fila")} : Array{Value(0)};
  }
};

// The same engine as the text-form printer is: no totals, no data columns,
// no extension of the export menu.
class MotorFormulario : public MotorImpresion {
 public:
  std::vector<std::string> ordenes;
  bool ORDENIMPRIMIR(DialogoImpresion&) override {
    ordenes.push_back("ORDENIMPRIMIR");
    return true;
  }
  void ORDENPANTALLA(DialogoImpresion&) override { ordenes.push_back("ORDENPANTALLA"); }
  void ORDENEXPORTAR(DialogoImpresion&, int n) override { ordenes.push_back("ORDENEXPORTAR " + std::to_string(n)); }
};
