/*
 * Runs a browse window over a data server, with a grid, a toolbar and, if its capabilities say so,
 * a search box. SETUP or SETUPALT prepares the buttons through SETUPA, SETUPVIDEO then prepares
 * the columns, and the first EXPOSE sizes and places the window. Later, keys and clicks lead to
 * COMANDO, which works on the server's current record, calls hooks such as EDITA and BORRA, and
 * refreshes the grid. ocupado_ keeps one command from starting inside another, cerrando_ refuses
 * commands once the window is ending, and GRESULTADO carries the chosen record out.
 */
#include "grid/windows/JDlv.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMetaObject>
#include <QResizeEvent>

#include "controls/Ayuda.h"
#include "controls/Globals.h"
#include "controls/windows/Imagenes.h"
#include "controls/windows/JLee.h"
#include "controls/windows/Jddw.h"
#include "controls/windows/LanzaCalculadora.h"
#include "core/Comandos.h"
#include "core/DatosVideo.h"
#include "core/DlvConfDefecto.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Log.h"
#include "core/Registros.h"
#include "grid/TeclasGrid.h"
#include "grid/windows/JGride.h"
#include "grid/windows/Trad.h"
#include "platform/dbf/DbServer.h"
#include "platform/gui/Fonts.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

namespace {
gui::DialogResource recursoDlv(bool conBusqueda) {
  gui::DialogResource r;
  r.name = conBusqueda ? "jDLV" : "jDLVsinB";
  r.caption = "JDLV";
  r.face = "MS Sans Serif";
  r.width = 200;
  r.height = 120;
  // The ids 100 and 102 are the ones the constructor looks up to swap in the real widgets.
  if (conBusqueda) r.controls.push_back({100, gui::ControlKind::Edit, "BUSCAR", "", 20, 108, 178, 10});
  r.controls.push_back({102, gui::ControlKind::Custom, "DLV", "", 0, 0, 200, 106});
  return r;
}

// The search box's keys, as the window's key codes.
int teclaBusqueda(int teclaQt) {
  // A result of 0 means the key is not the window's and stays with the line edit.
  switch (teclaQt) {
    case Qt::Key_Escape: return VK_ESCAPE;
    case Qt::Key_Return:
    case Qt::Key_Enter: return VK_RETURN;
    case Qt::Key_Down: return VK_DOWN;
    case Qt::Key_Up: return VK_UP;
    case Qt::Key_PageDown: return VK_NEXT;
    case Qt::Key_PageUp: return VK_PRIOR;
    default: return 0;
  }
}
}  // namespace

gui::DialogResource jDLV() { return recursoDlv(true); }
gui::DialogResource jDLVsinB() { return recursoDlv(false); }

JDLVSLE::JDLVSLE(JDLV* dlv, QWidget* parent) : QLineEdit(parent), dlv_(dlv) {}

bool JDLVSLE::event(QEvent* ev) {
  // The override comes first: the dialog's Esc and Enter and the shortcuts
  // never see these keys.
  if (ev->type() == QEvent::ShortcutOverride || ev->type() == QEvent::KeyPress) {
    auto* k = static_cast<QKeyEvent*>(ev);
    // With Shift, Ctrl or Alt held the key is left to the editor, so Shift+Down does not move the
    // grid.
    const bool conModificador = !!(k->modifiers() & (Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier));
    const int tecla = conModificador ? 0 : teclaBusqueda(k->key());
    if (tecla) {
      ev->accept();
      // One keystroke can arrive as both events; acting on the press alone keeps it from running
      // twice.
      if (ev->type() == QEvent::KeyPress) dlv_->PBBUSCAR(tecla);
      return true;
    }
  }
  if (ev->type() == QEvent::KeyPress) {
    // Upper case, as the box was made.
    auto* k = static_cast<QKeyEvent*>(ev);
    const QString t = k->text();
    // Only lower case needs help: digits, capitals and control keys go on to QLineEdit unchanged.
    if (!t.isEmpty() && t.at(0).isLower()) {
      insert(t.toUpper());
      return true;
    }
  }
  return QLineEdit::event(ev);
}

