// Real clicks through the window system on a control inside a group box of
// each dialog where a group box with a later id lay on top and took the
// click. Runs on an X display (CTest gives it a virtual one); elsewhere it
// is skipped.

#include <gtest/gtest.h>

#include <QAbstractButton>
#include <QCheckBox>
#include <QDateTime>
#include <QDialog>
#include <QDialogButtonBox>
#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QFontMetrics>
#include <QGuiApplication>
#include <QHeaderView>
#include <QLineEdit>
#include <QListView>
#include <QMessageBox>
#include <QPushButton>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTabBar>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QTreeView>
#include <QTreeWidget>
#include <QPointer>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/EmpresaNueva.h"
#include "admin/windows/TrabajosVEmpresas.h"
#include "admin/windows/VEmpresas.h"
#include "admin/windows/VImporta.h"
#include "admin/windows/VNEmpresas.h"
#include "admin/windows/VParGen.h"
#include "admin/windows/VParGenPaginas.h"
#include "app/ventanas/EntornoVentanas.h"
#include "controls/windows/KestralSle.h"
#include "controls/windows/VDesdeHasta.h"
#include "core/Globals.h"
#include "core/windows/CorePresenter.h"
#include "core/Parametros.h"
#include "core/TrabajoEnEmpresa.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/windows/VControlFicheros.h"
#include "grid/windows/JGride.h"
#include "platform/gui/Fonts.h"
#include "platform/gui/Snapshot.h"
#include "platform/gui/testing/SettingsAside.h"
#include "platform/runtime/Text.h"
#include "printing/windows/VCIAjustes.h"
#include "printing/windows/VCIPosicion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VFonts.h"
#include "printing/windows/VJImpQueImprimir.h"
#include "support/TempDir.h"

#include "ClicsReales.h"
#include "VentanasInforme.h"
#include "x11/ManoX.h"

namespace {

// Counts the mouse buttons released over a widget: the sign that a click
// sent through the window system got there, where the focus was already.
class ClicRecibido : public QObject {
 public:
  explicit ClicRecibido(QWidget* w) : w_(w) { w->installEventFilter(this); }
  ~ClicRecibido() override {
    if (w_) w_->removeEventFilter(this);
  }
  bool llego() const { return clics_ > 0; }

 protected:
  bool eventFilter(QObject* o, QEvent* e) override {
    if (o == w_ && e->type() == QEvent::MouseButtonRelease) ++clics_;
    return false;
  }

 private:
  QPointer<QWidget> w_;
  int clics_ = 0;
};

}  // namespace

namespace {

TEST_F(ClicsReales, UnControlDentroDeUnMarcoRecibeElClic) {
  int clics = 0;
  // The configuration import: "Otra empresa" (its chooser is cancelled).
  {
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* boton = d->findChild<QPushButton*>(QStringLiteral("EMPRESA"));
      ASSERT_NE(boton, nullptr);
      EXPECT_TRUE(pulsa(boton)) << "Otra empresa";
      ++clics;
    }});
    IMPORTACONFIGURACION(nullptr, "tipos de IVA", 8, "S");
  }
  // The file control's options: a table's check box.
  {
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* caja = d->findChild<QCheckBox*>(QStringLiteral("CUENTAS"));
      ASSERT_NE(caja, nullptr);
      const bool antes = caja->isChecked();
      // A check box takes clicks on its box and its text, not on the blank
      // rest of its width.
      QStyleOptionButton opcion;
      opcion.initFrom(caja);
      opcion.text = caja->text();
      const QRect sensible = caja->style()->subElementRect(QStyle::SE_CheckBoxClickRect, &opcion, caja);
      EXPECT_TRUE(clic(caja, [&] { return caja->isChecked() != antes; }, sensible.center())) << "Cuentas";
      ++clics;
    }});
    pideOpcionesControl(nullptr);
  }
  // The column chooser's "Suma", then, from the print control dialog's
  // settings, the position editor's "Fila".
  abreInforme({[&](QDialog* d) {
                 auto* boton = d->findChild<QPushButton*>(QStringLiteral("SUMA"));
                 ASSERT_NE(boton, nullptr);
                 EXPECT_TRUE(pulsa(boton)) << "Suma";
                 ++clics;
                 if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
               },
               [&](QDialog* d) {
                 if (auto* ajustes = d->findChild<VCIAJUSTES*>()) {
                   ajustes->LVPOSICION()->SELECCIONA(5);
                   ajustes->controles().get<QPushButton>("POSICION")->click();
                 }
               },
               [&](QDialog* d) {
                 auto* editor = dynamic_cast<VCIPOSICION*>(d);
                 ASSERT_NE(editor, nullptr);
                 editor->MARGEN()->setFocus();
                 EXPECT_TRUE(clic(editor->FILA(), [&] { return editor->focusWidget() == editor->FILA(); })) << "Fila";
                 ++clics;
               }});
  EXPECT_EQ(clics, 4);
}

