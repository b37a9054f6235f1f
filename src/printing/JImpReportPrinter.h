#pragma once
// JIMPREPORTPRINTER: the page printer of the column-list report. It prints
// a run's data table (or its totals table) as a ruled table: titles by the
// print positions, one centred heading per column, one line per data row,
// control rows that change a heading ("CA"), leave or rule a line ("LI") or
// break the page ("SP"), and under each page's frame the running totals of
// the summed columns. Pages follow the run's flow list; only the pages of
// the dialog's page list are printed.
//
// The job works on its own copy of the columns: a heading changed by "CA"
// lasts to the end of this job, never into the next. A numeric cell too
// wide for its column prints as "*" across it rather than a cut number.
// The table (not owned; its opener closes it) starts at its current
// record and is left alone once the job ends. Qt-free; GUI thread only.

#include <string>
#include <vector>

#include "printing/ColumnaInforme.h"
#include "printing/ImpresoraPaginas.h"

class DataServer;

// One page of the table: its records (data and control rows) and the
// record lines it uses.
struct HOJAIMPRESION {
  long registros = 0;
  int lineas = 0;
  bool operator==(const HOJAIMPRESION&) const = default;
};

class JIMPREPORTPRINTER : public IMPRESORAPAGINAS {
 public:
  JIMPREPORTPRINTER(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo,
                    std::vector<COLUMNAINFORME> columnas, std::vector<TRAMOIMPRESION> tramos, DataServer& tabla,
                    bool conLineas, bool marcoCompleto);

  const std::vector<HOJAIMPRESION>& hojas() const { return hojas_; }
  int X(int n) const { return geometria_.at(static_cast<std::size_t>(n - 1)).x; }
  int XD(int n) const { return X(n) - mediaSeparacion_ - 1; }
  int XI(int n) const { return X(n) + ancho(n) + mediaSeparacion_; }
  int ancho(int n) const { return geometria_.at(static_cast<std::size_t>(n - 1)).ancho; }
  int margenIzquierdo() const { return izquierda_; }
  int anchoTabla() const { return anchoTabla_; }
  int lineaCabecera() const { return lineaCabecera_; }

 protected:
  bool CALCULAVARIABLES() override;
  void saltaPagina(int p) override;
  void IMPRIMEREGISTROS() override;
  void IMPRIMETITULOS() override;
  void alTerminar() override;

 private:
  struct Geometria {
    int x = 0, ancho = 0;
  };
  void CALCULAPAGINAS();
  void CALCULAPAGINAS1(std::size_t primero, std::size_t ultimo);
  void CALCULAPAGINAS2(long n);
  // A cell of a data or totals line (`importe`): too wide for a numeric
  // column, it prints as "*".
  void IMPRIMECOLUMNA(std::string texto, int linea, int columna, const std::string& alineacion, int margen,
                      bool importe);
  void lineaTotales(long ultimoDato, int lineasUsadas);
  void LINEAH(int y, int estilo, int grosor);
  void LINEAV(int x, int y1, int y2, int estilo, int grosor);

  std::vector<COLUMNAINFORME> columnas_;
  std::vector<TRAMOIMPRESION> tramos_;
  DataServer* tabla_;
  bool conLineas_, marcoCompleto_;
  bool conTotales_ = false;
  int posDcon_ = 0, posSidcon_ = 0;
  std::vector<HOJAIMPRESION> hojas_;
  std::vector<Geometria> geometria_;
  int izquierda_ = 0, anchoTabla_ = 0, lineaCabecera_ = 0;
};