JDLV::JDLV(ui::Window* owner, DataServer* servidor, const CAPACIDADESDLV& capacidades, QWidget* parent)
    : DATADIALOG(parent, recursoDlv(capacidades.busca), {}, owner), capacidades_(capacidades), servidor_(servidor) {
  grid_ = replaceControl(102, new JGRIDE(this, *this));
  grid_->setObjectName("DLV");
  // Without a search there is neither box nor button, which is why later code tests busca_ before
  // using either.
  if (capacidades_.busca) {
    busca_ = replaceControl(100, new JDLVSLE(this, this));
    busca_->setObjectName("BUSCAR");
    // 8 points become pixels: at 96 dpi 8 * 96 / 72 is 10.67, rounded to 11 and passed as -11, the
    // Windows sign for a character height.
    busca_->setFont(gui::LOADWINFONT("MS Sans Serif", -static_cast<int>(std::lround(8 * logicalDpiY() / 72.0)), true,
                                     false, false));
    boton_ = new QToolButton(this);
    boton_->setObjectName("PBBUSCAR");
    boton_->setAutoRaise(true);
    boton_->setIcon(QIcon(BMPBUSCAR()));
    boton_->setToolTip("Buscar");
    // A click on the button must not pull the focus out of the box or the grid.
    boton_->setFocusPolicy(Qt::NoFocus);
    connect(boton_, &QToolButton::clicked, this, [this] { PBBUSCAR(VK_RETURN); });
  }
  setObjectName("JDLV");
  setWindowTitle("JDLV");
  // The read-only state is asked only of a JSERVER; another kind of server leaves soloLectura_ at
  // its initial value.
  if (auto* js = dynamic_cast<JSERVER*>(servidor_)) {
    siJServer_ = true;
    soloLectura_ = js->SOLOLECTURA();
  }
  libera();
}

JDLV::~JDLV() = default;

// Lifts the size limits, which would otherwise clamp the sizes worked out later; called before the
// window is given a new size.
void JDLV::libera() {
  setMinimumSize(0, 0);
  setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
}

// ---- set-up

void JDLV::SETUP(bool editar, bool appFinal, const Array& otros, bool imprimir, const std::string& tema,
                 const std::vector<BOTONDLV>& botones, const std::vector<gui::Accelerator>& aceleradores,
                 std::optional<bool> estandar) {
  // Set before SETUPA, which passes it on to the button list; SETUPALT leaves it as it stands.
  siFemenino_ = false;
  SETUPA(editar, appFinal, otros, imprimir, tema, botones, aceleradores, estandar);
}

void JDLV::SETUPA(bool editar, bool appFinal, const Array& otros, bool imprimir, const std::string& tema,
                  const std::vector<BOTONDLV>& botones, const std::vector<gui::Accelerator>& aceleradores,
                  std::optional<bool> estandar) {
  setWindowFlag(Qt::WindowMaximizeButtonHint, false);
  setWindowFlag(Qt::WindowMinimizeButtonHint, false);
  setIcon(IJDD());
  SIAPPFINAL = appFinal;
  SIEDITAR = editar;
  // Printing needs both the caller's wish and the window's capability.
  SIIMPRIMIR = imprimir && capacidades_.imprime;
  cerrando_ = false;
  // An empty topic keeps the help topic already set; an empty otros below does the same for
  // AOTROS.
  if (!tema.empty()) TEMAAYUDA = tema;
  ocupado_ = false;
  GR_LIMPIA();
  setAccelerators(aceleradores.empty() ? LanzaUnaAyuda() : aceleradores);
  if (!otros.empty()) AOTROS = otros;

  BARRADLV b;
  b.editar = editar;
  b.appFinal = appFinal;
  b.conOtros = !otros.empty();
  b.imprimir = imprimir;
  b.botones = botones;
  b.estandar = estandar;
  b.femenino = siFemenino_;
  b.soloLectura = soloLectura_;
  b.tieneImprime = capacidades_.imprime;
  b.tieneConfFiltro = capacidades_.confFiltro;
  b.icoConfiguracion = dlvConfDefecto().SIICOCONFIGURACION;
  botones_ = botonesDlv(b);
  toolbar_ = new JTOOLBAR(this, this);
  toolbar_->NUEVOSEPARADOR();
  toolbar_->PONTOOLS(filasBotones(botones_));
  setToolbar(toolbar_);
  libera();
}