// A VAT day clicked and typed as "-7" by hand keeps 7: the minus sign is
// refused rather than left to block the digits after it.
TEST_F(ClicsReales, UnDiaTecleadoConSignoMenosSeQuedaEnSusCifras) {
  VPARGEN d(nullptr);
  d.SETUP(120);
  gui::testing::showActive(&d);
  d.TC()->setCurrentWidget(d.paginaFacturas());
  KESTRALSLE* dia = d.paginaFacturas()->ODCIVA(1);
  ASSERT_NE(dia, nullptr);
  d.paginaFacturas()->ODCIVA(2)->setFocus();
  ASSERT_TRUE(clic(dia, [&] { return d.focusWidget() == dia; })) << "el clic no llega al día del IVA";
  dia->selectAll();
  ASSERT_TRUE(manox::tecleaEn(dia, "-7"));
  EXPECT_TRUE(QTest::qWaitFor([&] { return AllTrim(dia->TEXTVALUE()) == "7"; }, 3000))
      << "queda \"" << dia->TEXTVALUE() << "\"";
}

// The font chooser by hand: "+" takes the next font, then its own
// toolbar's "Aceptar" gives the answer and closes it.
TEST_F(ClicsReales, ElegirLetraConElRatonDaLaRespuesta) {
  bool aceptado = false;
  {
    gui::testing::SyncModal modal({[&](QDialog* w) {
      auto* d = static_cast<VFONTS*>(w);
      auto* mas = qobject_cast<QPushButton*>(d->control("MASFONT"));
      ASSERT_NE(mas, nullptr);
      EXPECT_TRUE(clic(mas, [d] { return d->NFUENTE() == 2; })) << "+";
      QToolButton* aceptar = nullptr;
      for (QToolButton* b : d->findChildren<QToolButton*>())
        if (b->text().remove('&') == QStringLiteral("Aceptar")) aceptar = b;
      ASSERT_NE(aceptar, nullptr);
      aceptado = clic(aceptar, [d] { return !d->isVisible(); });
      if (d->isVisible()) d->reject();
    }});
    VFONTS d(nullptr);
    d.SETUP(Array{1, true, false, false});
    d.SHOW();
  }
  EXPECT_TRUE(aceptado) << "Aceptar";
  ASSERT_EQ(GRESPUESTA.size(), 4u);
  EXPECT_EQ(GRESPUESTA.at(1).toNumber(), 2);
  EXPECT_TRUE(GRESPUESTA.at(2).toLogic());
}

// A report run with its windows as informe runs it: while "Indica que
// columnas imprimir" and then "Control de impresión" are up, the screen
// shows no other window of the program (no empty window of the tool's own
// behind them).
TEST_F(ClicsReales, UnInformeConVentanasNoMuestraUnaVentanaVaciaDetras) {
  std::vector<std::string> dialogos;
  const auto soloEl = [&dialogos](QDialog* d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    const std::vector<unsigned long> suya{static_cast<unsigned long>(d->winId())};
    std::vector<unsigned long> vistas;
    EXPECT_TRUE(QTest::qWaitFor([&] { return (vistas = manox::ventanasVisibles()) == suya; }, 3000))
        << d->windowTitle().toStdString() << ": " << vistas.size() << " ventanas a la vista";
    dialogos.push_back(d->windowTitle().toStdString());
  };
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme({[&](QDialog* d) {
                   soloEl(d);
                   if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
                 },
                 soloEl});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(dialogos, (std::vector<std::string>{"Indica que columnas imprimir", "Lista"}));
}

