#pragma once
// JGRIDE: the grid control as a QWidget over ModeloGrid. It paints the
// model's page (only what meets the invalid rectangle, every pixel of it,
// no erase), turns keys, the wheel and the mouse into the model's calls,
// and hosts the scrollbar JGRIDVSBAR, the corner button JGRIDPUSHBUTTON
// (only for an owner with GRIDCONFIGURACION) and the cell editors. The
// owner and the data server are borrowed. It answers the screen-layout
// registry's questions (GRIDVIDEO). GUI thread only.

#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QWidget>
#include <memory>

#include "core/DatosVideo.h"
#include "grid/ModeloGrid.h"

class JGRIDE;
class MDPROPSLE;
class MDPROPCB;

class JGRIDVSBAR : public QScrollBar {
  Q_OBJECT
 public:
  explicit JGRIDVSBAR(JGRIDE* grid);

 protected:
  // The wheel over the bar scrolls the grid, one row per event.
  void wheelEvent(QWheelEvent* ev) override;

 private:
  JGRIDE* grid_;
};

class JGRIDPUSHBUTTON : public QPushButton {
  Q_OBJECT
 public:
  explicit JGRIDPUSHBUTTON(JGRIDE* grid);

 protected:
  // A press opens the owner's configuration at once: no pressed look, no focus.
  void mousePressEvent(QMouseEvent* ev) override;

 private:
  JGRIDE* grid_;
};

class JGRIDE : public QWidget, public VISTAGRID, public GRIDVIDEO {
  Q_OBJECT
 public:
  JGRIDE(QWidget* parent, PROPIETARIOGRID& propietario, const DEFECTOSGRID& defectos = defectosGrid());
  ~JGRIDE() override;

  ModeloGrid& modelo() { return modelo_; }
  const ModeloGrid& modelo() const { return modelo_; }

  // SETUP with the widths from the grid's font.
  void SETUP(DataServer* servidor, COLUMNASDLV& definiciones, const std::vector<std::pair<int, int>>& columnas = {},
             const std::string& nombre = "DLV");
  // Rows from the current height, the first page, the bar placed.
  void SETUPSIZE();
  // SETUPSIZE for a grid that fills the place its dialog gives it: the last
  // column widened to meet the bar when the columns leave room before it,
  // and the height cut to whole rows above the bottom strip, which would
  // otherwise cover the last one. REQUIRES: SETUP done, the final width and
  // height given.
  void ajustaAlMarco();
  // The bottom strip's height, and the room the bar leaves on its right.
  static constexpr int kAltoTira = 8, kMargenBarra = 5;

  // ---- fonts and measures
  void ASSIGNFONT(const std::string& cara, int puntos, bool negrita, bool cursiva);
  void ASSIGNFIXEDFONT();
  int TAM10X() const override;
  int TAMTXT(const std::string& texto) const;
  // The font the cells are drawn in.
  const QFont& fuente() const { return fuente_; }

  // ---- the button bar
  void BTBARCREA();
  void BTBARSITUA();
  void BTMIRARCONF();
  JGRIDVSBAR* BARRAVERTICAL() const { return barra_; }
  JGRIDPUSHBUTTON* BOTONCONFIGURACION() const { return boton_; }

  // ---- editing
  void STARTEDIT() { modelo_.STARTEDIT(); }
  void STOPEDIT(bool conservar = true) { modelo_.STOPEDIT(conservar); }
  // The end-of-edit message; the editors queue it.
  void FINEDICION(bool conservar, int movimiento);
  QWidget* editorCelda() const { return editor_; }

  // ---- GRIDVIDEO
  std::vector<COLUMNAVISIBLE> ACOLUMNAS() const override;
  int ROWCOUNT() const override { return modelo_.ROWCOUNT; }

  // ---- VISTAGRID
  void repintaFila(int fila) override;
  void repintaTodo(bool borrar) override;
  void tomaFoco() override;
  int anchoControl() const override { return width(); }
  int altoControl() const override { return height(); }
  int VSCROLLX() const override;
  void creaBarra() override { BTBARCREA(); }
  void rangoBarra(int maximo) override;
  void posicionBarra(int posicion) override;
  void abreEditor(const EDITORCELDA& editor) override;
  std::optional<Value> valorEditor() override;
  void cierraEditor() override;
  bool hayEditor() const override { return editor_ != nullptr; }

 protected:
  bool event(QEvent* ev) override;
  void paintEvent(QPaintEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;
  void wheelEvent(QWheelEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseMoveEvent(QMouseEvent* ev) override;
  void mouseReleaseEvent(QMouseEvent* ev) override;
  void mouseDoubleClickEvent(QMouseEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;
  void resizeEvent(QResizeEvent* ev) override;

 private:
  class Pintor;
  PROPIETARIOGRID& propietario_;
  ModeloGrid modelo_;
  QFont fuente_;
  QPointer<JGRIDVSBAR> barra_;
  QPointer<JGRIDPUSHBUTTON> boton_;
  QPointer<QWidget> editor_;
  MDPROPSLE* sle_ = nullptr;
  MDPROPCB* cb_ = nullptr;
  std::vector<std::pair<std::string, Value>> pares_;
  bool moviendoBarra_ = false;
};

// The Windows virtual-key code of a Qt key; 0 for none.
int teclaVirtual(int teclaQt);
