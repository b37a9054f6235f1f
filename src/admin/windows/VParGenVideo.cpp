/*
 * Runs the page where colours, font and row height of the record lists are chosen, with sample
 * labels that preview them. Colours and font are handed to the form as soon as they are picked,
 * and the samples are then redrawn from the form. The radio buttons, check boxes and height wait
 * in their widgets until TOMA collects them. MUESTRA fills everything, and its two helpers refresh
 * just the font or just the colours.
 */
#include "admin/windows/VParGenVideo.h"

#include <QPushButton>

#include "controls/windows/Imagenes.h"
#include "core/FieldSpec.h"
#include "platform/gui/Colours.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Text.h"
#include "printing/FuentesImpresion.h"

namespace {

using gui::ControlKind;
using Color = FORMPARGENVIDEO::Color;
constexpr auto PB = ControlKind::PushButton;
constexpr auto TXV = ControlKind::FixedText;

// An absent colour leaves that part of the label's palette as it was. Qt labels do not normally
// fill their own background, so without the auto-fill flag the Window colour would not show.
void pinta(QLabel* l, std::optional<std::uint32_t> texto, std::optional<std::uint32_t> fondo) {
  if (!l) return;
  QPalette p = l->palette();
  if (texto) p.setColor(QPalette::WindowText, gui::fromColorRef(*texto));
  if (fondo) p.setColor(QPalette::Window, gui::fromColorRef(*fondo));
  l->setPalette(p);
  l->setAutoFillBackground(true);
}


}  // namespace

gui::DialogResource vParGenVideo() {
  // The button names are the keys of the constructor's handler map, and the sample names those
  // used by pintaMuestras and MUESTRATIPOLETRA. Id 113 is the height edit that the constructor
  // replaces.
  gui::DialogResource r;
  r.name = "vParGenVideo";
  r.width = 422;
  r.height = 216;
  r.controls = {
      {100, ControlKind::RadioButton, "PBABAJO", "Abajo", 133, 28, 47, 11},
      {101, ControlKind::RadioButton, "PBARRIBA", "Arriba", 193, 28, 47, 11},
      {102, TXV, "EJEMPLOLINEANORMAL", "Normal", 121, 47, 85, 11, gui::AlignCenter},
      {103, PB, "CTEXTO", "Texto", 218, 46, 35, 13},
      {104, PB, "CFONDO", "Fondo", 262, 46, 34, 13},
      {105, TXV, "EJEMPLOLINEAELEGIDA", "Elegido", 121, 66, 85, 11, gui::AlignCenter},
      {106, PB, "CTEXTOELEGIDO", "Texto", 218, 65, 35, 13},
      {107, PB, "CFONDOELEGIDO", "Fondo", 262, 65, 34, 13},
      {108, PB, "CTEXTOCABECERA", "Texto", 218, 84, 34, 13},
      {109, PB, "CFONDOCABECERA", "Fondo", 261, 84, 35, 13},
      {110, PB, "CRECUADRO", "Recuadro", 302, 84, 34, 13},
      {111, TXV, "TIPODELETRA", "", 121, 138, 101, 12, gui::StaticEdge},
      {112, PB, "CTIPOLETRA", "Cambiar", 232, 138, 78, 12},
      {113, ControlKind::Edit, "ALTURA", "", 170, 157, 22, 12},
      {114, ControlKind::CheckBox, "GRABARAUTOMATICO", "Grabar cambios en posición de ventanas automáticamente", 30,
       176, 242, 11},
      {115, TXV, "COLORFONDOGENERAL", "", 114, 196, 69, 13, gui::AlignCenter | gui::StaticEdge},
      {116, PB, "CFONDOGENERAL", "C", 186, 196, 14, 13},
      {117, PB, "PORDEFECTO", "Valores\npor defecto", 365, 12, 49, 31},
      {118, TXV, "FIXEDTEXT1", "Posición Búsqueda :", 28, 28, 86, 12, gui::AlignRight},
      {119, ControlKind::GroupBox, "GROUPBOX1", "Listas de registros", 6, 12, 351, 180},
      {120, TXV, "FIXEDTEXT5", "Color línea elegida :", 28, 66, 86, 12, gui::AlignRight},
      {121, TXV, "FIXEDTEXT6", "Tipo de letra :", 25, 138, 86, 12, gui::AlignRight},
      {122, TXV, "FIXEDTEXT7", "Color de fondo general :", 9, 198, 101, 12, gui::AlignRight},
      {123, TXV, "FIXEDTEXT3", "Color línea normal :", 28, 47, 86, 12, gui::AlignRight},
      {124, TXV, "FIXEDTEXT8", "Altura de línea (min 16 max 24) :", 9, 159, 154, 12, gui::AlignRight},
      {125, TXV, "EJEMPLOCABECERARECUADRO", "", 120, 84, 85, 12, gui::AlignCenter},
      {126, TXV, "EJEMPLOCABECERA", "Cabecera", 120, 85, 83, 10, gui::AlignCenter},
      {127, TXV, "FIXEDTEXT9", "Color cabecera :", 28, 85, 86, 12, gui::AlignRight},
      {128, ControlKind::CheckBox, "CABECERABOTON", "Como un botón", 218, 97, 80, 11},
      {129, PB, "CFONDOPUNTEADOS", "C", 379, 196, 13, 12},
      {130, TXV, "COLORFONDOPUNTEADOS", "", 308, 196, 68, 13, gui::AlignCenter | gui::StaticEdge},
      {131, TXV, "FIXEDTEXT10", "Color fondo punteados :", 202, 197, 101, 12, gui::AlignRight},
      {132, TXV, "EJEMPLONUMEROSNEGATIVOS", "-14.687,25", 121, 114, 85, 11, gui::AlignCenter},
      {133, PB, "CTEXTONUMEROSNEGATIVOS", "Texto", 218, 113, 34, 13},
      {134, TXV, "FIXEDTEXT11", "Color números negativos :", 13, 114, 101, 12, gui::AlignRight},
      {135, ControlKind::CheckBox, "SIICOCONF", "Con icono de Configuración", 231, 158, 123, 11},
  };
  return r;
}

