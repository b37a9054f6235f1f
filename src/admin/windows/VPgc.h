#pragma once
// VPGC: "Consulta del Plan General Contable", the modal lookup of an
// account code in the general chart (admin/PgcConsulta.h): the entry
// found, its name and its explanation, or "No encontrada". Enter or
// "Buscar" searches again, "Terminar" or Esc closes, Alt+H opens the help
// "PGC". Each dialog holds its own read-only instance of the chart.
// GUI thread only.

#include <QPointer>
#include <memory>

#include "admin/PgcConsulta.h"
#include "platform/gui/DataDialog.h"

class QLineEdit;
class QLabel;
class QPlainTextEdit;

gui::DialogResource vPGC();

class VPGC : public gui::DATADIALOG {
  Q_OBJECT
 public:
  VPGC(QWidget* parent, ui::Window* owner, std::unique_ptr<CONSULTAPGC> plan);
  ~VPGC() override;

  void SETUP(const std::string& cCuenta);
  void BUSCAR();
  void TERMINAR();
  void MENUCOMMAND(int command) override;

  QLineEdit* cuenta() const { return cuenta_; }
  QLabel* nombre() const { return nombre_; }
  QPlainTextEdit* texto() const { return texto_; }

 protected:
  void CLOSE() override;

 private:
  std::unique_ptr<CONSULTAPGC> plan_;
  QLineEdit* cuenta_;
  QLabel* nombre_;
  QPlainTextEdit* texto_;
};

// Opens the lookup on the code for the owner; nothing but the message when
// the chart cannot be read. Returns what showing returns (0 when none).
int AYUDAPGC(ui::Window* oOwner, const std::string& cCuenta);