void JDLV::SETUPALT(const std::string& tema, bool aceptarCancelar, const std::vector<BOTONDLV>& botones,
                    const std::vector<gui::Accelerator>& aceleradores, const Array& otros) {
  const auto filas = botonesAlt(aceptarCancelar, botones);
  // The accept and cancel keys are used only if the caller brings none. If the list is still
  // empty, SETUPA puts in its own default.
  const auto teclas = aceleradores.empty() && aceptarCancelar ? MenuJDDW() : aceleradores;
  SETUPA(false, false, otros, false, tema, filas, teclas, std::nullopt);
}

void JDLV::SETUPVIDEO(const Value& codigo, const COLUMNASDLV& definiciones, int nDefecto, bool sinVideo) {
  if (GVIDEO) {
    GVIDEO->PUSHSECUENCIA(codigoPantallaDlv(codigo));
    // Remembers that a code was pushed, so that CLOSE pops it exactly once.
    codigoPuesto_ = true;
  }
  siVideo_ = !sinVideo;
  NCOLUMNASDEFECTO = nDefecto;
  definiciones_ = definiciones;
  const int tam10x = grid_->TAM10X();
  // Widths pass from characters to pixels here, in the window's copy, before the grid or the saved
  // columns use them.
  for (auto& d : definiciones_) d.LONGITUD = static_cast<std::uint32_t>(anchoPixels(d.LONGITUD, tam10x));
  dlvConfDefecto();
  std::vector<std::pair<int, int>> columnas;
  if (siVideo_ && GVIDEO) columnas = columnasGuardadas(GVIDEO->LISTACAMPOS(), definiciones_, tam10x);
  // The own names first, so an override never takes a column's own name.
  fijaRotulos(definiciones_);
  if (GVIDEO) GVIDEO->TRADDLV(definiciones_);
  // Saved columns win; the first set-up, or a window without saved video, falls back on the
  // default ones.
  if (columnas.empty()) columnas = columnasDefecto(definiciones_, NCOLUMNASDEFECTO);
  grid_->SETUP(servidor_, definiciones_, columnas);
  grid_->modelo().SIEDITABLEAUTOMATICO();
  ALTURAREGGRID = grid_->modelo().TAMFILA;
  ALTURACABGRID = grid_->modelo().TAMCABECERA;
  // medidas() reads the two heights just stored, so they come first. A toolbar not yet made counts
  // as 0, so the buttons must be set up before the columns.
  ALTURARESTO = alturaResto(medidas(), toolbar_ ? toolbar_->sizeHint().height() : 0, capacidades_.busca);
}

void JDLV::MINLINEASRECCOUNT(int minimo) {
  // minimo is a floor: with a minimum of 8, 3 records give 8 lines and 20 give 20. The limit of
  // the screen is applied later, in PANTALLAINICIO.
  if (servidor_) minLineas_ = std::max(static_cast<int>(servidor_->ORDERKEYCOUNT()), minimo);
}

void JDLV::COLUMNAACTIVA(int n) { grid_->modelo().COLUMNAACTIVA = n; }
void JDLV::SILINEACOMPLETA(bool si) { grid_->modelo().SILINEACOMPLETA = si; }

void JDLV::AYUDABUSQUEDA(const std::string& texto) {
  if (!busca_) return;
  const QString t = QString::fromStdString(ayudaBusqueda(texto));
  busca_->setToolTip(t);
  boton_->setToolTip(t);
}

