#pragma once
// The progress window: modeless, frameless, a sunken panel with the main
// line, the job text, the bar with its percentage, the running animation and
// "Cancelar". It is a window of its own rather than a child of its owner, so
// that disabling the owner leaves "Cancelar" working. The percentage rules
// are ui::ProgressCounter's: the bar only grows while the total stays.
// Owned by GMENSESPERA; TERMINAR enables the owner again and hides the
// window, which goes when its owner pointer is dropped. Nothing else hides
// it: Escape or the window manager's close (Alt+F4) does what "Cancelar"
// does where it shows, so the job never runs on unseen behind a disabled
// owner. Where it does not show, Escape does nothing and the close is
// offered to the owner (ui::Window::closeAskedOfOwned), as the user asked
// the program to end from the window that has the keyboard.

#include <QDialog>

#include "core/windows/Animacion.h"
#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"
#include "platform/ui/ProgressWindow.h"

class QLabel;
class QProgressBar;
class QPushButton;

class VMENSESPERA : public QDialog, public gui::QtWindow, public ui::ProgressWindow {
 public:
  explicit VMENSESPERA(ui::Window* owner);
  static const gui::DialogResource& resource();

  QWidget* widget() const override { return const_cast<VMENSESPERA*>(this); }

  // ui::ProgressWindow
  void TEXTO(const std::string& text) override;
  void PRINCIPAL(const std::string& text) override;
  void showCancel(bool visible) override;
  void PONTOTAL(std::int32_t nTotal) override;
  void hideBar() override;
  void POSICION(std::int32_t nPos) override;
  bool LCANCELADO() const override { return cancelado_; }
  void TERMINAR() override;

  // The handler of "Cancelar".
  void CANCELAR();
  // Escape and the window manager's close come here.
  void reject() override;
  void closeEvent(QCloseEvent* ev) override;
  void POSTINIT();
  std::int32_t NTOTAL() const { return counter_.total(); }
  int NPORCENTAJE() const { return counter_.percent(); }

  QLabel* ODCFIXEDTEXT4 = nullptr;
  QLabel* ODCTEXTO = nullptr;
  QPushButton* OCCCANCELAR = nullptr;
  QProgressBar* ODCPB = nullptr;
  QLabel* ODCPORCENTAJE = nullptr;
  QLabel* ODCPRINCIPAL = nullptr;
  Animacion* ODCANI = nullptr;

 private:
  ui::Window* owner_;
  bool puedeCancelar() const;

  ui::ProgressCounter counter_;
  bool cancelado_ = false;
};
