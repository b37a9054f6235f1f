#pragma once
// JLISTVIEW: the report list a dialog fills from arrays, one call for the
// column headers and one per row, with optional check boxes. One level, no
// sorting headers, single selection always shown. Columns are C1, C2...
// by position; widths are character counts of the list's font, widened
// where a heading or a row's text would not fit whole. Enter, Esc
// and the keypad's plus and minus go to the owner (with the list's CAPTION)
// before the list's own handling. GUI thread only; the owner outlives it.

#include <QTreeWidget>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

// The owner's operations; the base answers "not handled".
class PropietarioLista {
 public:
  virtual ~PropietarioLista() = default;
  virtual bool ENTER(const std::string& lista) { (void)lista; return false; }
  virtual bool ESCAPE(const std::string& lista) { (void)lista; return false; }
  virtual bool MAS(const std::string& lista) { (void)lista; return false; }
  virtual bool MENOS(const std::string& lista) { (void)lista; return false; }
};

class JLISTVIEW : public QTreeWidget {
  Q_OBJECT
 public:
  // The extended style bits SETEXTENDEDSTYLE takes.
  static constexpr unsigned kGrid = 1, kCheckBoxes = 4, kTodaLaFila = 32;

  explicit JLISTVIEW(QWidget* parent = nullptr, PropietarioLista* owner = nullptr);

  void setPropietario(PropietarioLista* owner) { owner_ = owner; }
  const std::string& CAPTION() const { return caption_; }
  void CAPTION(const std::string& c) { caption_ = c; }
  bool LYACABECERAS() const { return yaCabeceras_; }

  // {caption, width[, alignment 0 left, 1 right, 2 centred]} per column; a
  // later call while LYACABECERAS only deletes the rows.
  void CABECERAS(const Array& columnas);
  // Value i to column Ci; seleccionado applies when it is a logic value.
  void NUEVOREGISTRO(const Array& valores, const Value& seleccionado = {}, bool marcado = false);
  void CHECKBOXES(bool on);
  void GRID(bool on);
  void TODALAFILA(bool on);
  void SETEXTENDEDSTYLE(unsigned bits, bool on = true);
  unsigned estiloExtendido() const;
  bool conGrid() const { return grid_; }
  bool conCasillas() const { return casillas_; }
  bool todaLaFila() const { return todaLaFila_; }

  Array ASELECCIONADOS() const;
  int UNSELECCIONADO() const;
  Array AMARCADOS() const;
  void SELECCIONA(int posicion);
  void BORRACABECERAS();
  // The column (from 1) under a point of the list's own coordinates, or
  // none when the point is over no row.
  std::optional<int> GETCOLUMNATPOSITION(const QPoint& punto) const;
  void XMCABECERAS() const;
  // What XMCABECERAS shows.
  std::string textoCabeceras() const;
  static std::string nombreColumna(int posicion) { return "C" + std::to_string(posicion); }
  // The text of a cell (row and column from 1).
  std::string celda(int fila, int columna) const;
  // The width in characters a column was given.
  int anchoColumna(int columna) const;
  // A row's height in a font: its text whole down to the underscore (which
  // some fonts draw below their descent), a pixel above it, and below it the
  // grid line, which lay over the text's lowest pixels (the underscore's) in
  // a row only as tall as the text.
  static int altoFila(const QFontMetrics& fm);

 protected:
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  // Widens column i (from 0) to `ancho` pixels when it is narrower.
  void ensancha(int i, int ancho);

  PropietarioLista* owner_;
  std::string caption_;
  bool yaCabeceras_ = false;
  bool casillas_ = false;
  bool grid_ = false;
  bool todaLaFila_ = false;
  std::vector<int> anchos_;
};
