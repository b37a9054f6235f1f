#pragma once
// ODRIVER, the printer of one print control dialog: the desktop's default
// printer when the dialog is set up, changed by the "Datos" page's printer
// button through Qt's print dialog (CUPS). Its page-range options are off:
// the page list is the dialog's own. The dialog owns it; the job's device
// prints through printer() with the name and orientation chosen here.
// GUI thread only.

#include <QPrinter>
#include <string>

class QWidget;

class ImpresoraDialogo {
 public:
  ImpresoraDialogo();
  virtual ~ImpresoraDialogo() = default;
  ImpresoraDialogo(const ImpresoraDialogo&) = delete;
  ImpresoraDialogo& operator=(const ImpresoraDialogo&) = delete;

  QPrinter& printer() { return printer_; }
  // The user chose a PDF file rather than a printer in the print dialog. A
  // machine without printers also leaves Qt's output as PDF, but with no
  // file: that is still the default printer to the user.
  bool ficheroPdf() const;
  // The printer's name; empty when none can be read.
  std::string nombre() const;
  // Portrait ("Normal") or landscape ("Apaisado").
  bool normal() const;
  void normal(bool si);
  // The print dialog over owner; false when cancelled (nothing changes).
  virtual bool elige(QWidget* owner);

 private:
  QPrinter printer_;
};