// The font chooser opened by hand on the "Texto" row (Times Roman 8) starts
// on that face and size, not on the desktop's own font; the size clicked in
// it then shows in the row, spelt as the other rows spell it, by the face
// the row had (not by the installed family that stands for it).
TEST_F(ClicsReales, ElegirLetraDeUnaFilaEmpiezaEnSuLetra) {
  const QString times = QFontInfo(gui::makeFont("Times", 8)).family();
  QString cara;
  int puntos = 0;
  std::string fila;
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme(
        {[](QDialog* d) {
           if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
         },
         [&](QDialog* d) {
           auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
           ASSERT_NE(control, nullptr);
           EXPECT_TRUE(abreLetraDeFila(control, 3)) << "la fila Texto";
           fila = control->OAJUSTES()->LVTIPOLETRA()->topLevelItem(2)->text(1).toStdString();
         },
         [&](QDialog* d) {
           auto* letra = qobject_cast<QFontDialog*>(d);
           ASSERT_NE(letra, nullptr);
           ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
           cara = letra->currentFont().family();
           puntos = letra->currentFont().pointSize();
           EXPECT_TRUE(clicEnTamano(letra, 12)) << "12";
           auto* botones = letra->findChild<QDialogButtonBox*>();
           ASSERT_NE(botones, nullptr);
           EXPECT_TRUE(clic(botones->button(QDialogButtonBox::Ok), [letra] { return !letra->isVisible(); }))
               << "Aceptar";
         }});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(cara, times);
  EXPECT_EQ(puntos, 8);
  EXPECT_EQ(fila, "Times Roman 12 pts");
}

// The chooser opened on "Título Trabajo" (Times Roman 18, bold, not
// italic) showed "Bold Italic", the first style of the family, as it did
// not find the bold style by the Spanish word for it, and "Aceptar" made
// the row italic. It opens on the row's weight and slant, and a new size
// alone gives them back with the row's face.
TEST_F(ClicsReales, ElegirLetraDeUnaFilaEnNegritaLaDejaEnNegrita) {
  bool negrita = false, cursiva = true;
  std::vector<std::string> fila;
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme(
        {[](QDialog* d) {
           if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
         },
         [&](QDialog* d) {
           auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
           ASSERT_NE(control, nullptr);
           EXPECT_TRUE(abreLetraDeFila(control, 2)) << "la fila Título Trabajo";
           const QTreeWidgetItem* f = control->OAJUSTES()->LVTIPOLETRA()->topLevelItem(1);
           for (int c = 1; c <= 3; ++c) fila.push_back(f->text(c).toStdString());
           EXPECT_TRUE(gui::renderToPng(control, gui::snapshotPath("clics-letra-titulo-trabajo")));
         },
         [&](QDialog* d) {
           auto* letra = qobject_cast<QFontDialog*>(d);
           ASSERT_NE(letra, nullptr);
           ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
           negrita = letra->currentFont().bold();
           cursiva = letra->currentFont().italic();
           EXPECT_TRUE(gui::renderToPng(letra, gui::snapshotPath("clics-letra-negrita")));
           EXPECT_TRUE(clicEnTamano(letra, 20)) << "20";
           auto* botones = letra->findChild<QDialogButtonBox*>();
           ASSERT_NE(botones, nullptr);
           EXPECT_TRUE(clic(botones->button(QDialogButtonBox::Ok), [letra] { return !letra->isVisible(); }))
               << "Aceptar";
         }});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_TRUE(negrita);
  EXPECT_FALSE(cursiva);
  EXPECT_EQ(fila, (std::vector<std::string>{"Times Roman 20 pts", "SI", "NO"}));
}