// ---- sizes and layout

MEDIDASDLV JDLV::medidas() const {
  MEDIDASDLV m;
  m.alturaReg = ALTURAREGGRID;
  m.alturaCab = ALTURACABGRID;
  m.alturaResto = ALTURARESTO;
  // Without GVIDEO the screen and border measures keep the defaults of MEDIDASDLV.
  if (GVIDEO) {
    m.maxclx = GVIDEO->MAXCLX;
    m.maxcly = GVIDEO->MAXCLY;
    m.bordex = GVIDEO->BORDEX;
    m.bordey = GVIDEO->BORDEY;
    m.cabeceray = GVIDEO->CABECERAY;
  }
  return m;
}

int JDLV::PANTALLAANCHO() const {
  // A toolbar narrower than its buttons hides some: ask for the width they need.
  const int barra = toolbar_ ? std::max(toolbar_->ANCHO(), toolbar_->sizeHint().width()) : 0;
  // The leading :: calls the free function with the formula, not this method again.
  return ::PANTALLAANCHO(medidas(), grid_->modelo().ANCHURA(), barra);
}

void JDLV::colocaTamano(int ancho, int alto) {
  libera();
  // Works on the outer frame, so the window keeps its position and only its size changes.
  ui::Rect r = frameRect();
  r.width = ancho;
  r.height = alto;
  setFrameRect(r);
}

void JDLV::PANTALLAINICIO() {
  if (!servidor_) return;
  // The server must stand on a record before the grid is first shown.
  if (!enRegistro()) servidor_->GOTOP();
  const int maxReg = MAXREGPANTALLA();
  std::optional<int> guardadas;
  // The saved number of rows counts only when the window uses saved video; filasIniciales weighs
  // it against the minimum and the screen's maximum.
  if (siVideo_ && GVIDEO) guardadas = GVIDEO->NUMREGS(minLineas_);
  const int filas = filasIniciales(minLineas_, guardadas, maxReg);
  const int ancho = PANTALLAANCHO(), alto = PANTALLAALTO(filas);
  libera();
  if (GVIDEO) {
    if (siVideo_) GVIDEO->COLOCAWINDOW(*this, ancho, alto);
    else GVIDEO->CENTRAWINDOW(*this, ancho, alto);
  } else {
    resize(ancho, alto);
  }
  // Qt sends no resize event when the size stays the same, so the controls are placed here in any
  // case.
  PANTALLAPONCONTROLES();
}

void JDLV::PANTALLAPONCONTROLES() {
  const int altoToolbar = toolbar_ ? toolbar_->height() : 0;
  // The registry's frame is not Qt's: the outer size is the client's plus
  // the frame the formulas count.
  const MEDIDASDLV m = medidas();
  // With borders of 4 and a caption of 23, a client of 600 by 400 counts as 608 by 431.
  const int ancho = width() + 2 * m.bordex, alto = height() + 2 * m.bordey + m.cabeceray;
  const auto c = pantallaPonControles(m, ancho, alto, height() - altoToolbar, capacidades_.busca,
                                      dlvConfDefecto().SIBUSCAARRIBA);
  // The formulas measure from below the toolbar, so its height is added to each y.
  grid_->setGeometry(c.grid.x, altoToolbar + c.grid.y, c.grid.ancho, c.grid.alto);
  if (busca_ && c.busca) {
    busca_->setGeometry(c.busca->x, altoToolbar + c.busca->y, c.busca->ancho, c.busca->alto);
    boton_->setGeometry(c.boton->x, altoToolbar + c.boton->y, c.boton->ancho, c.boton->alto);
  }
  grid_->SETUPSIZE();
}

void JDLV::resizeEvent(QResizeEvent* ev) {
  DATADIALOG::resizeEvent(ev);
  // Before the first EXPOSE the sizes are not settled, so earlier resizes do not lay out the
  // controls.
  if (!primeraVez_) PANTALLAPONCONTROLES();
}

