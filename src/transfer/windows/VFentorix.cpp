#include "transfer/windows/VFentorix.h"

#include <QCloseEvent>
#include <QGroupBox>
#include <QLineEdit>
#include <QMetaObject>
#include <QPushButton>
#include <QRegularExpressionValidator>
#include <QStyle>
#include <QStyleOptionButton>
#include <QTextDocument>
#include <algorithm>
#include <exception>

#include "controls/EligeDirectorio.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/TextoError.h"
#include "platform/gui/Colours.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/Importadores.h"
#include "transfer/windows/EleccionesVentana.h"

gui::DialogResource vFentorix() {
  using gui::ControlKind;
  gui::DialogResource r;
  r.name = "vFentorix";
  r.caption = "Trasvase VRK - FENTORIX - Versión 3.0 (rev.1)";
  r.face = "MS Shell Dlg";
  r.points = 8;
  r.width = 347;
  r.height = 173;
  r.controls = {
      {100, ControlKind::Edit, "EMPRESAFENTORIX", "", 126, 134, 26, 11, gui::ClientEdge},
      {101, ControlKind::GroupBox, "GROUPBOX1", "Importar", 22, 20, 302, 95},
      {102, ControlKind::PushButton, "CLIENTES", "Clientes", 58, 38, 53, 12},
      {103, ControlKind::PushButton, "PROVEEDORES", "Proveedores", 237, 38, 53, 12},
      {104, ControlKind::PushButton, "ASIENTOSIMPORTAR", "Asientos", 58, 65, 53, 13},
      {105, ControlKind::PushButton, "CUENTAS", "Cuentas", 237, 65, 53, 13},
      {106, ControlKind::PushButton, "DIRIMPORTAR", "Dir. Importación", 58, 92, 232, 13},
      {107, ControlKind::PushButton, "TERMINAR", "Terminar", 268, 126, 53, 26},
      {108, ControlKind::FixedText, "", "Número de empresa :", 36, 134, 88, 11, gui::AlignRight},
      {109, ControlKind::GroupBox, "GROUPBOX4", "Número de empresa en Fentorix", 22, 122, 143, 29},
  };
  return r;
}

namespace {

// Leading digits (after blanks) as a number; 0 when there are none.
int numeroInicial(const std::string& texto) {
  std::size_t i = 0;
  while (i < texto.size() && texto[i] == ' ') ++i;
  int n = 0;
  for (; i < texto.size() && texto[i] >= '0' && texto[i] <= '9' && n < 1000; ++i) n = n * 10 + (texto[i] - '0');
  return n;
}

// A button caption shows "&" as typed.
QString sinMnemonico(QString texto) { return texto.replace(QLatin1Char('&'), QStringLiteral("&&")); }

// A tooltip that looks like markup would be drawn as markup, losing its
// "<...>": such a folder goes as text.
QString comoTexto(const QString& texto) {
  if (!Qt::mightBeRichText(texto)) return texto;
  return QStringLiteral("<p style='white-space:pre'>") + texto.toHtmlEscaped() + QStringLiteral("</p>");
}

}  // namespace

VFENTORIX::VFENTORIX(QWidget* parent, std::function<void()> alCerrar)
    : QWidget(parent), elecciones_(std::make_unique<EleccionesVentana>(this)) {
  INIT();
  POSTINIT(std::move(alCerrar));
}

VFENTORIX::~VFENTORIX() = default;

void VFENTORIX::INIT() {
  setObjectName(QStringLiteral("VFENTORIX"));
  built_ = gui::buildDialog(this, vFentorix(),
                            {{"CLIENTES", [this] { CLIENTES(); }},
                             {"PROVEEDORES", [this] { PROVEEDORES(); }},
                             {"ASIENTOSIMPORTAR", [this] { ASIENTOSIMPORTAR(); }},
                             {"CUENTAS", [this] { CUENTAS(); }},
                             {"DIRIMPORTAR", [this] { DIRIMPORTAR(); }},
                             {"TERMINAR", [this] { TERMINAR(); }}});
  // A data window, not a dialog: it may grow (it shows maximized), never
  // below its template.
  const QSize plantilla = size();
  setMinimumSize(plantilla);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
  resize(plantilla);

  empresa_ = built_.get<QLineEdit>("EMPRESAFENTORIX");
  empresa_->setMaxLength(2);
  empresa_->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]{0,2}")), empresa_));

  for (const char* n : {"GROUPBOX1", "GROUPBOX4"}) {
    auto* g = built_.get<QGroupBox>(n);
    if (!g) continue;
    QPalette p = g->palette();
    p.setColor(QPalette::WindowText, gui::standardColour(gui::StandardColour::Blue));
    p.setColor(QPalette::Text, gui::standardColour(gui::StandardColour::Blue));
    g->setPalette(p);
  }

  gui::useClassicKeys(this, true);
  empresa_->setFocus();
  if (QPushButton* b = boton("DIRIMPORTAR")) b->installEventFilter(this);
}

void VFENTORIX::POSTINIT(std::function<void()> alCerrar) {
  alCerrar_ = std::move(alCerrar);
  DIRECTORIOS();
}

QPushButton* VFENTORIX::boton(const std::string& nombre) const { return built_.get<QPushButton>(nombre); }

void VFENTORIX::ponElecciones(std::unique_ptr<EleccionesImportacion> e) {
  elecciones_ = e ? std::move(e) : std::make_unique<EleccionesVentana>(this);
}