// Each colour button leads to elige with the colour it changes, so a new one needs a table entry,
// a line here and, to be previewed, a line in pintaMuestras.
VPARGENVIDEO::VPARGENVIDEO(QWidget* parent, FORMPARGENVIDEO& formulario, ui::Window* owner)
    : PAGINAPARGEN(parent, vParGenVideo(),
                   {{"CTEXTO", [this] { elige(Color::TEXTO); }},
                    {"CFONDO", [this] { elige(Color::FONDO); }},
                    {"CTEXTOELEGIDO", [this] { elige(Color::TEXTOELEGIDO); }},
                    {"CFONDOELEGIDO", [this] { elige(Color::FONDOELEGIDO); }},
                    {"CTEXTOCABECERA", [this] { elige(Color::TEXTOCABECERA); }},
                    {"CFONDOCABECERA", [this] { elige(Color::FONDOCABECERA); }},
                    {"CRECUADRO", [this] { elige(Color::RECUADRO); }},
                    {"CTEXTONUMEROSNEGATIVOS", [this] { elige(Color::TEXTONUMEROSNEGATIVOS); }},
                    {"CFONDOGENERAL", [this] { elige(Color::FONDOGENERAL); }},
                    {"CFONDOPUNTEADOS", [this] { elige(Color::FONDOPUNTEADOS); }},
                    {"CTIPOLETRA", [this] { CTIPOLETRA(); }},
                    {"PORDEFECTO", [this] { PORDEFECTO(); }}}),
      f_(formulario),
      owner_(owner) {
  setObjectName(QStringLiteral("VPARGENVIDEO"));
  negrita({"GRABARAUTOMATICO", "FIXEDTEXT1", "FIXEDTEXT5", "FIXEDTEXT6", "FIXEDTEXT7", "FIXEDTEXT3", "FIXEDTEXT8",
           "FIXEDTEXT9", "FIXEDTEXT10", "FIXEDTEXT11", "SIICOCONF"});
  grupoColor1("GROUPBOX1", true);
  if (QWidget* w = control("EJEMPLOLINEANORMAL")) w->setFont(gui::makeFont("MS Sans Serif", 8));
  for (const char* n : {"CFONDOGENERAL", "CFONDOPUNTEADOS"})
    if (auto* b = qobject_cast<QPushButton*>(control(n))) {
      // The table's "C" caption is cleared so that these two small buttons show only the icon.
      b->setText(QString());
      b->setIcon(QIcon(BMPBUSCAR()));
    }
  altura_ = sustituye(113, new KESTRALSLE(this, this));
  altura_->FIELDSPEC(std::make_shared<FE2N>());
  if (QCheckBox* c = casilla("CABECERABOTON"))
    connect(c, &QCheckBox::clicked, this, [this](bool marcado) {
      f_.BUTTONCLICKCABECERA(marcado);
      // The samples are painted from the form's colours, so they are redrawn after the form has
      // handled the click.
      pintaMuestras();
    });
  TECLADODATOS();
}

