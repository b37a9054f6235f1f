#pragma once
// ALTLISTA and its window VALTLISTA: a small modal pick list over a JTABLA
// made from the caller's items, one choice or several ticked, placed at the
// mouse pointer. The rules (table, height, place, type-ahead, result) are in
// grid/LogicaAltLista.h; this is the widget. The window owns its table and
// grid; GUI thread only.

#include <QPointer>
#include <QPushButton>
#include <memory>
#include <vector>

#include "core/ColumnaDlv.h"
#include "core/JTabla.h"
#include "grid/PropietarioGrid.h"
#include "platform/gui/DataDialog.h"

class JGRIDE;

gui::DialogResource vALtLista();

class VALTLISTA : public gui::DIALOGWINDOW, public PROPIETARIOGRID {
  Q_OBJECT
 public:
  explicit VALTLISTA(ui::Window* owner = nullptr, QWidget* parent = nullptr);
  ~VALTLISTA() override;

  void SETUP(const Array& items, const Value& columnas, const std::string& rotulo, bool multiple);
  // Ends the dialog; choosing first leaves the result in GRESULTADO.
  void TERMINA(bool elegir);
  Value RESULTADO() const;

  JGRIDE* DLV() const { return grid_; }
  JTABLA* tabla() const { return tabla_.get(); }
  QPushButton* aceptar() const { return aceptar_; }
  bool multiple() const { return multiple_; }

  // PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
  void GRIDPREGUNTACOLOR(const std::string& grid, bool filaActual, COLORESFILA& colores) override;
  bool GRIDTECLAPULSADA(const std::string& grid, int caracter, const std::optional<CELDATECLA>& celda) override;
  bool GRIDTECLACONTROL(const std::string& grid, int tecla) override;
  bool GRIDDOBLECLICK(const std::string& grid) override;
  bool GRIDBOTONDERECHO(const std::string& grid) override;

 protected:
  void resizeEvent(QResizeEvent* ev) override;

 private:
  void SETUPVIDEO(const COLUMNASDLV& definiciones);
  // PONPOSWINDOW with the frame that the sizes count taken off the client
  // while the desktop has given the window no frame yet.
  void coloca(const Array& pos);
  void cambiaMarca();
  // The widest text of each text column, in the grid's font; 0 for the others.
  std::vector<int> anchosTextos();

  JGRIDE* grid_ = nullptr;
  std::unique_ptr<JTABLA> tabla_;
  COLUMNASDLV definiciones_;
  bool multiple_ = false;
  bool sigueTamano_ = true;
  QPointer<QPushButton> aceptar_;
};

// The item chosen (0 for none), or in multiple choice the ticked items in
// item order ({} for none).
Value ALTLISTA(ui::Window* owner, const Array& items, const Value& columnas, const std::string& rotulo,
               bool multiple = false);
