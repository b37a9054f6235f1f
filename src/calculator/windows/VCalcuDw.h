#pragma once
// VCALCUDW: the tape calculator's window, a modeless dialog on the resource
// "vCalcuDW", a top-level window of its own; opened from a modal dialog it
// is owned by that dialog, so the dialog's modality does not block it. Every
// event becomes one call on the Qt-free Calculadora, after which refresca()
// paints what the model says (labels, captions, enabled formula buttons, the
// mode, the entry line). The target edit is held by a guarded pointer: once
// it is gone the result goes to the clipboard. GUI thread only; the
// launcher's windows delete themselves on close, a test may own one on the
// stack.

#include <QLineEdit>
#include <QPointer>

#include "calculator/Calculadora.h"
#include "controls/windows/KestralSle.h"
#include "grid/windows/JGride.h"
#include "platform/gui/DataDialog.h"

class VCALCUDW;

// The tape view: a JGRIDE that can show the last nine rows with none current.
class OGRIDCALCULADORA : public JGRIDE {
  Q_OBJECT
 public:
  using JGRIDE::JGRIDE;
  void PONBIEN();
};

// The entry line: keys go to the model before QLineEdit or the dialog sees
// them, so Esc and Enter never reach QDialog's own handling.
class OSLECALCULADORA : public QLineEdit {
  Q_OBJECT
 public:
  OSLECALCULADORA(QWidget* parent, VCALCUDW& ventana);

 protected:
  bool event(QEvent* ev) override;
  void keyPressEvent(QKeyEvent* ev) override;

 private:
  VCALCUDW& ventana_;
};

// The resource "vCalcuDW" built from CONTROLESCALCULADORA().
gui::DialogResource vCalcuDW();

class VCALCUDW : public gui::DATADIALOG, public VistaCalculadora, public PROPIETARIOGRID {
  Q_OBJECT
 public:
  // owner: the modal dialog it serves, or null.
  explicit VCALCUDW(QWidget* owner = nullptr);
  ~VCALCUDW() override;

  // The edit that receives the result on "Grabar"; null: the clipboard.
  void SETUP(KESTRALSLE* destino);
  KESTRALSLE* destino() const { return destino_.data(); }

  Calculadora& modelo() { return modelo_; }
  OGRIDCALCULADORA* tape() const { return grid_; }
  OSLECALCULADORA* entrada() const { return entrada_; }
  // A click on the control of that name, as the button's operation does it.
  void PULSADO(std::string_view boton);
  // Paints the model's state into the controls.
  void refresca();

  // ---- VistaCalculadora
  void ponBienTape() override;
  void refrescarTape() override;
  void enfocar(int id) override;
  void devolverResultado(const std::string& texto) override;
  void cerrar() override;
  void ayuda(const std::string& tema) override;

  // ---- PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string&, long, const std::string&, const Value&) override {}
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
  void GRIDPREGUNTACOLOR(const std::string& grid, bool filaActual, COLORESFILA& colores) override;
  bool GRIDTECLAPULSADA(const std::string& grid, int caracter, const std::optional<CELDATECLA>& celda) override;
  bool GRIDTECLACONTROL(const std::string& grid, int tecla) override;
  bool GRIDDOBLECLICK(const std::string& grid) override;

  void MENUCOMMAND(int comando) override;

 protected:
  void EXPOSE() override;
  void helpKey() override;

 private:
  friend class OSLECALCULADORA;
  // The entry widget's caret and selection into the model before a key.
  void tomaEntrada();
  void colocaEnPantalla();

  Calculadora modelo_;
  QPointer<KESTRALSLE> destino_;
  OGRIDCALCULADORA* grid_ = nullptr;
  OSLECALCULADORA* entrada_ = nullptr;
  COLUMNASDLV columnas_;
  bool listo_ = false;
  bool cerrando_ = false;
};

// Installs the masked edit's calculator hook: each call opens a new
// calculator for the target, shows it and returns at once. Opened while a
// modal dialog runs, the calculator is owned by that dialog (and goes with it).
void instalaCalculadora();
