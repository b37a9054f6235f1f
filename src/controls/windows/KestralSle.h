#pragma once
// KESTRALSLE: the masked single-line edit as a thin QLineEdit. Keys, paste,
// cut, input-method commits and the middle-button paste go to the Qt-free
// model (controls/EdicionMascara.h); the widget then puts the model's window
// text, caret and selection back on screen. The right button is the
// calculator, the calendar or the owner's pop-up (no context menu); a double
// click selects the whole text; drag and drop is off.
// The owner is not owned and must outlive the edit. GUI thread only.

#include <QLineEdit>
#include <QPointer>
#include <cstdint>
#include <memory>

#include "controls/EdicionMascara.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/QtWindow.h"

class KESTRALSLE;

// What an edit calls on its owner by name. An owner without the operation
// keeps the base's "not handled" answer.
class PropietarioEdicion {
 public:
  virtual ~PropietarioEdicion() = default;
  // Esc in the edit; false: the owner has no ESCAPE and the key goes on to the dialog.
  virtual bool ESCAPE() { return false; }
  // A command of the edit's pop-up menu (PONLANZAMENU).
  virtual bool LANZAMENU(int comando) {
    (void)comando;
    return false;
  }
  // The window the calculator and the calendar open over, and the same of
  // the owner's own owner (used when the edit is a grid's cell editor).
  virtual ui::Window* ventana() { return nullptr; }
  virtual ui::Window* ventanaDeSuPropietario() { return nullptr; }
};

class KESTRALSLE : public QLineEdit {
  Q_OBJECT
 public:
  explicit KESTRALSLE(QWidget* parent = nullptr, PropietarioEdicion* owner = nullptr);
  ~KESTRALSLE() override;

  EdicionMascara& modelo() { return modelo_; }
  const EdicionMascara& modelo() const { return modelo_; }
  PropietarioEdicion* OWNER() const { return owner_; }

  // The model's operations, shown on screen afterwards.
  void PICTURE(const std::string& p) { modelo_.PICTURE(p); }
  void FIELDSPEC(std::shared_ptr<const ::FIELDSPEC> fs);
  Value VALUE_(const Value& v);
  std::string TEXTVALUE();
  void TEXTVALUE(const std::string& t);
  void UPDATE_();
  void FACILFECHA(char32_t k);
  void CONBROWSER(bool b) { modelo_.CONBROWSER(b); }
  void PONLANZAMENU(const Array& items, std::int32_t primera) { modelo_.PONLANZAMENU(items, primera); }
  void READONLY(bool b);
  // The right-button action.
  void CALCULADORA();
  bool PASTE();  // the clipboard's text; false when it holds none
  bool CUT();

 protected:
  // Turns the model's answer into screen state; false when the platform
  // (QLineEdit) is to handle the event.
  bool despacha(const EventoEdicion& e);
  void keyPressEvent(QKeyEvent* ev) override;
  void keyReleaseEvent(QKeyEvent* ev) override;
  void inputMethodEvent(QInputMethodEvent* ev) override;
  void mousePressEvent(QMouseEvent* ev) override;
  void mouseDoubleClickEvent(QMouseEvent* ev) override;
  void contextMenuEvent(QContextMenuEvent* ev) override;
  void focusInEvent(QFocusEvent* ev) override;
  void focusOutEvent(QFocusEvent* ev) override;
  bool eventFilter(QObject* o, QEvent* ev) override;

 private:
  class Ventana;
  void tomaEstado();  // what QLineEdit did by itself, into the model
  void muestra();     // the model's text, caret and selection, on screen
  void pita(int antes);
  void finCalculadora(bool guardado);
  bool pegaTexto(const QString& t);

  EdicionMascara modelo_;
  PropietarioEdicion* owner_;
  std::unique_ptr<Ventana> ventanaEdicion_;
  QPointer<QWidget> calculadora_;
  bool guardadoBrowser_ = false;
};

// The owner of the variants that report Enter and Esc: every such owner
// implements both. tecla: 13, 38 or 40 from UMSLE; 0 from SLEMIRAENTER.
class PropietarioEnter : public PropietarioEdicion {
 public:
  virtual void PULSADOENTER(KESTRALSLE* edit, int tecla) = 0;
  virtual void PULSADOESCAPE() = 0;
};

// For the one-value input dialog: Esc and Enter or Tab go to the owner.
class SLEMIRAENTER : public KESTRALSLE {
  Q_OBJECT
 public:
  SLEMIRAENTER(QWidget* parent, PropietarioEnter* owner) : KESTRALSLE(parent, owner), enter_(owner) {}

 protected:
  bool event(QEvent* ev) override;

 private:
  PropietarioEnter* enter_;
};

// For the dialogs walked with Enter, Up and Down: Tab as Down, Shift+Tab
// as Up.
class UMSLE : public KESTRALSLE {
  Q_OBJECT
 public:
  UMSLE(QWidget* parent, PropietarioEnter* owner) : KESTRALSLE(parent, owner), enter_(owner) {}

 protected:
  bool event(QEvent* ev) override;

 private:
  PropietarioEnter* enter_;
};
