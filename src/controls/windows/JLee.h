#pragma once
// The one-value input dialog VJLEE (a label and one masked edit typed by a
// field specification, "&Aceptar", "&Cancelar" and optionally "Buscar"),
// its shortcuts LEETEXTO and LEENUMERO, and VJMEMO for a multi-line text.
// Both number their own commands: 1 accept, 2 cancel, 3 search; Alt+A and
// Alt+C ("ALTJLEE"); no close box. The result is read back through the
// properties once SHOW returns; the object stays readable after the window
// has gone. GUI thread only.

#include <QPoint>
#include <optional>

#include "controls/windows/JToolbar.h"
#include "controls/windows/KestralSle.h"
#include "platform/gui/DataDialog.h"

class QLabel;
class QPlainTextEdit;
class VJLEE;

gui::DialogResource vJLee();
gui::DialogResource vJMemo();
std::vector<gui::Accelerator> ALTJLEE();

// An owner that searches for the input dialog's "Buscar": {found, value}.
class PropietarioJLee {
 public:
  virtual ~PropietarioJLee() = default;
  virtual Array JLEEBUSCAR(VJLEE* dialogo) = 0;
};

class VJLEE : public gui::DATADIALOG, public PropietarioEnter, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VJLEE(ui::Window* owner);

  // type "C", "D" or "N".
  void SETUP(bool buscar, const std::string& titulo, const std::string& rotulo, const std::string& tipo, int longitud,
             int decimales);
  void ACEPTAR();

  std::string CADENA() const;
  void CADENA(const std::string& texto);
  Date FECHA() const { return resultado_.toDate(); }
  void FECHA(Date d);
  double NUMERO() const { return resultado_.toNumber(); }
  const Value& RESULTADO() const { return resultado_; }
  bool CANCELADO() const { return cancelado_; }
  bool ACEPTADO() const { return !cancelado_; }
  bool VALIDO() const { return !cancelado_ && !resultado_.isEmpty(); }
  void PICTURE(const std::string& p) { sle_->PICTURE(p); }
  void FIELDSPEC(std::shared_ptr<const ::FIELDSPEC> fs) { sle_->FIELDSPEC(std::move(fs)); }
  // Offset from the owner's top-left corner; none: centred over the owner.
  void POSICION(QPoint p) { posicion_ = p; }

  QLabel* ODCFT() const { return ft_; }
  SLEMIRAENTER* ODCSLE() const { return sle_; }
  JTOOLBAR* jtoolbar() const { return toolbar_; }

  void MENUCOMMAND(int comando) override;
  void MENUCOMMAND(std::uint16_t comando) override { MENUCOMMAND(static_cast<int>(comando)); }
  void PULSADOENTER(KESTRALSLE* edit, int tecla) override;
  void PULSADOESCAPE() override;
  ui::Window* ventana() override { return this; }

 protected:
  void EXPOSE() override;

 private:
  QLabel* ft_;
  SLEMIRAENTER* sle_;
  JTOOLBAR* toolbar_ = nullptr;
  std::optional<QPoint> posicion_;
  bool cancelado_ = true;
  Value resultado_;
  int longitud_ = 0;
  std::string tipo_;
};

// One line of text: the text when accepted, else "".
std::string LEETEXTO(ui::Window* owner, const std::string& titulo, const std::string& rotulo,
                     const std::string& defecto, int longitud);

// One number of up to eight digits ("Número :", FE8N); 0 when not valid
// (cancelled, or a typed 0).
std::int32_t LEENUMERO(ui::Window* owner, const std::string& titulo);

class VJMEMO : public gui::DATADIALOG, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VJMEMO(ui::Window* owner);
  // GRESPUESTA := {}; accepted, it holds {the trimmed text}.
  void SETUP(const std::string& texto);
  QPlainTextEdit* ODCNOTAS() const { return notas_; }
  void MENUCOMMAND(int comando) override;
  void MENUCOMMAND(std::uint16_t comando) override { MENUCOMMAND(static_cast<int>(comando)); }

 protected:
  void resizeEvent(QResizeEvent* ev) override;

 private:
  QPlainTextEdit* notas_;
};
