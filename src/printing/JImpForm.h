#pragma once
// A text form: a document its caller has already laid out as lines of text
// in a small DBF file, offered through the print control dialog for print
// and export (DBF, text). JIMPFORM is its engine, JIMPFORMPRINTER its page
// printer. Qt-free; GUI thread only.
//
// The text-form file, one record per printed line, read in record order:
//   TEXTO    character  the line; the columns of its layout take
//                       consecutive stretches of it (the third field)
//   NUMFORM  numeric    layout 1..n; 0 or less (or above n): no text
//   LINEA    numeric    0 no rule; k >= 1 a rule on the line's upper edge,
//                       pen style k - 1, width 1
// Every record is one line, so the record count alone fixes the pages.

#include <memory>
#include <string>
#include <vector>

#include "printing/ImpresoraPaginas.h"
#include "platform/expr/RecordSource.h"
#include "printing/MotorImpresion.h"

class JSERVER;

struct COLUMNAFORMULARIO {
  int ancho = 0;              // characters of TEXTO, and of the print area
  std::string tipo;           // "N": digit widths; else letter widths
  std::string alineacion;     // "I" "C" "D"; else at the margin itself
  std::string exporta;        // type letter + DBF field name; empty: not exported
  bool operator==(const COLUMNAFORMULARIO&) const = default;
};
using DisenoFormulario = std::vector<COLUMNAFORMULARIO>;

class JIMPFORMPRINTER : public IMPRESORAPAGINAS {
 public:
  // Opens the file itself (Error when it cannot) and closes it at the end.
  JIMPFORMPRINTER(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo, const std::string& fichero,
                  std::vector<DisenoFormulario> disenos);
  ~JIMPFORMPRINTER() override;

  int lineasUltima() const { return lineasUltima_; }

 protected:
  bool CALCULAVARIABLES() override;
  void saltaPagina(int p) override;
  void IMPRIMEREGISTROS() override;
  void IMPRIMETITULOS() override;
  void alTerminar() override;

 private:
  struct Geometria {
    int x = 0, ancho = 0, primero = 1, caracteres = 0;
    std::string alineacion;
  };
  void IMPRIMECOLUMNA(std::size_t diseno, const std::string& texto, int linea, std::size_t columna);

  std::unique_ptr<JSERVER> tabla_;
  std::vector<DisenoFormulario> disenos_;
  std::vector<std::vector<Geometria>> geometria_;
  int posTexto_ = 0, posNumform_ = 0, posLinea_ = 0;
  int filaRegistro_ = 0, margen_ = 0, lineasUltima_ = 0;
};

class JIMPFORM : public MotorImpresion {
 public:
  JIMPFORM(ui::Window* owner, std::string tituloGeneral, std::string tituloTrabajo, std::string fichero,
           std::vector<DisenoFormulario> disenos);

  // The print control dialog for the form, modal, its owner disabled while
  // it shows (totals and data off, the form's export menu).
  void IMPRIMIR();
  bool ORDENIMPRIMIR(DialogoImpresion& dialogo) override;
  // The form's file in the preview's read-only text view.
  void ORDENPANTALLA(DialogoImpresion& dialogo) override;
  // 1 DBF, 2 text, n > 2 ORDENEXTENSIONES(dialogo, n - 2).
  void ORDENEXPORTAR(DialogoImpresion& dialogo, int n) override;
  // True when the file was written.
  bool ORDENEXPORTARDBF(DialogoImpresion& dialogo);
  bool ORDENEXPORTARTXT(DialogoImpresion& dialogo);
  virtual bool ORDENEXTENSIONES(DialogoImpresion& dialogo, int n);
  // {"En formato DBF (xBase)", "%En formato TXT (texto)"}
  static Array menuExportar();

  const std::string& tituloGeneral() const { return tituloGeneral_; }
  const std::string& tituloTrabajo() const { return tituloTrabajo_; }
  const std::string& fichero() const { return fichero_; }
  const std::vector<DisenoFormulario>& disenos() const { return disenos_; }

 private:
  ui::Window* owner_;
  std::string tituloGeneral_, tituloTrabajo_, fichero_;
  std::vector<DisenoFormulario> disenos_;
};

// The DBF export's structure: one field per distinct name the layouts
// declare (the first declaration gives its type and width; names made
// valid as the report export makes them), then NIVEL N 2. For each layout
// and column, the field number it fills (0: not exported).
struct EstructuraExportacion {
  std::vector<FieldDef> campos;
  std::vector<std::vector<int>> destino;
};
EstructuraExportacion estructuraExportacion(const std::vector<DisenoFormulario>& disenos);