// The file dialog of an export speaks Spanish also on a machine whose
// locale is C (CTest runs it so): a folder's type, a file's type, the date
// of a change and the column headings, each heading whole. A name typed by
// hand then gives the file.
TEST_F(ClicsReales, ElDialogoDeFicherosHablaEspanolEnUnaMaquinaEnC) {
  testsupport::TempDir dir, ajustes;
  const gui::testing::SettingsAside aparte(ajustes.path());
  ASSERT_TRUE(QDir().mkdir(QString::fromStdString(dir.file("Datos"))));
  QFile fichero(QString::fromStdString(dir.write("Cuentas.dbf", std::string(40, '\0'))));
  ASSERT_TRUE(fichero.open(QIODevice::ReadWrite));
  ASSERT_TRUE(fichero.setFileTime(QDateTime(QDate(2024, 12, 16), QTime(10, 30)), QFileDevice::FileModificationTime));
  fichero.close();

  std::string carpeta, tipoDbf, fecha, cabecera;
  bool cabeceraEntera = false;
  gui::testing::SyncModal modal({[&](QDialog* d) {
    auto* ficheros = qobject_cast<QFileDialog*>(d);
    ASSERT_NE(ficheros, nullptr);
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QTreeView* vista = vistaEnDetalle(d);
    ASSERT_NE(vista, nullptr) << "Detalle";
    QAbstractItemModel* m = vista->model();
    const auto texto = [&](const char* nombre, int columna) {
      const QModelIndex i =
          m->match(m->index(0, 0, vista->rootIndex()), Qt::DisplayRole, QString(nombre), 1, Qt::MatchExactly).value(0);
      return i.isValid() ? m->index(i.row(), columna, i.parent()).data().toString().toStdString() : std::string();
    };
    QHeaderView* cabeceras = vista->header();
    const auto entera = [&] {
      return cabeceras->sectionSize(3) >= cabeceras->sectionSizeHint(3) &&
             cabeceras->sectionViewportPosition(3) + cabeceras->sectionSize(3) <= vista->viewport()->width();
    };
    // The types come from a reader of the folder that runs beside the
    // window, and the dialog widens to its columns a moment later, through
    // the window system: slow on a busy machine.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return !texto("Datos", 2).empty() && !texto("Cuentas.dbf", 2).empty() && entera(); }, 20000));
    carpeta = texto("Datos", 2);
    tipoDbf = texto("Cuentas.dbf", 2);
    fecha = texto("Cuentas.dbf", 3);
    cabecera = m->headerData(3, Qt::Horizontal).toString().toStdString();
    cabeceraEntera = entera();
    auto* nombre = d->findChild<QLineEdit*>(QStringLiteral("fileNameEdit"));
    ASSERT_NE(nombre, nullptr);
    // The click puts the cursor in the proposed name, which it unselects.
    ASSERT_TRUE(clic(nombre, [nombre] { return nombre->hasFocus() && !nombre->hasSelectedText(); })) << "Nombre";
    nombre->selectAll();
    EXPECT_TRUE(manox::tecleaEn(nombre, "Balance\n"));
    EXPECT_TRUE(QTest::qWaitFor([d] { return !d->isVisible(); }, 5000));
  }});
  CorePresenter presentador;
  ui::FileRequest pide;
  pide.caption = "Nombre del fichero";
  pide.folder = dir.path();
  pide.proposedName = "Listado";
  pide.filters = {{"*.dbf", "Fichero de datos"}};
  pide.save = true;
  const std::optional<std::string> elegido = presentador.chooseFile(pide);
  EXPECT_EQ(carpeta, "Carpeta");
  EXPECT_EQ(tipoDbf, "documento Xbase");
  EXPECT_EQ(fecha, "16/12/24 10:30");
  EXPECT_EQ(cabecera, "Última modificación");
  EXPECT_TRUE(cabeceraEntera) << "la cabecera de la fecha cortada";
  EXPECT_EQ(elegido, dir.file("Balance"));
}

