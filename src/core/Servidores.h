#pragma once
// The company table registry. BASESERVIDORES holds numbered slots, each
// naming a table class, a title and a file base name; SERVIDORES registers
// the 46 slots of a company. N(slot) opens the slot's table on first use
// and hands every caller the same instance, with shared ownership: a caller
// that still holds one after CERRAR holds a closed table whose operations
// fail with Error, and the next N gives a new instance.
// While a registry table is open, the marker PATH + slot + ".g" exists in
// the company folder (PATH of GPARAMETROS); markers left behind show tables
// that were not closed. Single GUI thread.

#include <array>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/JServer.h"
#include "core/Registros.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

class DOCHTM;
namespace ui { class Window; }

// A slot's record: the table class, the title the user reads, and the file
// base name (no folder, no extension) that ABRIR checks and copies.
struct FICHEROSERVIDOR {
  std::string clase;
  std::string titulo;
  std::string fichero;
};

class BASESERVIDORES {
 public:
  BASESERVIDORES() = default;
  // Closes every table it opened (CERRAR).
  virtual ~BASESERVIDORES();
  BASESERVIDORES(const BASESERVIDORES&) = delete;
  BASESERVIDORES& operator=(const BASESERVIDORES&) = delete;

  // Records the slot (1..); slots up to it come into being, empty. A slot
  // registered again gets the new record; its open table is left alone.
  BASESERVIDORES& REGISTRAR(int slot, std::string_view clase, std::string_view titulo, std::string_view fichero);

  // The slot's one open table, opened on first use (and again when it was
  // closed meanwhile). A non-empty order (a tag name, or a number other
  // than 0) goes to PONORDEN, so it holds for every user of the slot.
  // Error for a slot that is not registered, or when the table cannot open.
  std::shared_ptr<JSERVER> N(int slot, const Value& orden = Value());
  // The same, as its table class: Error when the instance is of another.
  template <class T>
  std::shared_ptr<T> N(int slot, const Value& orden = Value()) {
    std::shared_ptr<JSERVER> t = N(slot, orden);
    std::shared_ptr<T> tipada = std::dynamic_pointer_cast<T>(t);
    if (!tipada) throw errorDeClase(slot);
    return tipada;
  }

  // Opens the slot's table: a missing file is first recovered, with a
  // message, from the product's "Modelos"; then the class opens it, its
  // notifications are suspended, it is read-only when the registry says
  // so, and its marker is written with the slot's title. A table whose
  // order file lacks the orders its class declares (the .cdx gone or
  // foreign) would read as empty: its orders are rebuilt from the class
  // under the progress window, or, read-only or when that fails, the open
  // is refused with an Error naming the table. An open slot is left as it is.
  BASESERVIDORES& ABRIR(int slot);
  // Closes every open table (their markers go) and empties the slots.
  BASESERVIDORES& CERRAR();
  BASESERVIDORES& DBFCIERRA(int slot);
  bool SIABIERTO(int slot) const;
  // Empties the slot's table (read-only or not).
  void ZAP(int slot);

  std::string TITFICHERO(int slot) const;
  // The class name without its first letter ("CUENTAS" for FCUENTAS).
  std::string QUEFICHERO(int slot) const;
  const FICHEROSERVIDOR& fichero(int slot) const;  // Error when not registered
  bool registrado(int slot) const;
  int NUMDBFS() const { return static_cast<int>(ficheros_.size()); }

  // Read-only mode of the tables opened from now on; open ones keep theirs.
  void SOLOLECTURA(bool on) { soloLectura_ = on; }
  bool SOLOLECTURA() const { return soloLectura_; }

  // Saves the position of every open table; RECUPERAPOSICIONES puts back
  // those still open (nothing when none was saved).
  BASESERVIDORES& MARCAPOSICIONES();
  BASESERVIDORES& RECUPERAPOSICIONES();
  BASESERVIDORES& SUSPENDNOTIFICATION();
  // Has no counterpart to undo: the registry's tables never notify.
  BASESERVIDORES& RESETNOTIFICATION() { return *this; }

  // Checks the structure of every registered table under the progress
  // window the caller opened, writing the faults into the document; every
  // table is left closed. One entry per table with faults.
  std::vector<FalloEstructura> COMPRUEBAFDTODOS(DOCHTM& documento);
  // Packs and reindexes every registered table, under a progress window of
  // its own (abreVentana) or the caller's; every table is left closed.
  virtual BASESERVIDORES& REORDENATODOS(ui::Window* owner, bool abreVentana = true);

  // Markers "*.g" in the company folder: any there, the titles of their
  // slots (each followed by CR LF, in folder order), and their deletion.
  bool HAYMALCERRADOS() const;
  std::string LISTAMALCERRADOS() const;
  void BORRAMALCERRADOS();

 private:
  std::size_t indice(int slot) const;  // Error outside 1..NUMDBFS
  Error errorDeClase(int slot) const;
  void recuperaDeModelos(const FICHEROSERVIDOR& f) const;
  void escribeMarcador(JSERVER& t, int slot) const;
  void reconstruyeOrdenes(JSERVER& t, const FICHEROSERVIDOR& f) const;

  std::vector<std::shared_ptr<JSERVER>> servidores_;           // ASERVIDORES
  std::vector<std::optional<FICHEROSERVIDOR>> ficheros_;       // AFICHEROS
  std::optional<std::vector<std::optional<POSICIONTABLA>>> posiciones_;  // APOSICIONESDBF
  bool soloLectura_ = false;
  bool reordenando_ = false;  // REORDENATODOS builds every order itself; the structure check reads none
};

// One row of the company's slot table.
struct TABLASERVIDOR {
  int slot;
  std::string_view clase;
  std::string_view titulo;
  std::string_view fichero;
};
// The 46 slots of a company, in slot order.
const std::array<TABLASERVIDOR, 46>& tablasServidores();

class SERVIDORES : public BASESERVIDORES {
 public:
  SERVIDORES() { REGISTRARDBFS(); }
  // Only these slots of the table: a few of a company's tables, for tests and tools.
  explicit SERVIDORES(const std::vector<int>& slots);
  SERVIDORES& REGISTRARDBFS();
  // Closes everything, deletes every order file of the company folder,
  // rebuilds every table's from its declared orders and removes
  // "reindex.dat".
  BASESERVIDORES& REORDENATODOS(ui::Window* owner, bool abreVentana = true) override;
};
