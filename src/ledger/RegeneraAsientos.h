#pragma once
// REGENERAASIENTOS: the entry writer that builds the entries of a document
// from the document itself: a miscellaneous entry (Extra with its lines in
// Exapun), an issued invoice (Emi) or a received invoice (Rec), with their
// VAT and adjustment lines. Each document is one posting of the writer
// (ASIENTOS.h): all its entries commit together or not at all. The journal
// import posts every entry through UNEXTRA.
// The document tables are the registry's shared instances; the one-document
// operations work on the table's current record and leave it there.

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/Asientos.h"

class REGENERAASIENTOS : public ASIENTOS {
 public:

  // The document's journal records and texts from sub-entry m on (the
  // entry's key sought softly, then every record of the same TIPO and
  // NUMERO) into ADIAANTIGUOS and ATXTANTIGUOS. Diario is left in order
  // NUMERO.
  REGENERAASIENTOS& LEEANTIGUO(std::string_view tipo, double numero, std::string_view multi = " ");

  // The entry of the current Extra record.
  REGENERAASIENTOS& UNEXTRA();
  // The entries of the current Emi / Rec record: the main one (" ") and one
  // further entry ("1", "2", ...) per adjustment line that opens one. A
  // document that would need more than ten is refused with Error before
  // anything is written.
  REGENERAASIENTOS& UNAEMITIDA();
  REGENERAASIENTOS& UNARECIBIDA();
  // Every document of the kind, under the progress window the caller
  // opened (total, text and position only; no cancel). An invoice that
  // would need more than ten entries is left as it was and the rest go on;
  // at the end one error box lists every such invoice (REHUSADAS).
  REGENERAASIENTOS& TODOSEXTRAS();
  REGENERAASIENTOS& TODOSEMITIDAS();
  REGENERAASIENTOS& TODOSRECIBIDAS();
  // The invoices the last TODOSEMITIDAS or TODOSRECIBIDAS left unposted,
  // one line each ("E 4 del 10/03/2024: 11 asientos").
  const std::vector<std::string>& REHUSADAS() const { return rehusadas_; }

  const Array& ADIAANTIGUOS() const { return diaAntiguos_; }
  const Array& ATXTANTIGUOS() const { return txtAntiguos_; }

 private:
  // One entry to write: its sub-entry code and postings.
  struct AsientoDocumento {
    std::string multi;
    std::vector<APUNTECONTABLE> apuntes;
  };
  // An invoice left unposted: "E 4", its date and the entries it needs.
  struct Rehuso {
    std::string factura;
    Date fecha;
    std::uint32_t asientos = 0;
  };
  // The entries of the current invoice; false, writing nothing, when it
  // would need more than ten, with what names it in `rehuso`.
  bool unaFactura(bool emitida, Rehuso& rehuso);
  REGENERAASIENTOS& unaFactura(bool emitida);
  REGENERAASIENTOS& todasFacturas(bool emitida);
  // Writes the entries in one posting, then deletes the texts of the
  // sub-entries the document no longer has.
  void grabaDocumento(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                      std::string_view claveOri, std::vector<AsientoDocumento>& asientos);
  void borraTextosDesde(std::string_view tipo, double numero, std::string_view multi);

  Array diaAntiguos_;
  Array txtAntiguos_;
  std::vector<std::string> rehusadas_;
};

// The text that describes the entry of a document: the concept of an
// invoice from the company's templates, the TEXTO of an Extra or of a
// treasury movement; "" for another type or a document that does not exist.
std::string DIARIOTEXTO(std::string_view tipo, double numero);