// A file's type in the file dialog of an export, "documento Xbase", showed
// cut to "docu...base": its column was only as wide as its heading. It
// shows whole once the folder's rows are in, and every heading stays in
// view; "Cancelar" clicked then gives no file.
TEST_F(ClicsReales, ElTipoDeUnFicheroSeVeEnteroEnElDialogoDeFicheros) {
  testsupport::TempDir dir, ajustes;
  const gui::testing::SettingsAside aparte(ajustes.path());
  dir.write("Cuentas.dbf", std::string(40, '\0'));

  std::string tipo;
  int ancho = 0, necesario = 0;
  bool cabecerasALaVista = false;
  gui::testing::SyncModal modal({[&](QDialog* d) {
    ASSERT_TRUE(QTest::qWaitForWindowExposed(d));
    QTreeView* vista = vistaEnDetalle(d);
    ASSERT_NE(vista, nullptr) << "Detalle";
    QAbstractItemModel* m = vista->model();
    QHeaderView* cabeceras = vista->header();
    // What the view draws in the cell: the text between the margins the
    // style leaves each side, cut short when it does not fit.
    const int margenes = 2 * (vista->style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, vista) + 1);
    const auto alaVista = [&] {
      bool todas = true;
      for (int c = 0; c < cabeceras->count(); ++c)
        if (!cabeceras->isSectionHidden(c))
          todas = todas && cabeceras->sectionViewportPosition(c) >= 0 &&
                  cabeceras->sectionViewportPosition(c) + cabeceras->sectionSize(c) <= vista->viewport()->width();
      return todas;
    };
    const auto mide = [&] {
      const QModelIndex i = m->match(m->index(0, 0, vista->rootIndex()), Qt::DisplayRole,
                                     QStringLiteral("Cuentas.dbf"), 1, Qt::MatchExactly)
                                .value(0);
      tipo = i.isValid() ? m->index(i.row(), 2, i.parent()).data().toString().toStdString() : std::string();
      necesario = QFontMetrics(vista->font()).horizontalAdvance(QString::fromStdString(tipo)) + margenes;
      ancho = cabeceras->sectionSize(2);
      cabecerasALaVista = alaVista();
      return !tipo.empty() && ancho >= necesario && cabecerasALaVista;
    };
    // The widths are looked at below, after the wait, fitting or not: the
    // dialog widens through the window system, slow on a busy machine.
    (void)QTest::qWaitFor(mide, 20000);
    mide();
    auto* botones = d->findChild<QDialogButtonBox*>();
    ASSERT_NE(botones, nullptr);
    QPushButton* cancelar = botones->button(QDialogButtonBox::Cancel);
    ASSERT_NE(cancelar, nullptr);
    EXPECT_TRUE(clic(cancelar, [d] { return !d->isVisible(); })) << "Cancelar";
    if (d->isVisible()) d->reject();
  }});
  CorePresenter presentador;
  ui::FileRequest pide;
  pide.caption = "Nombre del fichero";
  pide.folder = dir.path();
  pide.proposedName = "Listado";
  pide.filters = {{"*.dbf", "Fichero de datos"}};
  pide.save = true;
  const std::optional<std::string> elegido = presentador.chooseFile(pide);
  EXPECT_EQ(tipo, "documento Xbase");
  EXPECT_GE(ancho, necesario) << "el tipo se ve cortado";
  EXPECT_TRUE(cabecerasALaVista) << "una cabecera queda tras el borde de la vista";
  EXPECT_EQ(elegido, std::nullopt);
}

// "Nueva empresa" by hand: a click in the middle of the empty name, which
// has the focus from the start, and "Siete" typed. The caret stayed among
// the blanks that fill the edit, and the company was listed as 49 blanks
// and "Siete"; the name starts at the click now.
TEST_F(ClicsReales, UnNombreTecleadoTrasUnClicEnMedioEmpiezaEnSuPrincipio) {
  Array r;
  {
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VNEMPRESAS*>(d);
      UMSLE* nombre = v->edicionNombre();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == nombre; }, 5000));
      ClicRecibido recibido(nombre);
      ASSERT_TRUE(clic(nombre, [&] { return recibido.llego(); })) << "el clic no llega al nombre";
      ASSERT_TRUE(manox::tecleaEn(nombre, "Siete"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return AllTrim(nombre->TEXTVALUE()) == "Siete"; }, 3000));
      // Enter to the number, Enter there accepts.
      ASSERT_TRUE(manox::tecleaEn(nombre, "\n\n"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return !v->isVisible(); }, 3000)) << "no se acepta";
      if (v->isVisible()) v->reject();
    }});
    FEMPRESAS lista;
    r = PIDENUEVAEMPRESA(nullptr, lista, "");
  }
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(RTrim(r[1].asText()), "Siete");
  const auto numero = static_cast<std::uint16_t>(r[0].asNumber());
  {
    FEMPRESAS lista;
    ASSERT_TRUE(CREANUEVAEMPRESA(nullptr, 0, r[1].asText(), false, false, lista, true, numero, Date{}));
  }
  FEMPRESAS lista;
  std::string listado = "(no está)";
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (lista.NUMERO() == numero) listado = RTrim(lista.NOMBRE());
  EXPECT_EQ(listado, "Siete");
  TrabajoEnEmpresa empresa(numero);
  GPARAMETROS->LEER();
  EXPECT_EQ(RTrim(GPARAMETROS->IDNOMBRE()), "Siete");
}

