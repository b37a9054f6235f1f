/*
 * Gives the print control logic its window: tabs, toolbar, keys and output device. A command from
 * toolbar or keyboard enters through MENUCOMMAND and goes to COMANDO in LOGICACONTROLIMPRESION,
 * which reaches back to the widgets through the overridden hooks. The Datos page and dispositivo
 * share one printer object, impresora_, so what the user picks on the page decides which device a
 * job gets.
 */
#include "printing/windows/VControlImpresion.h"

#include "controls/Ayuda.h"
#include "controls/windows/Jddw.h"
#include "platform/gui/PrintDevices.h"
#include "platform/gui/QtWindow.h"
#include "printing/SalidaPdf.h"

using namespace comandos_impresion;

gui::DialogResource vControlImpresion() {
  gui::DialogResource r;
  r.name = "vControlImpresion";
  r.caption = "Control de impresión";
  r.width = 398;
  r.height = 219;
  r.controls = {{100, gui::ControlKind::Custom, "TC", "", 3, 4, 392, 213}};
  return r;
}

namespace {

// The table "LanzaUnaAyuda" (help; the calculator's Alt+1 does nothing
// here) and the access keys of the toolbar's captions.
std::vector<gui::Accelerator> teclasControlImpresion() {
  // Only captions with an ampersand get a key here; the totals and Guardar commands are added
  // without one.
  std::vector<gui::Accelerator> t = LanzaUnaAyuda();
  t.push_back({QKeySequence(Qt::ALT | Qt::Key_T), kTerminar});
  t.push_back({QKeySequence(Qt::ALT | Qt::Key_I), kImprimir});
  t.push_back({QKeySequence(Qt::ALT | Qt::Key_V), kVer});
  t.push_back({QKeySequence(Qt::ALT | Qt::Key_D), kDatos});
  return t;
}

}  // namespace

void ControlDePagina::SETFOCUS() {
  // Both are QPointers and turn null when Qt destroys the widget, so the page switch is then
  // skipped.
  if (paginas_ && pagina_) paginas_->setCurrentWidget(pagina_);
  control_.SETFOCUS();
}

VCONTROLIMPRESION::VCONTROLIMPRESION(ui::Window* owner)
    : gui::DATADIALOG(gui::widgetOf(owner), vControlImpresion(), {}, owner) {
  setObjectName(QStringLiteral("VCONTROLIMPRESION"));
  // The tab widget must exist before the pages, which take it as parent, and the pages before the
  // ControlDePagina objects that refer to them.
  tc_ = replaceControl(100, new QTabWidget(this));
  general_ = new VCIGENERAL(tc_, impresora_);
  paginaAjustes_ = new VCIAJUSTES(tc_, ajustes(), this);
  tc_->addTab(general_, QStringLiteral("Datos"));
  tc_->addTab(paginaAjustes_, QStringLiteral("Ajustes"));
  tc_->setCurrentIndex(0);
  listaPaginas_ = std::make_unique<ControlDePagina>(tc_, general_, general_->QUEPAGINAS());
  fecha_ = std::make_unique<ControlDePagina>(tc_, general_, general_->FECHA());
  setWindowTitle(QStringLiteral("Control de impresión"));
}

void VCONTROLIMPRESION::SETUP(MotorImpresion& motor, const std::string& tituloGeneral,
                              const std::string& tituloTrabajo, bool totales, bool datos,
                              const Array& menuExportar) {
  if (!toolbar_) {
    toolbar_ = new JTOOLBAR(this, this);
    toolbar_->NUEVOSEPARADOR();
    toolbar_->NUEVO(52, kTerminar, "&Terminar", "Terminar sin imprimir", true);
    toolbar_->NUEVO(12, kImprimir, "&Imprimir", "", true);
    toolbar_->NUEVO(16, kVer, "&Ver", "Visualiza en pantalla lo que se va a imprimir", true);
    toolbar_->NUEVO(32, kDatos, "&Datos", "Permite modificar las columnas de datos a imprimir", true);
    toolbar_->NUEVO(41, kImpTotales, "Imp. Totales", "Imprime los importes totales", false);
    toolbar_->NUEVO(21, kVerTotales, "Ver Totales", "Muestra los importes totales", true);
    toolbar_->NUEVO(125, kGuardar, "Guardar",
                    "Covierte los datos a imprimir en un formato utilizable por otros programas", true);
    setToolbar(toolbar_);
  }
  // The toolbar is built before this call because muestraComando drops a request while toolbar_ is
  // null. The printer's name and orientation are shown after it, since the logic can change the
  // orientation through orientacion().
  LOGICACONTROLIMPRESION::SETUP(motor, tituloGeneral, tituloTrabajo, totales, datos, menuExportar);
  general_->PONNOMBREIMPRESORA();
  general_->PONORIENTACION();
  setCloseBox(false);
  setAccelerators(teclasControlImpresion());
}

void VCONTROLIMPRESION::muestraComando(int comando, bool habilitado) {
  if (toolbar_) toolbar_->habilita(comando, habilitado);
}

void VCONTROLIMPRESION::lanzaMenu(const Array& menu, int primero) {
  ::LANZAMENU(this, menu, static_cast<std::uint16_t>(primero));
}

void VCONTROLIMPRESION::ayuda() { LANZAAYUDA(this, kTemaAyudaImpresion); }

void VCONTROLIMPRESION::recuperaFoco() {
  // The window, not a control: the focus stays where a message put it.
  activateWindow();
}

// Each call replaces dispositivo_ and destroys the device before it, so a pointer from an earlier
// call must no longer be used.
ui::PrintDevice* VCONTROLIMPRESION::dispositivo() {
  if (impresora_.ficheroPdf() || impresora_.nombre().empty()) {
    // 1 is portrait and 2 landscape. The number is copied into the lambda, so changing the radio
    // buttons later does not affect a PDF device made from it.
    const int orientacion = impresora_.normal() ? 1 : 2;
    dispositivo_ = std::make_unique<SALIDAPDF>(this, [orientacion](const std::string& fichero) {
      return std::unique_ptr<ui::PrintDevice>(std::make_unique<gui::PdfPrintDevice>(fichero, orientacion));
    });
  } else {
    dispositivo_ = std::make_unique<gui::PrinterPrintDevice>(impresora_.printer());
  }
  return dispositivo_.get();
}
