#pragma once
// CLINFOADICIONAL: the additional information of one document kind, up to
// 26 texts named "A" to "Z". Labels belong to the kind (EtiCod, slot 41),
// values to a document (EtiDat, slot 42). The object holds the kind's labels
// and one document's values; GRABA writes an edited set back as one unit
// (both tables commit together, so a killed process leaves the old set or
// the new one) and then reads the document again, so the object always
// mirrors the tables. A list window of documents uses PONETIQUETASDLV,
// LEEDLV and GRABADLV for one "IA" + letter column per labelled letter.
// Of two label records of one letter, the later in record order is the one
// shown and the one GRABA changes; the same for values. Single GUI thread.

#include <array>
#include <memory>
#include <string>

#include "core/ColumnaDlv.h"
#include "platform/runtime/Value.h"

class DataServer;
class FETIDAT;

class CLINFOADICIONAL {
 public:
  static constexpr int kLetras = 26;

  // Error (EG_ARG) when the kind is not one character. nNumero 0: a
  // document without a number yet, whose values are not read.
  CLINFOADICIONAL(const std::string& cTipo, double nNumero);

  void LEEDATOS(double nNumero);
  void LEEETIQUETAS();
  // oTabla: 26 rows, row n for letter n, fields ETIQUETA and DATO.
  // nNumero goes into the new value records.
  CLINFOADICIONAL& GRABA(double nNumero, DataServer& oTabla);

  // One column per labelled letter, "IA" + letter, in letter order.
  CLINFOADICIONAL& PONETIQUETASDLV(COLUMNASDLV& aDefiniciones);
  std::string LEEDLV(double nNumero, const std::string& symColumna) { return LEECAMPO(nNumero, symColumna); }
  // An empty or blank value deletes the cell's record; writes alone, as
  // one unit of its own.
  CLINFOADICIONAL& GRABADLV(double nNumero, const std::string& symColumna, const std::string& uValor);
  std::string LEECAMPO(double nNumero, const std::string& cColumna);

  const std::string& CTIPO() const { return ctipo_; }
  // Position n-1 for letter n; "" where there is nothing.
  std::array<std::string, kLetras> AETIQUETAS;
  std::array<std::string, kLetras> ADATOS;
  // The kind's EtiCod rows and the document's EtiDat rows as read
  // ({record number, fields...}).
  const Array& AREGETIQUETAS() const { return aregEtiquetas_; }
  const Array& AREGDATOS() const { return aregDatos_; }

 private:
  std::string clave(double nNumero, const std::string& letra) const;

  std::string ctipo_;
  Array aregEtiquetas_;
  Array aregDatos_;
  std::shared_ptr<FETIDAT> oetidat_;
};

// The position (1..26) of a letter "A".."Z"; 0 for anything else.
int posicionLetra(const std::string& clave);
