#pragma once
// The two sides of the grid's logic: its owner window (PROPIETARIOGRID),
// which gets every change and request, and its view (VISTAGRID), the
// widget that paints, scrolls and hosts the cell editors. An owner
// operation that the grid only sends "when the owner has it" answers false
// (or nothing) in the base: "not handled". The ones the grid always sends
// are pure.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "platform/runtime/Value.h"

// The four colours of the row being painted; GRIDPREGUNTACOLOR may change them.
struct COLORESFILA {
  std::uint32_t TMPCOLORTEXTO = 0;
  std::uint32_t TMPCOLORFONDO = 0;
  std::uint32_t TMPCOLORTEXTOCA = 0;
  std::uint32_t TMPCOLORFONDOCA = 0;
};

// The cell a key was typed on, when the key came from an edit start.
struct CELDATECLA {
  long recno = 0;
  std::string campo;
};

class PROPIETARIOGRID {
 public:
  virtual ~PROPIETARIOGRID() = default;

  // ---- always sent
  // The value of a computed column (display type 8), the server on the row.
  virtual Value COLUMNA(const std::string& campo) = 0;
  // An accepted edit: the owner decides what to store.
  virtual void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) = 0;
  // Edit kind 6.
  virtual void GRIDBUSCAR(const std::string& grid, long recno, const std::string& campo) = 0;
  // Edit kind 4: the operation named in EDICIONVARIOS; NIL opens nothing.
  virtual Value OPERACIONEDICION(const std::string& operacion, const std::string& grid, int tecla) = 0;
  // Per painted row while SIPREGUNTACOLOR; the server on the row's record.
  virtual void GRIDPREGUNTACOLOR(const std::string& /*grid*/, bool /*filaActual*/, COLORESFILA& /*colores*/) {}

  // ---- sent only when the owner has them (false: not had)
  virtual bool GRIDTECLAPULSADA(const std::string& /*grid*/, int /*caracter*/, const std::optional<CELDATECLA>& /*celda*/) {
    return false;
  }
  virtual bool GRIDTECLACONTROL(const std::string& /*grid*/, int /*tecla*/) { return false; }
  virtual bool GRIDDOBLECLICK(const std::string& /*grid*/) { return false; }
  virtual bool GRIDCAMBIAORDEN(const std::string& /*grid*/, const std::string& /*campo*/) { return false; }
  virtual bool GRIDBOTONDERECHO(const std::string& /*grid*/) { return false; }
  virtual bool GRIDCOLBOTONDERECHO(int /*columna*/) { return false; }
  virtual bool PANTALLAREHACERANCHO() { return false; }
  // Nothing: the owner has no veto.
  virtual std::optional<bool> GRIDSIEDITAMOS(const std::string& /*grid*/, long /*recno*/, const std::string& /*campo*/) {
    return std::nullopt;
  }
  // Nothing: the owner gives no initial value.
  virtual std::optional<Value> GRIDTOMAVALOR(const std::string& /*grid*/, long /*recno*/, const std::string& /*campo*/) {
    return std::nullopt;
  }
  // The corner button exists only for an owner that has GRIDCONFIGURACION.
  virtual bool TIENEGRIDCONFIGURACION() const { return false; }
  virtual void GRIDCONFIGURACION() {}
};

// A cell editor to open over the grid (edit kinds 1 and 2).
struct EDITORCELDA {
  int tipo = 0;                  // 1 masked edit, 2 drop-down list
  int x = 0, y = 0, ancho = 0, alto = 0;  // in the grid, top-left origin
  Value especificacion;          // kind 1: the field specification (EDICIONVARIOS)
  std::vector<std::pair<std::string, Value>> pares;  // kind 2
  Value valor;                   // the starting value (kind 2: the field's)
  std::string texto;             // kind 1: the starting text
  int tecla = 0;                 // 32..255: typed straight into the editor
};

class VISTAGRID {
 public:
  virtual ~VISTAGRID() = default;
  virtual void repintaFila(int fila) = 0;      // UPDATEROW: that row, without erasing
  virtual void repintaTodo(bool borrar) = 0;   // the whole grid
  virtual void tomaFoco() = 0;
  virtual int anchoControl() const = 0;
  virtual int altoControl() const = 0;
  virtual int VSCROLLX() const = 0;
  // The scrollbar (BTBARCREA makes it and, for an owner with
  // GRIDCONFIGURACION, the corner button).
  virtual void creaBarra() = 0;
  virtual void rangoBarra(int maximo) = 0;     // 1..maximo, page 1
  virtual void posicionBarra(int posicion) = 0;
  // Cell editors: at most one.
  virtual void abreEditor(const EDITORCELDA& editor) = 0;
  // Commits the editor's text; its value, nothing for a list with no pair chosen.
  virtual std::optional<Value> valorEditor() = 0;
  virtual void cierraEditor() = 0;
  virtual bool hayEditor() const = 0;
};

// A view that shows nothing: for a grid used without a window.
class VISTANULA : public VISTAGRID {
 public:
  void repintaFila(int) override {}
  void repintaTodo(bool) override {}
  void tomaFoco() override {}
  int anchoControl() const override { return 0; }
  int altoControl() const override { return 0; }
  int VSCROLLX() const override { return 0; }
  void creaBarra() override {}
  void rangoBarra(int) override {}
  void posicionBarra(int) override {}
  void abreEditor(const EDITORCELDA&) override {}
  std::optional<Value> valorEditor() override { return std::nullopt; }
  void cierraEditor() override {}
  bool hayEditor() const override { return false; }
};