void JDLV::PANTALLACAMBIOALTO() {
  VJLEE d(this);
  d.SETUP(false, "Altura de la ventana", "Nº de registros a visualizar :", "N", 4, 0);
  d.CADENA(std::to_string(grid_->modelo().ROWCOUNT));
  d.SHOW(true);
  if (d.CANCELADO()) return;
  const auto filas = filasPedidas(static_cast<int>(d.NUMERO()), MAXREGPANTALLA());
  // An empty answer from filasPedidas leaves the window as it is.
  if (!filas) return;
  colocaTamano(frameRect().width, PANTALLAALTO(*filas));
  PANTALLAPONCONTROLES();
}

void JDLV::PANTALLACOLDEFECTO() {
  colocaTamano(frameRect().width, PANTALLAALTO(minLineas_));
  grid_->modelo().PONERCOLUMNAS(columnasDefecto(definiciones_, NCOLUMNASDEFECTO));
  // The width comes last because it is worked out from the columns just put in.
  PANTALLAREHACERANCHO();
}

bool JDLV::PANTALLAREHACERANCHO() {
  colocaTamano(PANTALLAANCHO(), frameRect().height);
  PANTALLAPONCONTROLES();
  return true;
}

// ---- lifecycle

void JDLV::EXPOSE() {
  if (!primeraVez_) return;
  // Cleared before the window is sized, so resizes during PANTALLAINICIO already lay out the
  // controls.
  primeraVez_ = false;
  PANTALLAINICIO();
  grid_->setFocus();
  LAPRIMERAVEZ();
  PUSHHISTORIA(0, "JDLV");
  if (FOCOINICIALBUSQUEDA) setFocus();
}

void JDLV::done(int r) {
  // While a command runs the dialog cannot be closed under it.
  if (ocupado_) return;
  DATADIALOG::done(r);
}

void JDLV::alRegistroDelGrid() {
  const long r = grid_->modelo().GETCURREC();
  // Brings the server to the row the grid shows as current, because commands act on the server's
  // record. A record number of 0 moves nothing.
  if (servidor_ && r > 0 && r != servidor_->RECNO()) servidor_->GOTO(r);
}

void JDLV::CLOSE() {
  // If cerrando_ is already set, a command ended the window and its result must survive; otherwise
  // the close counts as a cancel and the result is cleared.
  if (!cerrando_) {
    cerrando_ = true;
    GR_LIMPIA();
  }
  grid_->STOPEDIT(true);
  if (GVIDEO) {
    // The open edit has been ended by now, and the layout is saved before the window's code is
    // popped.
    if (dlvConfDefecto().SIGRABARAUTOMATICO) GVIDEO->AGREGAGRID(*this, *grid_);
    if (codigoPuesto_) GVIDEO->POPSECUENCIA();
  }
  codigoPuesto_ = false;
}

void JDLV::helpKey() {
  // The flag is set once the help command returns, and while it stays set the key does nothing.
  if (GAYUDALANZADA) return;
  COMANDO(7200);
  GAYUDALANZADA = true;
}

void JDLV::TAREA(std::function<void()> operacion) {
  tareaPendiente_ = std::move(operacion);
  // Queued, so the operation starts from the event loop after the caller has returned.
  QMetaObject::invokeMethod(this, [this] { ponTareaPendiente(); }, Qt::QueuedConnection);
}

void JDLV::ponTareaPendiente() {
  if (tareaPendiente_) tareaPendiente_();
}

bool JDLV::CREAPROCESO() {
  // Claims the window for a longer process. On true, COMANDO and closing are refused until
  // ocupado_ is cleared; false means something else already holds it.
  if (ocupado_) return false;
  ocupado_ = true;
  return true;
}

void JDLV::REFRESH(int modo) { grid_->modelo().REFRESH(modo); }

// ---- commands