void VPARGENVIDEO::MUESTRA() {
  // Only the button to be switched on is touched; radio buttons under one parent exclude each
  // other in Qt, so its partner goes off by itself.
  if (auto* r = qobject_cast<QRadioButton*>(control(f_.ARRIBA ? "PBARRIBA" : "PBABAJO"))) r->setChecked(true);
  casilla("GRABARAUTOMATICO")->setChecked(f_.GRABARAUTOMATICO);
  casilla("CABECERABOTON")->setChecked(f_.CABECERABOTON);
  altura_->TEXTVALUE(f_.ALTURA);
  casilla("SIICOCONF")->setChecked(f_.SIICOCONF);
  MUESTRATIPOLETRA();
  pintaMuestras();
}

// Reads all colours from the form and none from the widgets, so the form must be up to date before
// the call.
void VPARGENVIDEO::pintaMuestras() {
  const auto c = [this](Color x) { return f_.color(x); };
  pinta(muestra("EJEMPLOLINEANORMAL"), c(Color::TEXTO), c(Color::FONDO));
  pinta(muestra("EJEMPLOLINEAELEGIDA"), c(Color::TEXTOELEGIDO), c(Color::FONDOELEGIDO));
  // Negative numbers have a text colour of their own but share the background of the normal line,
  // so changing FONDO repaints both samples.
  pinta(muestra("EJEMPLONUMEROSNEGATIVOS"), c(Color::TEXTONUMEROSNEGATIVOS), c(Color::FONDO));
  // The frame is a plain label behind the header sample. It spans 84 to 96 vertically and the
  // sample 85 to 95, so its colour shows as a thin line above and below.
  pinta(muestra("EJEMPLOCABECERARECUADRO"), std::nullopt, c(Color::RECUADRO));
  pinta(muestra("EJEMPLOCABECERA"), c(Color::TEXTOCABECERA), c(Color::FONDOCABECERA));
  pinta(muestra("COLORFONDOGENERAL"), std::nullopt, c(Color::FONDOGENERAL));
  pinta(muestra("COLORFONDOPUNTEADOS"), std::nullopt, c(Color::FONDOPUNTEADOS));
}

// Colours and font are not collected here, because the form received them when they were chosen.
void VPARGENVIDEO::TOMA() {
  // Reading one button of the pair is enough: when it is off, the position is the other one.
  if (auto* r = qobject_cast<QRadioButton*>(control("PBARRIBA"))) f_.ARRIBA = r->isChecked();
  f_.GRABARAUTOMATICO = casilla("GRABARAUTOMATICO")->isChecked();
  f_.CABECERABOTON = casilla("CABECERABOTON")->isChecked();
  f_.ALTURA = AllTrim(altura_->TEXTVALUE());
  f_.SIICOCONF = casilla("SIICOCONF")->isChecked();
}

void VPARGENVIDEO::PORDEFECTO() {
  f_.PORDEFECTO();
  MUESTRA();
}

void VPARGENVIDEO::elige(Color c) {
  // Hands over the pending widget values first, so the form works with what the page shows when it
  // deals with the colour. Afterwards only the samples need redrawing.
  TOMA();
  f_.ELIGECOLOR(c, owner_);
  pintaMuestras();
}

void VPARGENVIDEO::CTIPOLETRA() {
  // Without a font chosen the result is empty, and neither the form nor the samples change.
  if (const auto fuente = MDCHOOSEWINFONT(owner_)) {
    f_.PONFUENTE(*fuente);
    MUESTRATIPOLETRA();
  }
}

void VPARGENVIDEO::MUESTRATIPOLETRA() {
  const DLVCONFDEFECTO& d = f_.COPIA();
  const QFont fuente = gui::makeFont(d.TIPOLETRA, d.TAMLETRA, d.SINEGRITA, d.SICURSIVA);
  // The header sample is left out and keeps its font; the chosen one is shown on the three row
  // samples.
  for (const char* n : {"EJEMPLOLINEANORMAL", "EJEMPLONUMEROSNEGATIVOS", "EJEMPLOLINEAELEGIDA"})
    if (QWidget* w = control(n)) {
      // The size is saved and put back around setFont so that a larger font does not alter the
      // space the sample takes up on the page.
      const QSize tam = w->size();
      w->setFont(fuente);
      w->resize(tam);
    }
  if (QLabel* l = muestra("TIPODELETRA")) l->setText(QString::fromStdString(f_.DESCRIPCIONFUENTE()));
}
