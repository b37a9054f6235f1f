/*
 * Edits the general parameters on seven tabbed pages over one working set, f_. POSTINIT fills f_
 * from GPARGEN and has the pages show it. On accepting, tomaPaginas gathers the pages back into
 * f_, which is checked and then written to GPARGEN.
 */
#include "admin/windows/VParGen.h"

#include <QTabBar>

#include "core/Globals.h"
#include "core/Mensajes.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/QtWindow.h"

gui::DialogResource vParGen() {
  gui::DialogResource r;
  r.name = "vParGen";
  r.caption = "Parámetros generales";
  r.width = 473;
  r.height = 239;
  r.controls = {{100, gui::ControlKind::Custom, "TC", "", 3, 2, 466, 235}};
  return r;
}

VPARGEN::VPARGEN(QWidget* parent, ui::Window* owner) : JDDW(parent, vParGen(), owner) {
  setObjectName(QStringLiteral("VPARGEN"));
  tc_ = replaceControl(100, new QTabWidget(this));
  tc_->tabBar()->setFont(gui::makeFont("MS Sans Serif", 10, true));
  setWindowTitle(QStringLiteral("Parámetros generales"));
  base_ = new VPARGENBASE(tc_, f_.BASE);
  facturas_ = new VPARGENFACTURAS(tc_, f_.FACTURAS);
  moneda_ = new VPARGENMONEDA(tc_, f_.MONEDA);
  advierte_ = new VPARGENADVIERTE(tc_, f_.ADVIERTE);
  video_ = new VPARGENVIDEO(tc_, f_.VIDEO, this);
  cs_ = new VPARGENCS(tc_, f_.CS);
  otras_ = new VPARGENOTRAS(tc_, f_.OTRAS, this);
  const std::pair<QWidget*, const char*> paginas[] = {
      {base_, "General"},     {facturas_, "Facturas"}, {moneda_, "Moneda"},
      {advierte_, "Advertencias"}, {video_, "Pantalla"}, {cs_, "Copias Seguridad"},
      {otras_, "Otras aplicaciones"}};
  for (const auto& [pagina, rotulo] : paginas) tc_->addTab(pagina, QString::fromUtf8(rotulo));
  tc_->setCurrentWidget(base_);
  // Runs last, since it calls all seven pages. It dereferences GPARGEN, which must therefore exist
  // before the dialog is built.
  POSTINIT();
}

void VPARGEN::POSTINIT() {
  f_.POSTINIT(*GPARGEN, dlvConfDefecto());
  base_->MUESTRA();
  facturas_->MUESTRA();
  moneda_->MUESTRA();
  advierte_->MUESTRA();
  cs_->MUESTRA();
  video_->MUESTRA();
  otras_->MUESTRA();
}

// A page whose edits are to be gathered on accepting needs its call here; both the check and the
// write rely on it.
void VPARGEN::tomaPaginas() {
  base_->TOMA();
  facturas_->TOMA();
  moneda_->TOMA();
  advierte_->TOMA();
  cs_->TOMA();
  video_->TOMA();
}

std::optional<bool> VPARGEN::CONTROLERRORES() {
  tomaPaginas();
  const auto fallo = f_.CONTROLERRORES();
  if (!fallo) return true;
  // The errors reported here belong to fields of the currency page, so that tab is brought forward
  // before its edit is used for the message.
  tc_->setCurrentWidget(moneda_);
  gui::WidgetControl edicion(moneda_->edicion(fallo->campo));
  MUESTRAERRORF(this, fallo->texto, &edicion);
  return false;
}

void VPARGEN::GRABADATOS_() {
  tomaPaginas();
  f_.GRABADATOS_(*GPARGEN, dlvConfDefecto());
  // Set after the write, so an exception there leaves the dialog not accepted.
  aceptado_ = true;
}

bool PARAMETROSGENERALES(ui::Window* owner) {
  VPARGEN dialogo(gui::widgetOf(owner), owner);
  dialogo.SETUP(120, std::nullopt, {}, "");
  dialogo.SHOW();
  return dialogo.ACEPTADO();
}