void JDLV::TERMINAR(bool elegir) {
  if (elegir) {
    // With no current record there is nothing to choose: the server goes to the last one and the
    // window stays open.
    if (!enRegistro()) {
      servidor_->GOBOTTOM();
      return;
    }
    GRESULTADO = ADBF2ARRAY(*servidor_);
  } else {
    GR_LIMPIA();
  }
  cerrando_ = true;
  // done() refuses while ocupado_ is set, so it is released before the window is ended.
  ocupado_ = false;
  ENDWINDOW();
}

void JDLV::EDITAR_() {
  if (!SIEDITAR || !enRegistro()) return;
  auto* js = dynamic_cast<JSERVER*>(servidor_);
  std::optional<POSICIONTABLA> posicion;
  // EDITA may move the server, so a JSERVER's position is marked before it and recovered after it.
  if (js) posicion = MARCAPOSICION(*js);
  const Value r = EDITA(servidor_->RECNO());
  if (js) RECUPERAPOSICION(*js, *posicion);
  // A positive number from EDITA is the record to show next; other answers leave the recovered
  // position.
  if (r.isNumber() && r.asNumber() > 0) {
    servidor_->GOTO(static_cast<long>(r.asNumber()));
    REFRESH(2);
  } else {
    REFRESH(1);
  }
  GR_LIMPIA();
  DBSERVER::COMMITALL();
}

void JDLV::COMANDO(int comando) {
  if (ocupado_ || cerrando_) return;
  ocupado_ = true;
  // An edit still open in a cell is ended first, since the command may move the server to another
  // record.
  if (grid_->modelo().SIEDITANDO) grid_->STOPEDIT(true);
  switch (comando) {
    case 8:
    case 9:
      if (comando == 8) servidor_->GOTOP();
      else servidor_->GOBOTTOM();
      REFRESH(3);
      ocupado_ = false;
      return;
    case 4: {
      DISABLE();
      // EDITA gets 0 here instead of a record number. A positive number back is the record to move
      // to, while a logical value skips both the refresh and the focus.
      const Value r = EDITA(0);
      ENABLE();
      if (r.isNumber() && r.asNumber() > 0) servidor_->GOTO(static_cast<long>(r.asNumber()));
      if (!r.isLogic()) {
        REFRESH(2);
        grid_->setFocus();
      }
      break;
    }
    case 5:
      EDITAR_();
      grid_->setFocus();
      break;
    case 6:
      if (enRegistro()) {
        const long actual = servidor_->RECNO();
        const int orden = servidor_->INDEXORD();
        // Finds where to land after a deletion: the next record in the current order, or the
        // previous one at the end. With five records in natural order, deleting 3 picks 4 and
        // deleting 5 picks 4; a sole record has no neighbour, so it picks itself.
        servidor_->SKIP(1);
        if (servidor_->EOF_()) {
          servidor_->GOTO(actual);
          servidor_->SKIP(-1);
        }
        const long vecino = servidor_->BOF() ? actual : servidor_->RECNO();
        servidor_->GOTO(actual);
        DISABLE();
        const Value r = BORRA();
        ENABLE();
        // BORRA answers true for deleted, so the neighbour is taken, false to stay, or a record
        // number to go to.
        if (r.isLogic()) servidor_->GOTO(r.asLogic() ? vecino : actual);
        else servidor_->GOTO(static_cast<long>(r.toNumber()));
        // The record landed on may itself be marked as deleted; step past it, or go to the last
        // one at the end.
        if (servidor_->DELETED()) {
          servidor_->SKIP(1);
          if (servidor_->EOF_()) servidor_->GOBOTTOM();
        }
        servidor_->SETORDER(orden);
        grid_->setFocus();
        REFRESH(2);
      }
      break;
    case 7: {
      const long actual = servidor_->RECNO();
      const int orden = servidor_->INDEXORD();
      DISABLE();
      IMPRIME();
      ENABLE();
      GR_LIMPIA();
      // Printing may walk the server and change its order, so both are put back; record 0 is no
      // place to return to.
      if (actual > 0) servidor_->GOTO(actual);
      servidor_->SETORDER(orden);
      grid_->setFocus();
      break;
    }
    case 1:
    case 3:
      TERMINAR(false);
      ocupado_ = false;
      return;
    case 2:
      TERMINAR(true);
      // TERMINAR(true) can return with the window still open, when there was no record, so
      // commands must work again.
      ocupado_ = false;
      return;
    case 11:
      // Released before the menu, because its choice comes back as a new COMANDO from 5001 up,
      // which would be refused while busy.
      ocupado_ = false;
      LANZAMENU(this, AOTROS, 5001);
      return;
    case 14:
      ocupado_ = false;
      DISABLE();
      GRIDCONFIGURACION(std::nullopt);
      ENABLE();
      return;
    case 7200:
      if (TEMAAYUDA.empty()) SINAYUDA(this);
      else LANZAAYUDA(this, TEMAAYUDA);
      break;
    case 7300:
      LANZACALCULADORA(this, nullptr);
      break;
    default:
      // The configuration menu's choices: 4951 becomes option 1 and 4999 option 49.
      if (comando >= 4951 && comando <= 4999) {
        DISABLE();
        GRIDCONFIGURACION(comando - 4950);
        ENABLE();
      } else if (comando > 5000) {
        // OTROS may itself run commands, so the window is not busy during it; 5003 reaches it as
        // 3.
        ocupado_ = false;
        DISABLE();
        const Value r = OTROS(comando - 5000);
        ENABLE();
        if (r.isText() && r.asText() == "TERMINAR") {
          // Setting cerrando_ makes CLOSE keep whatever OTROS left in GRESULTADO.
          cerrando_ = true;
          ENDWINDOW();
          return;
        }
        grid_->setFocus();
      }
      break;
  }
  // Commands that reach this point leave the server on a record where there is one, and no result
  // behind.
  if (!enRegistro()) servidor_->GOBOTTOM();
  GR_LIMPIA();
  ocupado_ = false;
}