// The company manager over company 1, "Nueva" clicked twice and a name
// typed each time: the list showed companies 2 and 3 above blank rows,
// company 1 out of view until "Inicio". A list that fits in its window
// shows from its first row, the new company current.
TEST_F(ClicsReales, LaListaDeEmpresasQueCabeSeVeDesdeLaPrimera) {
  FEMPRESAS lista;
  lista.GOTOP();
  VEMPRESAS ventana(nullptr, lista);
  TRABAJOSVEMPRESAS trabajos(ventana, lista);
  ventana.ponTrabajos(&trabajos);
  PREPARAVEMPRESAS(ventana);
  ventana.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&ventana));
  QToolButton* nueva = herramienta(&ventana, "Nueva");
  ASSERT_NE(nueva, nullptr);
  const ModeloGrid& grid = ventana.DLV()->modelo();
  for (const char* nombre : {"Dos", "Tres"}) {
    SCOPED_TRACE(nombre);
    bool aceptada = false;
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VNEMPRESAS*>(d);
      UMSLE* edicion = v->edicionNombre();
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == edicion; }, 5000));
      ASSERT_TRUE(manox::tecleaEn(edicion, std::string(nombre) + "\n\n"));
      aceptada = QTest::qWaitFor([&] { return !v->isVisible(); }, 3000);
      if (v->isVisible()) v->reject();
    }});
    const long antes = lista.RECCOUNT();
    ASSERT_TRUE(clic(nueva, [&] { return lista.RECCOUNT() > antes && nueva->isEnabled(); }));
    EXPECT_TRUE(aceptada);
  }
  QApplication::processEvents();
  gui::renderToPng(&ventana, gui::snapshotPath("empresas-tras-dos-nuevas"));
  ASSERT_EQ(lista.RECCOUNT(), 3);
  EXPECT_GE(grid.ROWCOUNT, 3);
  std::vector<std::string> vistas;
  for (int f = 1; f <= grid.FILASBUFFER; ++f) vistas.push_back(RTrim(grid.BUFFERVALOR(f, 2).toText()));
  EXPECT_EQ(vistas, (std::vector<std::string>{"Empresa 1", "Dos", "Tres"}));
  EXPECT_EQ(grid.FILAACTUAL, 3);
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  ventana.ponTrabajos(nullptr);
}

// Tab out of the number accepted the dialog: "No se ha indicado el nombre
// de la empresa" came up before the user reached the name, and took the
// keys typed next. Tab now only takes the focus to the name.
TEST_F(ClicsReales, TabFueraDelNumeroLlevaAlNombreSinAvisos) {
  Array r;
  {
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VNEMPRESAS*>(d);
      UMSLE* numero = v->edicionNumero();
      UMSLE* nombre = v->edicionNombre();
      ASSERT_TRUE(clic(numero, [&] { return QApplication::focusWidget() == numero; })) << "el clic no llega al número";
      ASSERT_TRUE(manox::tecleaEn(numero, "\t"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == nombre; }, 3000));
      EXPECT_TRUE(v->isVisible());
      ASSERT_TRUE(manox::tecleaEn(nombre, "Siete"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return RTrim(nombre->TEXTVALUE()) == "Siete"; }, 3000))
          << "queda \"" << nombre->TEXTVALUE() << "\"";
      EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
      ASSERT_TRUE(manox::tecleaEn(nombre, "\n\n"));
      EXPECT_TRUE(QTest::qWaitFor([&] { return !v->isVisible(); }, 3000)) << "no se acepta";
      if (v->isVisible()) v->reject();
    }});
    FEMPRESAS lista;
    r = PIDENUEVAEMPRESA(nullptr, lista, "");
  }
  EXPECT_TRUE(pantalla.texts(ui::MessageKind::Error).empty());
  ASSERT_EQ(r.size(), 2u);
  EXPECT_EQ(RTrim(r[1].asText()), "Siete");
}

