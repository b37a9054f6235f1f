#pragma once
// VCONTROLIMPRESION: the print control dialog "Control de impresión",
// through which every job of the print engines passes. A tab control holds
// the "Datos" page (VCIGENERAL) and the "Ajustes" page (VCIAJUSTES); the
// toolbar's commands go to the engine through the Qt-free router of
// LOGICACONTROLIMPRESION. An engine creates the dialog with its owner, sets
// the caption, calls SETUP and SHOW (modal).
// GUI thread only; the caller owns the dialog, the engine outlives it.

#include <QPointer>
#include <QTabWidget>
#include <cstdint>
#include <memory>
#include <string>

#include "controls/windows/JToolbar.h"
#include "platform/ui/PrintDevice.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/DataDialog.h"
#include "platform/gui/QtWindow.h"
#include "printing/LogicaControlImpresion.h"
#include "printing/windows/ImpresoraDialogo.h"
#include "printing/windows/VCIAjustes.h"
#include "printing/windows/VCIGeneral.h"

gui::DialogResource vControlImpresion();

// A control of one page of the dialog: a message that puts the focus on it
// may come while the other page is shown, so its page comes to the front
// first.
class ControlDePagina final : public ui::Control {
 public:
  ControlDePagina(QTabWidget* paginas, QWidget* pagina, QWidget* control)
      : paginas_(paginas), pagina_(pagina), control_(control) {}
  void SETFOCUS() override;
  bool isSingleLineEdit() const override { return control_.isSingleLineEdit(); }
  void SETSELECTION(int from, int to) override { control_.SETSELECTION(from, to); }

 private:
  QPointer<QTabWidget> paginas_;
  QPointer<QWidget> pagina_;
  gui::WidgetControl control_;
};

class VCONTROLIMPRESION : public gui::DATADIALOG, public LOGICACONTROLIMPRESION, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VCONTROLIMPRESION(ui::Window* owner);

  void SETUP(MotorImpresion& motor, const std::string& tituloGeneral, const std::string& tituloTrabajo,
             bool totales, bool datos, const Array& menuExportar);
  void MENUCOMMAND(int comando) override { COMANDO(comando); }
  void MENUCOMMAND(std::uint16_t comando) override { COMANDO(comando); }

  QTabWidget* TC() const { return tc_; }
  VCIGENERAL* OGENERAL() const { return general_; }
  VCIAJUSTES* OAJUSTES() const { return paginaAjustes_; }
  JTOOLBAR* jtoolbar() const { return toolbar_; }
  // ODRIVER: the printer the job prints to.
  ImpresoraDialogo& ODRIVER() { return impresora_; }

  ui::Window* ventana() override { return this; }
  // The chosen printer; without one, a PDF file asked for at each job.
  ui::PrintDevice* dispositivo() override;

 protected:
  void ponDatos(const ControlesDatos& controles) override { general_->ponValores(controles); }
  ControlesDatos leeDatos() override { return general_->valores(); }
  void preparaAjustes() override { paginaAjustes_->SETUP(); }
  void orientacion(bool normal) override { impresora_.normal(normal); }
  void muestraComando(int comando, bool habilitado) override;
  ui::Control* controlListaPaginas() override { return listaPaginas_.get(); }
  ui::Control* controlFecha() override { return fecha_.get(); }
  void cierra() override { ENDDIALOG(0); }
  void lanzaMenu(const Array& menu, int primero) override;
  void ayuda() override;
  void recuperaFoco() override;
  void CLOSE() override { alCerrar(); }
  void helpKey() override { COMANDO(comandos_impresion::kAyuda); }

 private:
  ImpresoraDialogo impresora_;
  QTabWidget* tc_;
  VCIGENERAL* general_;
  VCIAJUSTES* paginaAjustes_;
  std::unique_ptr<ControlDePagina> listaPaginas_, fecha_;
  JTOOLBAR* toolbar_ = nullptr;
  std::unique_ptr<ui::PrintDevice> dispositivo_;
};
