#pragma once
// JDDW: the base of the modal data dialogs. SETUP gives every one the same
// toolbar ("&Aceptar" and "&Cancelar", or the caller's tools, and "Otros"
// with a submenu), accelerators ("MenuJDDW", or "LanzaUnaAyuda" with own
// tools), the icon ICOLIBRETA and the screen-layout handling; every
// command goes to the router of LOGICAJDDW, whose hooks a subclass
// overrides. JDDWUMSLE walks its single-line edits with Enter, Down and Up
// through the edits' reports (PULSADOENTER, PULSADOESCAPE).
// GUI thread only; the caller owns the dialog.

#include <optional>
#include <vector>

#include "controls/LogicaJddw.h"
#include "controls/windows/JToolbar.h"
#include "controls/windows/KestralSle.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/DataDialog.h"

// A row of the caller's tools.
struct ToolJddw {
  int comando = 0;
  int imagen = 0;
  std::string rotulo;
  std::string ayuda;
};

// The accelerator tables.
std::vector<gui::Accelerator> MenuJDDW();
std::vector<gui::Accelerator> LanzaUnaAyuda();

class JDDW : public gui::DATADIALOG, public LOGICAJDDW, public PropietarioMenu, public PropietarioEnter {
  Q_OBJECT
 public:
  JDDW(QWidget* parent, const gui::DialogResource& resource, ui::Window* owner = nullptr);

  // The nine steps: screen code, flags, GRESULTADO {0}, classic keys,
  // accelerators, submenu, icon, toolbar.
  void SETUP(int numero, const std::optional<Array>& submenu = std::nullopt, const std::vector<ToolJddw>& tools = {},
             const std::string& tema = {});
  // A button after SETUP, with a separator, outside the toolbar's rows.
  void NUEVATOOL(int comando, int imagen, const std::string& rotulo, const std::string& ayuda);
  JTOOLBAR* jtoolbar() const { return toolbar_; }

  void MENUCOMMAND(int comando) override { COMANDO(comando); }
  void MENUCOMMAND(std::uint16_t comando) override { COMANDO(comando); }

  // PropietarioEnter: the plain data dialog leaves the walk to its keys.
  void PULSADOENTER(KESTRALSLE* edit, int tecla) override {
    (void)edit;
    (void)tecla;
  }
  void PULSADOESCAPE() override {}
  bool ESCAPE() override { return false; }
  ui::Window* ventana() override { return this; }

 protected:
  void TERMINAR_() override { ENDWINDOW(); }
  void lanzaSubmenu() override;
  void lanzaCalculadora() override;
  ui::Window* ventanaLogica() override { return this; }
  void EXPOSE() override;
  void CLOSE() override { alCerrar(); }
  void helpKey() override { pulsadoF1(); }
  // SETUP's own movement between controls; JDDWUMSLE has none.
  virtual bool teclasClasicas() const { return true; }

 private:
  JTOOLBAR* toolbar_ = nullptr;
};

class JDDWUMSLE : public JDDW {
  Q_OBJECT
 public:
  using JDDW::JDDW;

  // The dialog's single-line edits in control order, from the first show.
  const std::vector<QLineEdit*>& ASLES() const { return asles_; }
  bool LAPRIMERAVEZ() override;
  void PULSADOENTER(KESTRALSLE* edit, int tecla) override;
  void PULSADOESCAPE() override { COMANDO(comandos_jddw::kCancelar); }

 protected:
  bool teclasClasicas() const override { return false; }

 private:
  std::vector<QLineEdit*> asles_;
};
