#pragma once
// ASIENTOS: the one writer of journal entries (Diario, slot 17, and its
// texts in Diatxt, slot 18). It merges the postings of one account, puts
// the entry's header first, rewrites the entry's old records in place,
// appends the rest, writes the text of each written account and deletes
// whatever old record or text was not reused.
// It works on the registry's shared instances, taken at creation and held
// until CIERRA; whatever it does moves their record pointers.
//
// Crash safety: a posting (one GRABA, or every entry of one document when
// a subclass wraps them in one unit) commits as one unit of a commit group
// that holds both tables, so after a crash an entry is whole or absent. A
// caller that posts many entries may let several postings share a commit
// (CONFIRMARCADA): a crash then loses the whole postings since the last
// commit, and a posting that fails takes back itself alone (the group's
// savepoint at the end of each posting) and the Error goes on to the
// caller; a failed commit takes back every posting it held. Writers of the
// same table instances share one group. Single GUI thread.

#include <chrono>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "ledger/ApunteContable.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Value.h"

namespace dbf {
class CommitGroup;
}

// A reduced posting line: account and amount from the postings; the entry
// editor fills the other three for display.
struct LINEAASIENTO {
  std::string cuenta;
  double importe = 0;
  std::string concepto;
  std::string titulo;
  std::string documento;
};

// The key of an entry in Diario's order NUMERO and Diatxt's order 1:
// kind, number in 10 characters, sub-entry.
std::string CLAVEASIENTO(std::string_view tipo, double numero, std::string_view multi);

class ASIENTOS {
 public:
  // INIT: Diario and Diatxt from GSERVIDORES; Error when a slot holds
  // another class or cannot open.
  ASIENTOS();
  // Commits what is pending (errors are lost: call CONFIRMA to see them).
  virtual ~ASIENTOS();
  ASIENTOS(const ASIENTOS&) = delete;
  ASIENTOS& operator=(const ASIENTOS&) = delete;

  // Merges the postings of each account (the code cut to GDIGITOSCUENTA,
  // trailing blanks aside) into the first posting of that account that is
  // not 0 when its turn comes, zeroing the ones absorbed in the caller's
  // list, and keeps in AAPUNTES one line per account whose sum is not 0, in
  // order of appearance, with the code in the company's length.
  ASIENTOS& REDUCEAPUNTES(std::vector<APUNTECONTABLE>& apuntes);

  // Writes one entry: key t + n + m, its header and its lines, reusing the
  // old journal records by position and the texts by account, then deletes
  // the old records and the texts of sub-entry m that were not reused.
  // `textos` and `antiguos` are record arrays shared with the caller: an
  // element's record number (element 1) becomes 0 once GRABA has used it;
  // a number of 0 names no record. Error after CIERRA.
  ASIENTOS& GRABA(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                  std::string_view claveOri, std::vector<APUNTECONTABLE>& apuntes, const Array& textos,
                  const Array& antiguos, std::string_view multi = " ");

  // Commits what is pending (a failed commit takes it back) and closes both tables; the registry opens new
  // instances on the next request, this writer writes no more.
  ASIENTOS& CIERRA();

  // The lines of the last REDUCEAPUNTES (after a GRABA that wrote, the
  // header first).
  const std::vector<LINEAASIENTO>& AAPUNTES() const { return aapuntes_; }

  // Postings per commit (1 by default; at least 1), and with `intervalo`
  // above 0 a commit also once that time has passed since the last one,
  // whichever comes first. Lowering it commits what is pending when that
  // already reaches the new figure. Whoever reads the tables through other
  // instances commits first (CONFIRMA).
  void CONFIRMARCADA(long postings, std::chrono::milliseconds intervalo = std::chrono::milliseconds(0));
  long CONFIRMARCADA() const { return cadencia_.every(); }
  std::chrono::milliseconds INTERVALOCONFIRMA() const { return cadencia_.interval(); }
  // Commits the postings not yet committed.
  ASIENTOS& CONFIRMA();
  // Postings this writer committed so far (the ones a job may report).
  long CONFIRMADAS() const { return cadencia_.committed(); }
  // Puts another open table in the journal's commits from now on (the
  // journal import's Extra and Exapun): a document written and posted is
  // then whole or absent together, and a failing posting takes back that
  // table's changes since the last commit too. REQUIRES: the table is
  // open while this writer lives.
  void UNEALGRUPO(const std::shared_ptr<JSERVER>& tabla);

  // Runs `f` as one posting: nested calls join the outer one; the outermost
  // counts one posting towards the commit. The maintenance routines run
  // their changes through it too. An Error (or any exception)
  // takes back everything since the last commit and goes on.
  template <class F>
  void enUnidad(F&& f) {
    ++profundidad_;
    try {
      f();
    } catch (...) {
      --profundidad_;
      if (profundidad_ == 0) deshaceUnidad();
      throw;
    }
    --profundidad_;
    if (profundidad_ == 0) finUnidad();
  }

  // The held tables; Error once closed.
  FDIARIO& diario() const;
  FDIARIOTXT& diatxt() const;

 protected:
  std::shared_ptr<FDIARIO> ODIARIO;
  std::shared_ptr<FDIARIOTXT> ODIATXT;

 private:
  void grabaEnUnidad(std::string_view tipo, double numero, Date fecha, std::string_view tpasiento,
                     std::string_view claveOri, std::vector<APUNTECONTABLE>& apuntes, const Array& textos,
                     const Array& antiguos, std::string_view multi);
  // Error naming the entry when a line of AAPUNTES does not fit IMPORTE.
  void compruebaImportes(FDIARIO& d, const std::string& tipo, double numero) const;
  void finUnidad();
  void deshaceUnidad();

  std::vector<LINEAASIENTO> aapuntes_;
  std::shared_ptr<dbf::CommitGroup> grupo_;
  std::vector<std::shared_ptr<JSERVER>> otras_;  // joined by UNEALGRUPO
  int profundidad_ = 0;
  dbf::CommitCadence cadencia_;  // postings finished and committed
  bool cerrado_ = false;
};