void JDLV::GRIDCONFIGURACION(std::optional<int> opcion) {
  ModeloGrid& m = grid_->modelo();
  if (m.NUMCOLUMNAS < 1) return;
  const bool automatico = dlvConfDefecto().SIGRABARAUTOMATICO;
  // Without an option this only shows the menu; the choice returns through COMANDO with its
  // number.
  if (!opcion) {
    LANZAMENU(this, menuConfiguracion(definiciones_, m.ACOLUMNASN(), automatico), 4951);
    return;
  }
  switch (*opcion) {
    case 1:
      PANTALLACOLDEFECTO();
      if (GVIDEO) GVIDEO->AGREGAGRID(*this, *grid_);
      return;
    case 2:
      PANTALLACAMBIOALTO();
      REFRESH(2);
      return;
    case 3:
      if (TRADEDITA(this, definiciones_)) m.RELEECABECERAS();
      return;
    case 4:
      // With automatic saving, option 4 is not a save but goes on to the column choices below.
      if (!automatico) {
        if (GVIDEO) GVIDEO->AGREGAGRID(*this, *grid_);
        return;
      }
      break;
    default:
      break;
  }
  const int d = definicionDeOpcion(*opcion, automatico);
  if (d < 1 || d > static_cast<int>(definiciones_.size())) return;
  const auto visibles = m.ACOLUMNASN();
  // The choice toggles a column: a visible one is removed, a hidden one added. d counts the
  // definitions from 1.
  if (std::find(visibles.begin(), visibles.end(), d) != visibles.end()) m.BORRACOLUMNA(d);
  else m.NUEVACOLUMNA(d);
}

