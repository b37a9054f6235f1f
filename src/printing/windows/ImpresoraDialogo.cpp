/*
 * Holds one QPrinter and opens Qt's print dialog directly on it, so an accepted choice is what the
 * name, orientation and PDF queries read next.
 */
#include "printing/windows/ImpresoraDialogo.h"

#include <QPageLayout>
#include <QPrintDialog>

#include "platform/gui/DataDialog.h"

ImpresoraDialogo::ImpresoraDialogo() : printer_(QPrinter::HighResolution) {}

bool ImpresoraDialogo::ficheroPdf() const {
  return printer_.outputFormat() == QPrinter::PdfFormat && !printer_.outputFileName().isEmpty();
}

// Trimmed, so a name made only of blanks also counts as empty.
std::string ImpresoraDialogo::nombre() const { return printer_.printerName().trimmed().toStdString(); }

bool ImpresoraDialogo::normal() const { return printer_.pageLayout().orientation() == QPageLayout::Portrait; }

void ImpresoraDialogo::normal(bool si) { printer_.setPageOrientation(si ? QPageLayout::Portrait : QPageLayout::Landscape); }

bool ImpresoraDialogo::elige(QWidget* owner) {
  QPrintDialog dialogo(&printer_, owner);
  // These options go off before the dialog runs, so it offers no page choice that would compete
  // with the page list kept elsewhere.
  dialogo.setOption(QAbstractPrintDialog::PrintPageRange, false);
  dialogo.setOption(QAbstractPrintDialog::PrintSelection, false);
  dialogo.setOption(QAbstractPrintDialog::PrintCurrentPage, false);
  return gui::runModal(&dialogo) == QDialog::Accepted;
}