void VFENTORIX::DIRECTORIOS() {
  carpeta_ = GPARAMETROS ? RTrim(GPARAMETROS->VALORCOMANDO(kClaveDirImportar)) : std::string();
  if (QPushButton* b = boton("DIRIMPORTAR")) b->setToolTip(comoTexto(gui::qs(carpeta_)));
  rotulaCarpeta();
}

void VFENTORIX::rotulaCarpeta() {
  QPushButton* b = boton("DIRIMPORTAR");
  if (!b) return;
  // The window keeps its controls where the template puts them, maximized
  // too: a long folder would be cut at both ends. Its end, which names it,
  // and its start stay; the tooltip has it whole.
  QStyleOptionButton opcion;
  opcion.initFrom(b);
  opcion.features = b->autoDefault() ? QStyleOptionButton::AutoDefaultButton : QStyleOptionButton::None;
  const int ancho = b->style()->subElementRect(QStyle::SE_PushButtonContents, &opcion, b).width();
  const QFontMetrics medidas = b->fontMetrics();
  const QString rotulo = QStringLiteral("Importar de ");
  const QString carpeta = gui::qs(carpeta_);
  // A blank's width either side, off the button's edges.
  const int sitio = ancho - medidas.horizontalAdvance(rotulo) - 2 * medidas.horizontalAdvance(QLatin1Char(' '));
  b->setText(sinMnemonico(rotulo + medidas.elidedText(carpeta, Qt::ElideMiddle, std::max(sitio, 0))));
}

bool VFENTORIX::eventFilter(QObject* objeto, QEvent* evento) {
  // Every event of the button passes here, paints and mouse moves too:
  // the cheap test first.
  const QEvent::Type tipo = evento->type();
  if ((tipo == QEvent::Resize || tipo == QEvent::FontChange || tipo == QEvent::StyleChange) &&
      objeto == boton("DIRIMPORTAR"))
    rotulaCarpeta();
  return QWidget::eventFilter(objeto, evento);
}

void VFENTORIX::DIRIMPORTAR() {
  if (!GPARAMETROS) return;
  const std::string guardada = GPARAMETROS->VALORCOMANDO(kClaveDirImportar);
  const std::string inicio = guardada.empty() ? std::string() : guardada.substr(0, guardada.size() - 1);
  const std::string elegida = ELIGEDIRECTORIO(this, kTituloDirImportar, inicio);
  if (elegida.empty()) return;
  GPARAMETROS->ESCRIBIRCOMANDO(kClaveDirImportar, os::withSlash(elegida));
  GPARAMETROS->GRABAR(false);
  DIRECTORIOS();
}

std::string VFENTORIX::CEMPRESA() const {
  return PadL(std::to_string(numeroInicial(gui::str(empresa_->text())) % 100), 2, U'0');
}

OpcionesImportacion VFENTORIX::opciones() const {
  OpcionesImportacion o;
  o.owner = const_cast<VFENTORIX*>(this);
  // As stored: MIRADIGITOS and the importers take the folder as they find it.
  o.carpeta = GPARAMETROS ? GPARAMETROS->VALORCOMANDO(kClaveDirImportar) : std::string();
  o.empresa = CEMPRESA();
  o.antesDeConfirmar = antesDeConfirmar_;
  return o;
}

void VFENTORIX::enClic(const std::function<void()>& importa) {
  // Whatever way the import ends, a close that waited for it follows, as a
  // message to the window once the click has returned.
  struct Fin {
    VFENTORIX* v;
    ~Fin() {
      if (v->cierre_.termina()) QMetaObject::invokeMethod(v, [w = v] { w->close(); }, Qt::QueuedConnection);
    }
  } fin{this};
  cierre_.empieza();
  // A progress window left open goes, so the window is enabled again.
  try {
    importa();
  } catch (const Error& e) {
    FINMENSESPERA();
    MUESTRAERROR(this, INFORMAERROR(e));
  } catch (const std::exception& e) {
    FINMENSESPERA();
    MUESTRAERROR(this, e.what());
  }
}

bool VFENTORIX::MIRADIGITOS(bool importar) {
  (void)importar;  // the window always converts towards the company
  return ::MIRADIGITOS(opciones(), *elecciones_);
}

void VFENTORIX::CLIENTES() {
  enClic([this] {
    if (MIRADIGITOS(true)) IMPORTARCLIPROVFENTORIX(opciones(), "C");
  });
}

void VFENTORIX::PROVEEDORES() {
  enClic([this] {
    if (MIRADIGITOS(true)) IMPORTARCLIPROVFENTORIX(opciones(), "P");
  });
}

void VFENTORIX::ASIENTOSIMPORTAR() {
  enClic([this] {
    if (MIRADIGITOS(true)) IMPORTARASIENTOSFENTORIX(opciones(), *elecciones_);
  });
}

void VFENTORIX::CUENTAS() {
  enClic([this] {
    if (MIRADIGITOS(true)) IMPORTARCUENTASFENTORIX(opciones());
  });
}

void VFENTORIX::closeEvent(QCloseEvent* ev) {
  if (!cierre_.pide()) {
    // The import would go on unseen, holding the company's tables: the
    // window stays with its progress, and says when it will close.
    ev->ignore();
    MENSESPERAPRINCIPAL(kCierreAlTerminar);
    return;
  }
  QWidget::closeEvent(ev);
  if (ev->isAccepted()) CLOSE();
}

void VFENTORIX::CLOSE() {
  if (cerrada_) return;
  cerrada_ = true;
  if (alCerrar_) alCerrar_();
}