void JDLV::PBBUSCAR(int tecla) {
  const std::string texto = busca_ ? AllTrim(busca_->text().toStdString()) : std::string();
  ModeloGrid& m = grid_->modelo();
  switch (tecla) {
    case VK_NEXT:
    case VK_PRIOR: {
      const bool adelante = tecla == VK_NEXT;
      // A page is as many records as the grid has rows; running off either end lands on the last
      // or first record.
      servidor_->SKIP(adelante ? m.ROWCOUNT : -m.ROWCOUNT);
      if (adelante && servidor_->EOF_()) servidor_->GOBOTTOM();
      if (!adelante && servidor_->BOF()) servidor_->GOTOP();
      REFRESH(3);
      return;
    }
    case VK_ESCAPE:
      TERMINAR(false);
      return;
    default:
      break;
  }
  if (texto.empty()) {
    // With an empty box the arrows move one record at a time and are held within the table.
    if (tecla == VK_DOWN || tecla == VK_UP) {
      servidor_->SKIP(tecla == VK_DOWN ? 1 : -1);
      if (servidor_->EOF_()) servidor_->GOBOTTOM();
      if (servidor_->BOF()) servidor_->GOTOP();
      REFRESH(3);
    } else if (tecla == VK_RETURN && !m.SICOLEDITABLE()) {
      // Enter in an empty box acts as a double click, unless the current column can be edited.
      GRIDDOBLECLICK("DLV");
    }
    return;
  }
  if (tecla == VK_RETURN || tecla == VK_DOWN) {
    if (BUSCA(texto)) {
      REFRESH(3);
      // Enter moves on to the grid after a match; Down leaves the focus in the box, so it can be
      // pressed again.
      if (tecla == VK_RETURN) grid_->setFocus();
    }
  } else if (tecla == VK_UP) {
    grid_->setFocus();
  }
}

// ---- the grid's callbacks

void JDLV::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  // The server stays on the record written.
  servidor_->GOTO(recno);
  servidor_->FIELDPUT(servidor_->FIELDPOS(std::string_view(campo)), valor);
}

bool JDLV::GRIDTECLAPULSADA(const std::string& grid, int caracter, const std::optional<CELDATECLA>&) {
  // A printable character typed in the grid starts a new search in the box, replacing its text.
  // The cursor goes behind it so that the next letter follows.
  if (caracter > 31 && busca_) {
    const QString letra = QString(QChar(caracter)).toUpper();
    busca_->setText(letra);
    BUSCAAZ(letra.toStdString());
    busca_->setFocus();
    busca_->setCursorPosition(1);
  } else if (caracter == VK_RETURN) {
    GRIDDOBLECLICK(grid);
  }
  return true;
}

bool JDLV::GRIDTECLACONTROL(const std::string& grid, int tecla) {
  ModeloGrid& m = grid_->modelo();
  if (tecla == VK_RETURN) {
    if (m.SIEDITABLE) {
      // In an editable grid Enter moves to the next cell, unless RETURNELIGESNE is set and the
      // column cannot be edited; then it acts as a double click.
      if (RETURNELIGESNE && !m.SICOLEDITABLE()) GRIDDOBLECLICK(grid);
      else m.VETESIGUIENTE();
    } else {
      GRIDDOBLECLICK(grid);
    }
  } else if (tecla == VK_ESCAPE) {
    // GRIDESCAPE may take the key by returning true; otherwise the window is cancelled.
    if (!GRIDESCAPE()) TERMINAR(false);
  }
  return true;
}

bool JDLV::GRIDDOBLECLICK(const std::string&) {
  alRegistroDelGrid();
  // In a final window a double click edits, if editing is allowed; elsewhere it chooses the record
  // and ends.
  if (SIAPPFINAL) {
    if (SIEDITAR) COMANDO(5);
  } else {
    COMANDO(2);
  }
  return true;
}

bool JDLV::GRIDBOTONDERECHO(const std::string&) {
  alRegistroDelGrid();
  // BOTONDERECHO has the first say; editing follows only if it returns false.
  if (!BOTONDERECHO() && SIEDITAR) COMANDO(5);
  return true;
}
