#pragma once
// VFONTS, "Elección de tipo de letra": chooses one of the stock print fonts
// 0 to 14 with its styles. SETUP takes {stock number, bold, italic,
// underline}; once SHOW returns, GRESPUESTA holds the same four on
// "Aceptar" and the empty list otherwise. The family and size logic is
// LogicaVFonts; this window only wires it. Enter accepts, Esc cancels.
// GUI thread only.

#include "controls/windows/JToolbar.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/DataDialog.h"
#include "printing/LogicaVFonts.h"

class QCheckBox;
class QComboBox;
class QPushButton;

gui::DialogResource vFonts();

class VFONTS : public gui::DATADIALOG, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VFONTS(ui::Window* owner);

  void SETUP(const Array& fuente);
  void PONFONT(int n);
  void MASFONT();
  void MENOSFONT();
  int NFUENTE() const { return logica_.NFUENTE(); }
  std::string CFONT() const { return logica_.CFONT(); }

  QComboBox* CBTIPO() const { return tipo_; }
  QComboBox* CBPUNTOS() const { return puntos_; }
  QCheckBox* FONEGRITA() const { return negrita_; }
  QCheckBox* FOCURSIVA() const { return cursiva_; }
  QCheckBox* FOSUBRAYADO() const { return subrayado_; }
  QPushButton* BUSCARFONT() const { return muestra_; }

  void MENUCOMMAND(int comando) override;
  void MENUCOMMAND(std::uint16_t comando) override { MENUCOMMAND(static_cast<int>(comando)); }

 private:
  void LISTBOXSELECT();

  LogicaVFonts logica_;
  QPushButton* muestra_;
  QCheckBox* negrita_;
  QCheckBox* cursiva_;
  QCheckBox* subrayado_;
  QComboBox* tipo_;
  QComboBox* puntos_;
};
