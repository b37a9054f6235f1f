#pragma once
// JTOOLBAR: the one toolbar of the dialogs and list windows. Flat; every
// button shows a picture of the strip BMPTOOLBAR (by image number) with its
// caption beside it, and sends its command number to the owner's
// MENUCOMMAND when pressed. ATOOLS keeps the rows added through NUEVO
// ({image, command, caption, tooltip, separator flag}); separators and the
// buttons of nuevoBoton have no row.
// A caption's "&" is shown underlined but makes no shortcut: the window's
// accelerator table is the only source of keys (two owners of one key
// would leave Qt running neither). The owner is not owned and must outlive
// the toolbar. GUI thread only.

#include <QToolBar>
#include <string>
#include <vector>

#include "core/windows/LanzaMenu.h"
#include "platform/runtime/Value.h"

class QToolButton;

class JTOOLBAR : public QToolBar {
  Q_OBJECT
 public:
  explicit JTOOLBAR(QWidget* parent = nullptr, PropietarioMenu* owner = nullptr);

  const Array& ATOOLS() const { return atools_; }
  void NUEVO(int imagen, int comando, const std::string& rotulo, const std::string& ayuda, bool separador);
  // NUEVO for each row {image, command, caption, tooltip, separator flag}.
  void PONTOOLS(const Array& filas);
  // REINICIA, then PONTOOLS: the rows replace the tools.
  void ANUEVO(const Array& filas);
  // Removes each row's button and, for a row with the flag, one separator.
  void REINICIA();
  // The first row of that command: its button, the row and one separator
  // (whatever the row's flag) go. Nothing when no row has the command.
  void BORRA(int comando);
  void NUEVOSEPARADOR();
  // The right edge in pixels of the last item, separators included.
  int ANCHO();

  // A button with no row in ATOOLS (the data dialog's NUEVATOOL).
  QToolButton* nuevoBoton(int imagen, int comando, const std::string& rotulo, const std::string& ayuda);
  // The first button of a command, or null.
  QToolButton* boton(int comando) const;
  // Enables or disables the buttons of a command.
  void habilita(int comando, bool si);

 private:
  struct Elemento {
    QAction* accion;
    int comando;  // 0 for a separator
  };
  // The platform's deletes: the first item of that command (0: a separator).
  void borraElemento(int comando);

  PropietarioMenu* owner_;
  Array atools_;
  std::vector<Elemento> elementos_;
};
