#pragma once
// VFENTORIX: the transfer's main window. The source company number, the
// four import buttons, the import folder (company parameter
// FENTORIX_DIRIMPORT, shown on its button, cut in its middle when it does
// not fit, whole in the button's tooltip) and "Terminar". Each import
// settles the account conversion first (MIRADIGITOS) and runs its importer
// to the end inside the click; the importer's progress window disables the
// window while it is open. Closing the window any way (Terminar, the close
// box, the system menu) runs CLOSE, which calls alCerrar once: the program
// passes what ends its event loop; it must not destroy the window. A close
// asked while an import runs, of this window or of the import's progress
// window, waits for its end (CierreAplazado).
// GUI thread only. The choice dialogs are asked through `elecciones()`,
// which a test may replace.

#include <QWidget>
#include <functional>
#include <memory>
#include <string>

#include "platform/gui/DialogResource.h"
#include "platform/gui/QtWindow.h"
#include "transfer/CierreAplazado.h"
#include "transfer/Importacion.h"

class QLineEdit;
class QPushButton;

gui::DialogResource vFentorix();

inline constexpr const char* kClaveDirImportar = "FENTORIX_DIRIMPORT";
inline constexpr const char* kTituloDirImportar =
    "Directorio de importación de asientos (válido sólo para la empresa actual )";
// On the progress window when a close must wait for the import's end.
inline constexpr const char* kCierreAlTerminar = "El programa se cerrará al terminar la importación";

class VFENTORIX : public QWidget, public gui::QtWindow {
  Q_OBJECT
 public:
  explicit VFENTORIX(QWidget* parent = nullptr, std::function<void()> alCerrar = {});
  ~VFENTORIX() override;

  // Shown maximized, as the program shows it.
  void MUESTRA() { showMaximized(); }

  void DIRECTORIOS();
  void DIRIMPORTAR();
  // The source company number as two digits: "00" for an empty edit.
  std::string CEMPRESA() const;
  // True when the import may go on (the conversion is settled).
  bool MIRADIGITOS(bool importar = true);
  void CLIENTES();
  void PROVEEDORES();
  void ASIENTOSIMPORTAR();
  void CUENTAS();
  // Ends the window; CLOSE follows.
  void TERMINAR() { close(); }

  // The choices' answers; the window's dialogs unless replaced.
  EleccionesImportacion& elecciones() { return *elecciones_; }
  void ponElecciones(std::unique_ptr<EleccionesImportacion> e);
  // Runs inside every import unit before it commits (a test looks at the
  // window there).
  void ponAntesDeConfirmar(std::function<void(long)> f) { antesDeConfirmar_ = std::move(f); }

  QLineEdit* EMPRESAFENTORIX() const { return empresa_; }
  QPushButton* boton(const std::string& nombre) const;

  // gui::QtWindow
  QWidget* widget() const override { return const_cast<VFENTORIX*>(this); }
  // The progress window's close is the program's, as asked of this window.
  bool closeAskedOfOwned() override {
    close();
    return true;
  }

 protected:
  // The window's own close, then the owner is told once.
  virtual void CLOSE();
  void closeEvent(QCloseEvent* ev) override;
  // The import folder's button shows its caption again when its size or
  // font changes.
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  void INIT();
  void POSTINIT(std::function<void()> alCerrar);
  OpcionesImportacion opciones() const;
  // Runs an import inside a click: an error nothing below handled is shown
  // over the window; a close asked meanwhile follows its end.
  void enClic(const std::function<void()>& importa);
  // "Importar de " and the folder, its middle left out where the button is
  // too narrow for it.
  void rotulaCarpeta();

  gui::BuiltDialog built_;
  QLineEdit* empresa_ = nullptr;
  std::function<void()> alCerrar_;
  std::function<void(long)> antesDeConfirmar_;
  std::unique_ptr<EleccionesImportacion> elecciones_;
  bool cerrada_ = false;
  CierreAplazado cierre_;
  std::string carpeta_;  // as the button shows it, trimmed
};
