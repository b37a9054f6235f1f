// Every dialog the project builds from a resource, opened as the program
// opens it: each visible, enabled control takes the click aimed at its
// centre. Group boxes lay over the controls they frame when their ids came
// later, and took those clicks.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QDialog>
#include <QPushButton>
#include <functional>
#include <memory>

#include "admin/windows/VEInfoAdicional.h"
#include "admin/windows/VEmpresas.h"
#include "admin/windows/VImporta.h"
#include "admin/windows/VNEmpresas.h"
#include "admin/windows/VParGen.h"
#include "admin/windows/VPassword.h"
#include "admin/windows/VPgc.h"
#include "app/ventanas/ControlesAlcanzables.h"
#include "app/ventanas/EntornoVentanas.h"
#include "calculator/windows/VCalcuDw.h"
#include "controls/windows/JLee.h"
#include "controls/windows/KestralSle.h"
#include "controls/windows/PeCalendar.h"
#include "controls/windows/VDesdeHasta.h"
#include "controls/windows/VImagen.h"
#include "controls/windows/VJBuscar.h"
#include "controls/windows/VOrdenar.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/tablas/TablasCore.h"
#include "core/windows/CorePresenter.h"
#include "core/windows/VADVIERTE.h"
#include "filecontrol/windows/VControlFicheros.h"
#include "grid/windows/AltLista.h"
#include "grid/windows/Trad.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/FolderDialog.h"
#include "platform/gui/testing/Modal.h"
#include "platform/os/Path.h"
#include "printing/windows/VCIAjustes.h"
#include "printing/windows/VFonts.h"
#include "printing/windows/VJImpQueImprimir.h"
#include "transfer/windows/VConversionCtas.h"
#include "transfer/windows/VFentorix.h"

namespace {

using gui::testing::SyncModal;

// A window with a date edit, as the calendar's owner.
struct VentanaFecha : QWidget, gui::QtWindow, PropietarioEdicion {
  // Built in the constructor, because the edit is handed this window twice, as a widget and as its
  // PropietarioEdicion.
  KESTRALSLE* edit;
  VentanaFecha() { edit = new KESTRALSLE(this, this); }
  // The override is const but has to return a QWidget that can be changed, and inside it the
  // object is const, hence the cast.
  QWidget* widget() const override { return const_cast<VentanaFecha*>(this); }
  ui::Window* ventana() override { return this; }
};

// The owner of the search bar.
struct DuenoBusqueda : QWidget, PropietarioBusqueda {
  DuenoBusqueda() { resize(420, 260); }
  // Both callbacks are empty: the case only looks at where the bar's controls lie and never runs a
  // search.
  void SIBUSCARABIERTA(bool) override {}
  void BUSCAR(const std::string&) override {}
};

// The cases share one list of covered controls. Each case sets its name and a zero count first,
// then passes its windows through mira, which adds to both.
class ControlesAlcanzables : public testventanas::EntornoVentanas {
 protected:
  // The window as it shows: every control it holds reached by a click.
  void mira(QWidget* ventana) {
    // controlesTapados skips controls that are not visible, so a window still hidden would pass
    // with nothing looked at. Dialogs running modally are already up and are left as they are.
    if (!ventana->isVisible()) gui::testing::showActive(ventana);
    ++vistas_;
    for (const std::string& t : testventanas::controlesTapados(ventana)) tapados_.push_back(caso_ + ": " + t);
  }
  // The dialogs that `abre` runs modally, each looked at and then closed.
  void miraModales(int cuantos, const std::function<void()>& abre) {
    // One copy of the same act for each dialog expected, so `cuantos` must match what `abre`
    // opens.
    std::vector<std::function<void(QDialog*)>> actos(static_cast<std::size_t>(cuantos),
                                                     [this](QDialog* d) { mira(d); });
    // In place before `abre` runs, since a modal call does not return until its dialog has closed,
    // and nothing after it could act on that dialog.
    SyncModal modal(actos);
    abre();
  }