// 31/02/2024 typed as the first date of a range and "Aceptar" clicked: the
// date went back to the one the dialog opened with and the range was
// accepted. It is refused as no date, with the focus back on the edit.
TEST_F(ClicsReales, UnaFechaImposibleSeRechazaComoFechaNula) {
  const bool siglo = DToC(Date::fromYmd(2024, 2, 10)).size() == 10;
  const std::string tecleado = siglo ? "31022024" : "310224";
  const QString escrito = siglo ? QStringLiteral("31/02/2024") : QStringLiteral("31/02/24");
  Array r;
  bool abierto = false;
  QWidget *foco = nullptr, *desde = nullptr;
  {
    gui::testing::SyncModal modal({[&](QDialog* d) {
      auto* v = static_cast<VDESDEHASTA*>(d);
      UMSLE* e = v->edicionDesde();
      desde = e;
      // The first edit has the focus with its whole text selected.
      ASSERT_TRUE(QTest::qWaitFor([&] { return QApplication::focusWidget() == e && e->selectedText() == e->text(); },
                                  5000));
      ASSERT_TRUE(manox::tecleaEn(e, tecleado));
      ASSERT_TRUE(QTest::qWaitFor([&] { return e->text() == escrito; }, 3000)) << e->text().toStdString();
      QToolButton* aceptar = herramienta(v, "Aceptar");
      ASSERT_NE(aceptar, nullptr);
      EXPECT_TRUE(clic(aceptar, [&] { return !pantalla.texts(ui::MessageKind::Error).empty() || !v->isVisible(); }));
      abierto = v->isVisible();
      foco = QApplication::focusWidget();
      if (QToolButton* cancelar = herramienta(v, "Cancelar"); cancelar && v->isVisible())
        clic(cancelar, [&] { return !v->isVisible(); });
      if (v->isVisible()) v->reject();
    }});
    r = LEEDESDEHASTA(nullptr, Date::fromYmd(2024, 2, 10), Date::fromYmd(2024, 2, 29));
  }
  EXPECT_TRUE(abierto);
  EXPECT_EQ(foco, desde);
  EXPECT_EQ(pantalla.texts(ui::MessageKind::Error), std::vector<std::string>{"No se puede poner una fecha nula"});
  EXPECT_TRUE(r.empty());
}

