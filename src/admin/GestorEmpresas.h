#pragma once
// GESTOREMPRESAS: what the company manager does with the company list
// "Empresas" (no index: the physical record order is the list order), apart
// from its window. It borrows the open list table; the user is asked through
// PREGUNTASEMPRESAS, and the work on company folders done elsewhere
// (new company, copies, the test company, recovery, purge, renumbering) goes
// through TRABAJOSEMPRESAS, whose base does nothing.
// The parameter cache holds, per list record, the keys of that company's
// "param.dbf", read straight from its folder, read-only under a shared lock:
// it never goes through the registry and leaves the open company's state
// (search path, parameters, account length) as it was. A folder whose
// parameters cannot be read gives empty values. Every change of the list
// (new, copy, delete, reorder, recovery, test company) empties the cache.
// Single GUI thread.

#include <map>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

class JSERVER;

// One list record as LISTAEMPRESAS gives it.
struct FilaEmpresa {
  long recno = 0;
  int numero = 0;
  std::string nombre;  // as stored, padded to the field's width
  std::string moneda;
  bool operator==(const FilaEmpresa&) const = default;
};

// The questions of the manager that need a window of their own.
class PREGUNTASEMPRESAS {
 public:
  virtual ~PREGUNTASEMPRESAS() = default;
  // One line of text: the text when accepted, "" when cancelled.
  virtual std::string LEETEXTO(const std::string& titulo, const std::string& rotulo, const std::string& inicial,
                               int longitud) = 0;
  // The order by hand: the rows in list order; answers for every new
  // position the former row number (from 1), or nothing when the user
  // cancelled or left the order as it was.
  virtual std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>& filas) = 0;
};

// The manager's entries whose work lives elsewhere. Each answers whether it
// ran (the base: false, nothing done).
class TRABAJOSEMPRESAS {
 public:
  virtual ~TRABAJOSEMPRESAS() = default;
  // A new company from the base folder (the new-company dialog first).
  virtual bool NUEVA() { return false; }
  // A copy of company `origen`, the dialog proposing `nombrePropuesto`;
  // with `vaciar` the copy is emptied.
  virtual bool COPIA(int origen, const std::string& nombrePropuesto, bool vaciar) {
    (void)origen, (void)nombrePropuesto, (void)vaciar;
    return false;
  }
  virtual bool CREAEMPRESAPRUEBAS() { return false; }
  virtual bool RECUPERAR() { return false; }
  virtual bool BORRADODEFINITIVO() { return false; }
  virtual bool CAMBIONUMERO() { return false; }
};

// The "Otros" entries; leaf n (depth first) is command 5000 + n.
enum class OtrosEmpresas {
  Copiar = 1,
  CopiarYVaciar,
  Pruebas,
  OrdenNumero,
  OrdenNumeroDescendente,
  OrdenNombre,
  OrdenMano,
  Recuperar,
  BorradoDefinitivo,
  CambioNumero,
};
// The item array of the "Otros" pop-up, leaves in the order above.
Array MENUOTROSEMPRESAS();

// The keys of one company's "param.dbf" (upper-case key, value without
// trailing blanks), read without the registry, read-only under a shared
// lock; nothing when the folder has none or it cannot be read. Never shows
// a message and writes nothing.
std::optional<std::map<std::string, std::string>> leeParametrosCarpeta(const std::string& carpeta);

class GESTOREMPRESAS {
 public:
  // `lista` stays open while the manager lives; `trabajos` may be null.
  // A renumbering killed halfway is settled first (asientaCambioNumero),
  // and so are listed companies whose creation was killed just after its
  // listing (asientaCreaciones).
  GESTOREMPRESAS(JSERVER& lista, PREGUNTASEMPRESAS& preguntas, TRABAJOSEMPRESAS* trabajos = nullptr,
                 ui::Window* dueno = nullptr);

  JSERVER& lista() const { return lista_; }
  void ponTrabajos(TRABAJOSEMPRESAS* trabajos) { trabajos_ = trabajos; }

  // The next company after the current one whose name holds the text (any
  // case), wrapping at the end; the starting record is never tested. False
  // leaves the list where it was.
  bool BUSCA(const std::string& texto);
  // Every visible record in physical order; the record pointer is kept.
  std::vector<FilaEmpresa> LISTAEMPRESAS();
  // 0: a new company (TRABAJOSEMPRESAS::NUEVA); otherwise renames the
  // current record. True when the list may have changed.
  bool EDITA(long recno);
  std::string LEENOMBRE(const std::string& nombre);
  // Asks, then removes the current record (the folder stays). Always false:
  // the list window keeps its row position.
  bool BORRA();
  // 1 number, 2 number descending, 3 name, 4 by hand. Equal keys keep their
  // list order. The new order replaces the old in place and commits as one
  // unit: a process killed halfway leaves the old list, whole. Ends on the
  // first record. True when the list was rewritten.
  bool ORDENAR(int modo);
  // The "Otros" entry n; others do nothing.
  void OTROS(int n);
  // The computed columns MONEDA, EMPRESA and ADMINISTRADOR; NIL otherwise.
  Value COLUMNA(const std::string& simbolo);
  // IDNOMBRE or IDADMINISTRADOR of the current record's company (the cache
  // filled first); NIL for another symbol.
  Value LEEPARAMETROS(const std::string& simbolo);
  // The printout's rows: 1 while there is a record, 0 at the end.
  int IMPNUEVOREGISTRO(bool primero);

  void VACIACACHE() { cache_.reset(); }
  bool CACHELLENA() const { return cache_.has_value(); }

 private:
  void llenaCache();
  void reescribe(const std::vector<FilaEmpresa>& viejas, const std::vector<FilaEmpresa>& nuevas);

  JSERVER& lista_;
  PREGUNTASEMPRESAS& preguntas_;
  TRABAJOSEMPRESAS* trabajos_;
  ui::Window* dueno_;
  int numero_, nombre_, moneda_;  // field positions
  // By record number (element 0 unused); nothing for an unreadable folder.
  std::optional<std::vector<std::optional<std::map<std::string, std::string>>>> cache_;
};