  // The chooser, the print control dialog and, from its page of settings,
  // the records' position editor.
  void informe() {
    // The acts follow the order in which the dialogs open. Each one looks first and only then does
    // what leads to the next. A cast or a search that finds nothing raises no failure here; the
    // case's count of 3 windows is what shows that the chain broke.
    abreInforme({[this](QDialog* d) {
                   mira(d);
                   if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
                 },
                 [this](QDialog* d) {
                   mira(d);
                   if (auto* ajustes = d->findChild<VCIAJUSTES*>()) {
                     ajustes->LVPOSICION()->SELECCIONA(5);
                     // click() emits clicked before it returns, so slots connected directly run
                     // while the print control dialog is still up.
                     ajustes->controles().get<QPushButton>("POSICION")->click();
                   }
                 },
                 [this](QDialog* d) { mira(d); }});
  }

  std::string caso_;
  int vistas_ = 0;
  // Kept from case to case, so that one run reports the covered controls of all the dialogs
  // together.
  std::vector<std::string> tapados_;
};

TEST_F(ControlesAlcanzables, CadaControlDeCadaDialogoRecibeElClicEnSuCentro) {
  // The folder has to exist before the table is created in it. The table gets three fields, the
  // last a memo, and no records.
  const std::string pgc = os::join(producto.producto(), "bin/pgc.dbf");
  os::makeDir(os::parentDir(pgc));
  DBSERVER::DBCREATE(pgc, Array{Array{"CUENTA", "C", 12, 0}, Array{"NOMBRE", "C", 80, 0}, Array{"TEXTO", "M", 10, 0}});

  const struct {
    const char* nombre;
    int ventanas;  // the windows the case looks at
    // Has to pass each window through mira, or add to vistas_ itself.
    std::function<void()> abre;
  } casos[] = {
      // Transfer.
      {"vFentorix", 1, [&] { VFENTORIX v; mira(&v); }},
      {"vConversionCtas", 1, [&] { VCONVERSIONCTAS d(nullptr); d.SETUP(true); mira(&d); }},
      // Core.
      {"VADVIERTE", 1, [&] { VADVIERTE d(nullptr); mira(&d); }},
      {"VMENSESPERA", 1,
       [&] {
         CorePresenter ventanas;
         ui::Presenter* antes = ui::install(&ventanas);
         MENSESPERA(nullptr, "Importando", true, 10);
         // If there is no progress window, or it is not a widget, nothing is counted and the case
         // fails with 0 windows against 1.
         if (auto* w = dynamic_cast<QWidget*>(GMENSESPERA.get())) mira(w);
         FINMENSESPERA();
         // The former presenter goes back before `ventanas` leaves scope; otherwise the installed
         // one would be a destroyed object.
         ui::install(antes);
       }},
      {"NewFolderDialog", 1, [&] { gui::NewFolderDialog d(nullptr); mira(&d); }},
      // Controls.
      {"vJLee", 2,
       [&] {
         // The calls run one after the other: the number is asked only once the text dialog has
         // closed, which makes two windows.
         miraModales(2, [] {
           LEETEXTO(nullptr, "Título", "Texto :", "defecto", 10);
           LEENUMERO(nullptr, "Primer asiento");
         });
       }},
      {"vJMemo", 1, [&] { VJMEMO m(nullptr); m.SETUP("uno\r\ndos"); mira(&m); }},
      {"vjBuscar", 1,
       [&] {
         DuenoBusqueda dueno;
         // A widget inside a hidden parent is not visible either, so the owner is shown before the
         // bar is made.
         gui::testing::showActive(&dueno);
         auto* b = new VJBUSCAR(&dueno, &dueno);
         b->SHOW(false);
         mira(b);
       }},
      {"vImagen", 1, [&] { VIMAGEN v(nullptr, nullptr, producto.enEmpresa("Foto.bmp")); mira(&v); }},
      {"dlgPECalendar", 1,
       [&] {
         // Declared before the calendar, so that it is destroyed after it: the calendar is given
         // this window and its edit.
         VentanaFecha v;
         DLGPECALENDAR d(&v, v.edit);
         d.SETUP(v.edit, Date::fromYmd(2024, 3, 15));
         mira(&d);
       }},
      {"vDesdeHasta", 1, [&] { miraModales(1, [] { LEEDESDEHASTA(nullptr, Date(), Date()); }); }},
      {"vLeeFecha", 1, [&] { VLEEFECHA v(nullptr); v.SETUP(Date::fromYmd(2024, 1, 1)); mira(&v); }},
      {"vOrdenar", 1,
       [&] {
         VORDENAR d;
         d.CABECERAS(Array{Value(Array{Value("Empresa"), Value(30)}), Value(Array{Value("Código"), Value(8)})});
         // Each record carries one value per header, here "A" under "Empresa" and 1 under
         // "Código".
         d.NUEVOREGISTRO(Array{Value("A"), Value(1)});
         d.NUEVOREGISTRO(Array{Value("B"), Value(2)});
         d.SETUP(7);
         mira(&d);
       }},
      // Calculator.
      {"vCalcuDW", 1, [&] { VCALCUDW v; v.SETUP(nullptr); mira(&v); }},
      // Grid.
      {"vALtLista", 1,
       [&] {
         miraModales(1, [] { ALTLISTA(nullptr, Array{Value("Uno"), Value("Dos")}, Value(20), "Elige", false); });
       }},
      {"jDLV (Empresas)", 1,
       [&] {
         // The window takes the table by reference, so the table is declared first and outlives
         // it.
         JSERVER lista(GDIRCOMUN + "Empresas.dbf");
         lista.GOTOP();
         VEMPRESAS v(nullptr, lista);
         PREPARAVEMPRESAS(v);
         mira(&v);
       }},
      {"jDLVsinB (Trad)", 1,
       [&] {
         COLUMNASDLV columnas = COLUMNASEMPRESAS();
         miraModales(1, [&] { TRADEDITA(nullptr, columnas); });
       }},
      // Printing: the chooser, the print control dialog with its pages and
      // the position editor; the fonts dialog.
      {"vJImpQueImprimir, vControlImpresion, vCIPosicion", 3, [&] { informe(); }},
      {"vFonts", 1, [&] { VFONTS d(nullptr); d.SETUP(Array{2, true, false, false}); mira(&d); }},
      // Administration.
      {"vParGen", 1, [&] { miraModales(1, [] { PARAMETROSGENERALES(nullptr); }); }},
      {"vNEmpresas", 1,
       [&] {
         FEMPRESAS lista;
         miraModales(1, [&] { PIDENUEVAEMPRESA(nullptr, lista, ""); });
       }},
      {"vImporta", 1, [&] { miraModales(1, [] { IMPORTACONFIGURACION(nullptr, "tipos de IVA", 8, "S"); }); }},
      {"vPassword", 1, [&] { miraModales(1, [] { PIDEPASSWORD(nullptr, "clave"); }); }},
      {"vCambiaPassword", 1, [&] { miraModales(1, [] { CAMBIAPASSWORD(nullptr); }); }},
      {"vPGC", 1, [&] { miraModales(1, [] { AYUDAPGC(nullptr, "4300"); }); }},
      {"vEInfoAdicional", 1,
       [&] {
         // The page is a plain child widget, so a host of its size is shown around it.
         // controlesTapados goes through direct children only: given the host, it would test the
         // page as a single control, so it is given the page.
         QWidget anfitrion;
         auto* pagina = new VEINFOADICIONAL(&anfitrion);
         anfitrion.resize(pagina->size());
         pagina->SETUP("E", 3);
         gui::testing::showActive(&anfitrion);
         // Counted by hand, because this case does not go through mira.
         ++vistas_;
         std::vector<std::string> t;
         testventanas::controlesTapados(pagina, t);
         for (const std::string& s : t) tapados_.push_back(caso_ + ": " + s);
       }},
      // File control.
      {"vControlFicheros", 1, [&] { miraModales(1, [] { pideOpcionesControl(nullptr); }); }},
  };
  for (const auto& c : casos) {
    caso_ = c.nombre;
    vistas_ = 0;
    c.abre();
    // A dialog that never opened would add no covered control and pass unnoticed; the count
    // catches it. With vJLee, a second dialog that fails to open leaves 1 against 2. The remaining
    // cases still run after a failure.
    EXPECT_EQ(vistas_, c.ventanas) << c.nombre << ": the windows it opens";
  }
  // A failure lists each entry as the case, the parent, the control, "bajo" and the widget the
  // click reached instead.
  EXPECT_THAT(tapados_, ::testing::IsEmpty());
}

}  // namespace
