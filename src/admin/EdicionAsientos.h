#pragma once
// EDICIONASIENTOS: the editing of one journal entry's texts and documents.
// It reads the entry's journal and text records (LEE), shows its postings
// in the owner's list view (MUESTRA), changes the concept or document of
// the selected postings in memory, and writes the whole entry back through
// the entry writer (ESCRIBE): journal and text records commit as one unit.
// It owns no window: an owner (PROPIETARIOEDICIONASIENTOS) lends it five
// controls, the input dialog and the chart lookup, each through an
// interface of its own kind, so a control of the wrong kind cannot be
// handed over. Single GUI thread; the owner outlives the editor.

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "ledger/Asientos.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"

// The owner's report list (JLISTVIEW's part the editor uses).
class LISTAEDICIONASIENTOS {
 public:
  virtual ~LISTAEDICIONASIENTOS() = default;
  // {caption, width in characters[, alignment 1 right, 2 centred]} per
  // column; a later call only removes the rows.
  virtual void CABECERAS(const Array& columnas) = 0;
  virtual void NUEVOREGISTRO(const Array& valores, bool seleccionado) = 0;
  // Numbers of the selected rows, from 1, in display order.
  virtual std::vector<int> ASELECCIONADOS() const = 0;
};

// A single-line edit.
class LINEAEDICIONASIENTOS {
 public:
  virtual ~LINEAEDICIONASIENTOS() = default;
  virtual std::string TEXTVALUE() const = 0;
  virtual void TEXTVALUE(const std::string& texto) = 0;
};

// A multi-line edit.
class NOTASEDICIONASIENTOS {
 public:
  virtual ~NOTASEDICIONASIENTOS() = default;
  virtual std::string TEXTVALUE() const = 0;
  virtual void TEXTVALUE(const std::string& texto) = 0;
};

// A fixed text.
class TITULOEDICIONASIENTOS {
 public:
  virtual ~TITULOEDICIONASIENTOS() = default;
  virtual void CAPTION(const std::string& texto) = 0;
};

class EDICIONASIENTOS;

class PROPIETARIOEDICIONASIENTOS {
 public:
  virtual ~PROPIETARIOEDICIONASIENTOS() = default;
  virtual LISTAEDICIONASIENTOS& ODCLV() = 0;
  virtual NOTASEDICIONASIENTOS& ODCNOTAS() = 0;
  virtual TITULOEDICIONASIENTOS& ODCFT() = 0;
  virtual LINEAEDICIONASIENTOS& ODCTEXTO() = 0;
  virtual LINEAEDICIONASIENTOS& ODCDOCUMENTO() = 0;
  // The last step of the editor's creation.
  virtual void CREAENLACE(EDICIONASIENTOS& editor) = 0;
  // Run by the list view's owner: the one-text input dialog (none when
  // cancelled; the text without trailing blanks, at most `longitud`
  // characters) and the chart-of-accounts lookup.
  virtual std::optional<std::string> LEETEXTO(const std::string& titulo, const std::string& rotulo, int longitud,
                                              const std::string& inicial) = 0;
  virtual void AYUDAPGC(const std::string& cuenta) = 0;
};

class EDICIONASIENTOS : public ASIENTOS {
 public:
  // Longest texts the input dialogs take: a document longer than Diatxt's
  // DOCU (15) would be cut without a word.
  static constexpr int kLargoTexto = 30;
  static constexpr int kLargoDocumento = 15;

  // Reads the entry when nNumero > 0; calls the owner's CREAENLACE last.
  EDICIONASIENTOS(PROPIETARIOEDICIONASIENTOS& oOwner, const std::string& cTipo, std::int32_t nNumero,
                  const std::string& cMulti = " ");

  EDICIONASIENTOS& LEE();
  // aApuntes is merged in place (REDUCEAPUNTES).
  EDICIONASIENTOS& MUESTRA(std::vector<APUNTECONTABLE>& aApuntes, const std::string& cCaption);
  EDICIONASIENTOS& MUESTRALV(std::size_t nApunte);
  // Posting-line indexes (from 1) of the selected rows.
  std::vector<std::size_t> SELECCIONADOS() const;
  // Index (from 1) of the account's text row; 0 when none. Accounts
  // compare without trailing blanks; "" is the entry's own text row.
  std::size_t NBUSCATEXTO(const std::string& cCuenta) const;
  // Element 5 TEXTO, 6 DOCU or 10 NOTAS (0: 5) of the account's text row,
  // without trailing blanks; "" when none.
  std::string CBUSCATEXTO(const std::string& cCuenta, int nElemento = 5) const;
  EDICIONASIENTOS& CAMBIATEXTO();
  EDICIONASIENTOS& CAMBIADOCU();
  EDICIONASIENTOS& BORRATEXTODOCU();
  EDICIONASIENTOS& PGC();
  // Writes the entry under nNumero (moving it there when it differs).
  EDICIONASIENTOS& ESCRIBE(std::int32_t nNumero, const std::string& cClaveOri, Date dFecha,
                           std::vector<APUNTECONTABLE>& aApuntes);
  EDICIONASIENTOS& DATOSMAYOR(Date, const std::string&, const std::string&) { return *this; }
  EDICIONASIENTOS& SINAJUSTES() { return *this; }

  std::string MULTI;
  const std::vector<LINEAASIENTO>& LINEAS() const { return lineas_; }
  const Array& FILASDIARIO() const { return filasDiario_; }
  const Array& FILASTEXTO() const { return filasTexto_; }

 private:
  EDICIONASIENTOS& cambia(int elemento, const std::string& titulo, const std::string& rotulo, int longitud);
  // The account's text row, appended with record number 0 when missing.
  const Array& filaTexto(const std::string& cuenta);

  PROPIETARIOEDICIONASIENTOS& owner_;
  std::string tipo_;
  std::int32_t numero_;
  std::vector<LINEAASIENTO> lineas_;
  Array filasDiario_;
  Array filasTexto_;
  bool primeraVez_ = true;
};