// "Con fecha" typed by hand as 31/02 printed "/ /" where the date goes.
// "Imprimir", clicked while "Ajustes" shows, is refused as the date
// dialogs refuse such a date: the box says so, the "Datos" page comes back
// with the date as typed and selected, and nothing is printed.
TEST_F(ClicsReales, ConFechaNoImprimeUnaFechaImposible) {
  const bool siglo = DToC(Date::fromYmd(2024, 2, 10)).size() == 10;
  const std::string tecleado = siglo ? "31022024" : "310224";
  const QString escrito = siglo ? QStringLiteral("31/02/2024") : QStringLiteral("31/02/24");
  const auto caja = std::make_shared<std::string>();
  int pagina = -1;
  bool enLaFecha = false, seleccionada = false;
  QString queda;
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme({[](QDialog* d) {
                   if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
                 },
                 [&](QDialog* d) {
                   auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
                   ASSERT_NE(control, nullptr);
                   KESTRALSLE* fecha = control->OGENERAL()->FECHA();
                   ASSERT_TRUE(clic(fecha, [&] { return QApplication::focusWidget() == fecha; })) << "la fecha";
                   // The date edit selects its text as it takes the focus.
                   if (!QTest::qWaitFor([&] { return fecha->selectedText() == fecha->text(); }, 2000))
                     fecha->selectAll();
                   ASSERT_TRUE(manox::tecleaEn(fecha, tecleado));
                   ASSERT_TRUE(QTest::qWaitFor([&] { return fecha->text() == escrito; }, 3000))
                       << fecha->text().toStdString();
                   QTabBar* pestanas = control->TC()->tabBar();
                   ASSERT_TRUE(clic(pestanas, [control] { return control->TC()->currentIndex() == 1; },
                                    pestanas->tabRect(1).center()))
                       << "Ajustes";
                   QToolButton* imprimir = herramienta(control, "Imprimir");
                   ASSERT_NE(imprimir, nullptr);
                   // The box runs a loop of its own; printing would ask for
                   // the PDF's name instead, and that dialog is cancelled.
                   enLaCaja([caja](QMessageBox* aviso) {
                     *caja = aviso->text().toStdString();
                     if (!pulsa(aviso->button(QMessageBox::Ok))) aviso->reject();
                   });
                   EXPECT_TRUE(clic(imprimir, [&] { return !caja->empty() && QApplication::focusWidget() == fecha; }))
                       << "Imprimir";
                   pagina = control->TC()->currentIndex();
                   enLaFecha = QApplication::focusWidget() == fecha;
                   seleccionada = QTest::qWaitFor([&] { return fecha->selectedText() == fecha->text(); }, 2000);
                   queda = fecha->text();
                   if (QToolButton* terminar = herramienta(control, "Terminar"))
                     clic(terminar, [control] { return !control->isVisible(); });
                 }});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(*caja, "No se puede poner una fecha nula");
  EXPECT_EQ(pagina, 0);
  EXPECT_TRUE(enLaFecha);
  EXPECT_TRUE(seleccionada);
  EXPECT_EQ(queda, escrito);
}

}  // namespace

namespace {

// "Páginas a imprimir" 2 on a one-page report, then "Imprimir": the PDF's
// name was asked, then nothing was printed and nothing said. A box says
// so, before any file dialog opens.
TEST_F(ClicsReales, PaginasQueElInformeNoTieneLoDiceAntesDePedirElFichero) {
  const auto caja = std::make_shared<std::string>();
  bool pedidoFichero = false;
  QString paginas;
  const int estado = conVentanas(producto.comun(), [&] {
    abreInforme({[](QDialog* d) {
                   if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) c->SEGUIR();
                 },
                 [&](QDialog* d) {
                   auto* control = dynamic_cast<VCONTROLIMPRESION*>(d);
                   ASSERT_NE(control, nullptr);
                   QLineEdit* campo = control->OGENERAL()->QUEPAGINAS();
                   ASSERT_TRUE(clic(campo, [&] { return QApplication::focusWidget() == campo; }))
                       << "Páginas a imprimir";
                   campo->selectAll();
                   ASSERT_TRUE(manox::tecleaEn(campo, "2"));
                   ASSERT_TRUE(QTest::qWaitFor([&] { return campo->text() == QStringLiteral("2"); }, 3000))
                       << campo->text().toStdString();
                   paginas = campo->text();
                   QToolButton* imprimir = herramienta(control, "Imprimir");
                   ASSERT_NE(imprimir, nullptr);
                   enLaCaja([caja](QMessageBox* aviso) {
                     *caja = aviso->text().toStdString();
                     if (!pulsa(aviso->button(QMessageBox::Ok))) aviso->reject();
                   });
                   EXPECT_TRUE(clic(imprimir, [&] { return !caja->empty(); })) << "Imprimir";
                   if (QToolButton* terminar = herramienta(control, "Terminar"))
                     clic(terminar, [control] { return !control->isVisible(); });
                 },
                 // The file dialog, when one opens: it should not.
                 [&](QDialog*) { pedidoFichero = true; }});
  });
  EXPECT_EQ(estado, 0);
  EXPECT_EQ(paginas, QStringLiteral("2"));
  EXPECT_EQ(*caja, "No se ha impreso ninguna página");
  EXPECT_FALSE(pedidoFichero);
}

}  // namespace
