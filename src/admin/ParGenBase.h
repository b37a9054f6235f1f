#pragma once
// FORMPARGENBASE: the General page of the general parameters as plain
// values: its check boxes, and the declaration table its grid edits (ten
// rows "A" to "J"; the first two are fixed). The page is filled and read by
// the dialog (FORMPARGEN); nothing reaches GPARGEN before the dialog saves.
// The table is made by LEER and lives as long as the form.

#include <functional>
#include <memory>
#include <string>

#include "core/JTabla.h"
#include "core/ParGen.h"

class FORMPARGENBASE {
 public:
  // Check boxes 100 to 103, 106 to 113, 115 and 116.
  bool SIGLO = false;
  bool PREGENTSUCESIVAS = false;
  bool BUSQRAPCLPR = false;
  bool SITESPLANTINI = false;
  bool IAEMITIDAS = false;
  bool IARECIBIDAS = false;
  bool IAEXTRAS = false;
  bool IATESORERIA = false;
  bool IAALBEMI = false;
  bool IAALBREC = false;
  bool IAALBPRE = false;
  bool IAALBPED = false;
  bool SIFACTURACION = false;
  bool SIANALITICA = false;

  // The declaration table from the ten labels: fields CLAVE C 2 and TEXTO C 30.
  void LEER(const RPARGEN::Declaraciones& declaraciones);
  JTABLA* TABLA() const { return tabla_.get(); }
  // Rows "A" and "B" are not the user's.
  bool GRIDSIEDITAMOS(long recno) const { return recno > 2; }
  void GRIDPONVALOR(long recno, const std::string& campo, const Value& valor);
  // The ten labels in row order, after the grid has handed over an edit
  // still open (terminaEdicion).
  RPARGEN::Declaraciones DECLTERCEROS();
  // "Valores por defecto": boxes 110 to 113 and the table are left alone.
  void DEFECTO();

  // The grid's STOPEDIT(true), set by the window that shows the table.
  std::function<void()> terminaEdicion;

 private:
  std::unique_ptr<JTABLA> tabla_;
};
