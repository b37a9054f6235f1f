/*
 * Builds five settings pages from control tables and moves values between their widgets and the
 * forms. Each constructor swaps placeholders for live lists, edits or a grid by numeric id, while
 * the check boxes are found by name, so both keys have to agree with the tables. MUESTRA writes
 * form to widgets and TOMA writes widgets to form; a DEFECTO button runs TOMA, the form's own
 * defaults and MUESTRA, in that order. The grid of the first page is the exception, as its edits
 * go to the form cell by cell.
 */
#include "admin/windows/VParGenPaginas.h"

#include <QLabel>

#include "core/FieldSpec.h"
#include "platform/runtime/Text.h"

namespace {

using gui::ControlKind;
constexpr auto CB = ControlKind::CheckBox;
constexpr auto TX = ControlKind::FixedText;

// A drop-down list takes the place of a custom control; its height is the
// closed list's, the resources' counting the open one too.
constexpr int kAltoLista = 13;

// Decodes UTF-8, and toStdString encodes it again, so accented text survives the trip to a widget
// and back.
QString qs(const std::string& s) { return QString::fromStdString(s); }

// A null box is skipped here and read as false by casillaMarcada, so a name mistyped in MUESTRA or
// TOMA gives no error: the option just stays off.
void ponCasilla(QCheckBox* c, bool v) {
  if (c) c->setChecked(v);
}
bool casillaMarcada(const QCheckBox* c) { return c && c->isChecked(); }

// Replicate yields thirty X, one for each of the 30 positions declared just before it; keep both
// numbers equal.
Array especificacionC30() { return Array{"C30", "C", 30, 0, Replicate("X", 30)}; }

}  // namespace

// Qt selects the first item added to an empty combo box. The final index of -1 undoes that,
// otherwise valorElegido would return the first value though nobody had chosen it.
void llenaLista(QComboBox* lista, const ListaValores& items) {
  lista->clear();
  for (const auto& [rotulo, valor] : items) lista->addItem(qs(rotulo), qs(valor));
  lista->setCurrentIndex(-1);
}

// The match is on the stored value, not on the caption. findData returns -1 when nothing matches,
// and that index leaves the list without a choice.
void eligeValor(QComboBox* lista, const std::string& valor) { lista->setCurrentIndex(lista->findData(qs(valor))); }

// No choice gives an empty string, so a value that eligeValor could not find comes back from TOMA
// as empty.
std::string valorElegido(const QComboBox* lista) {
  return lista->currentIndex() < 0 ? std::string() : lista->currentData().toString().toStdString();
}

// ---- General

gui::DialogResource vParGenBase() {
  // The names are the keys that MUESTRA and TOMA use for the check boxes, and 104 is the id that
  // the constructor replaces with the grid. Renaming or renumbering an entry means changing those
  // places too.
  gui::DialogResource r;
  r.name = "vParGenBase";
  r.width = 464;
  r.height = 210;
  r.controls = {
      {100, CB, "SIGLO", "Mostrar fechas con 4 dígitos en el año", 16, 16, 213, 11},
      {101, CB, "PREGENTSUCESIVAS",
       "Entradas sucesivas de nuevos registros (fact.,extras,tesorería), preguntando si seguir o no", 16, 38, 368, 11},
      {102, CB, "BUSQRAPCLPR", "Búsqueda rápida de Clientes y Proveedores, con botones de letras iniciales", 16, 60,
       304, 12},
      {103, CB, "SITESPLANTINI", "Mostrar pantalla inicial en nuevos registros de Tesorería", 16, 83, 304, 11},
      {104, ControlKind::Custom, "DLV", "", 16, 125, 166, 71},
      {105, ControlKind::PushButton, "DEFECTO", "Valores por defecto", 279, 8, 85, 12},
      {106, CB, "IAEMITIDAS", "Factura Emitidas", 236, 134, 80, 11},
      {107, CB, "IARECIBIDAS", "Facturas Recibidas", 236, 150, 80, 11},
      {108, CB, "IAEXTRAS", "Movimientos Extras", 236, 183, 80, 11},
      {109, CB, "IATESORERIA", "Tesorería", 236, 167, 80, 11},
      {110, CB, "IAALBEMI", "Albaranes Emitidos", 334, 134, 80, 11},
      {111, CB, "IAALBREC", "Albaranes Recibidos", 334, 150, 80, 11},
      {112, CB, "IAALBPRE", "Presupuestos", 334, 167, 80, 11},
      {113, CB, "IAALBPED", "Pedidos", 334, 183, 80, 11},
      {114, ControlKind::GroupBox, "GROUPBOX1", "Información adicional -> +Datos", 217, 118, 221, 85},
      {115, CB, "SIFACTURACION", "Facturación", 16, 105, 72, 11},
      {116, CB, "SIANALITICA", "Diferenciar actividades : reparto de los importes de los asientos ", 118, 105, 278,
       11},
  };
  return r;
}

VPARGENBASE::VPARGENBASE(QWidget* parent, FORMPARGENBASE& formulario)
    : PAGINAPARGEN(parent, vParGenBase(), {{"DEFECTO", [this] { DEFECTO(); }}}), f_(formulario) {
  setObjectName(QStringLiteral("VPARGENBASE"));
  negrita({"SIGLO", "PREGENTSUCESIVAS", "BUSQRAPCLPR", "SITESPLANTINI", "SIFACTURACION", "SIANALITICA"});
  grupoColor1("GROUPBOX1", false);
  grid_ = sustituye(104, new JGRIDE(this, *this));
  // Lets the form end a cell edit in progress without knowing the grid. The lambda holds the
  // page's pointer, so the form must not call it once the page is gone.
  f_.terminaEdicion = [this] { grid_->STOPEDIT(true); };
  TECLADODATOS();
}

// Can be called repeatedly, as DEFECTO does: the boxes are set again on each call, but the grid is
// configured just once.
void VPARGENBASE::MUESTRA() {
  ponCasilla(casilla("SIGLO"), f_.SIGLO);
  ponCasilla(casilla("PREGENTSUCESIVAS"), f_.PREGENTSUCESIVAS);
  ponCasilla(casilla("BUSQRAPCLPR"), f_.BUSQRAPCLPR);
  ponCasilla(casilla("SITESPLANTINI"), f_.SITESPLANTINI);
  ponCasilla(casilla("IAEMITIDAS"), f_.IAEMITIDAS);
  ponCasilla(casilla("IARECIBIDAS"), f_.IARECIBIDAS);
  ponCasilla(casilla("IAEXTRAS"), f_.IAEXTRAS);
  ponCasilla(casilla("IATESORERIA"), f_.IATESORERIA);
  ponCasilla(casilla("IAALBEMI"), f_.IAALBEMI);
  ponCasilla(casilla("IAALBREC"), f_.IAALBREC);
  ponCasilla(casilla("IAALBPRE"), f_.IAALBPRE);
  ponCasilla(casilla("IAALBPED"), f_.IAALBPED);
  ponCasilla(casilla("SIFACTURACION"), f_.SIFACTURACION);
  ponCasilla(casilla("SIANALITICA"), f_.SIANALITICA);
  // The table may not exist yet, in which case only the boxes are filled and a later call sets up
  // the grid. Columns already present mean that SETUP has been done.
  if (f_.TABLA() && columnas_.empty()) {
    CLDLVCOLUMNA clave;
    clave.SIMBOLO = "CLAVE";
    clave.TIPO = 2;
    clave.LONGITUD = 3;
    clave.CABECERA = "CL";
    clave.ALINEACION = 1;
    CLDLVCOLUMNA texto;
    texto.SIMBOLO = "TEXTO";
    texto.TIPO = 2;
    texto.LONGITUD = 33;
    texto.CABECERA = "Declaración de terceros";
    texto.ALINEACION = 2;
    // Only this column is given an edit mode and an edit specification; the key column keeps the
    // defaults of its structure.
    texto.EDICION = 1;
    texto.EDICIONVARIOS = especificacionC30();
    columnas_ = {clave, texto};
    grid_->SETUP(f_.TABLA(), columnas_);
    ModeloGrid& m = grid_->modelo();
    m.TAMCABECERA = 19;
    m.TAMFILA = 18;
    m.SIEDITABLE = true;
    m.SITAMCOLUMNAS = false;
    m.SIMOVCOLUMNAS = false;
    m.SILINEACOMPLETA = false;
    grid_->ajustaAlMarco();
  }
}

// Copies the check boxes only. The table needs nothing here, because GRIDPONVALOR has already
// passed each edited cell to the form.
void VPARGENBASE::TOMA() {
  f_.SIGLO = casillaMarcada(casilla("SIGLO"));
  f_.PREGENTSUCESIVAS = casillaMarcada(casilla("PREGENTSUCESIVAS"));
  f_.BUSQRAPCLPR = casillaMarcada(casilla("BUSQRAPCLPR"));
  f_.SITESPLANTINI = casillaMarcada(casilla("SITESPLANTINI"));
  f_.IAEMITIDAS = casillaMarcada(casilla("IAEMITIDAS"));
  f_.IARECIBIDAS = casillaMarcada(casilla("IARECIBIDAS"));
  f_.IAEXTRAS = casillaMarcada(casilla("IAEXTRAS"));
  f_.IATESORERIA = casillaMarcada(casilla("IATESORERIA"));
  f_.IAALBEMI = casillaMarcada(casilla("IAALBEMI"));
  f_.IAALBREC = casillaMarcada(casilla("IAALBREC"));
  f_.IAALBPRE = casillaMarcada(casilla("IAALBPRE"));
  f_.IAALBPED = casillaMarcada(casilla("IAALBPED"));
  f_.SIFACTURACION = casillaMarcada(casilla("SIFACTURACION"));
  f_.SIANALITICA = casillaMarcada(casilla("SIANALITICA"));
}

void VPARGENBASE::DEFECTO() {
  // Takes the boxes first, so that a field which the form's defaults leave alone keeps what the
  // user has just set. Without it, MUESTRA would put back the older value held by the form.
  TOMA();
  f_.DEFECTO();
  MUESTRA();
}

// The grid's name is ignored because the page has a single grid; the row number and field are
// enough for the form to place the value.
void VPARGENBASE::GRIDPONVALOR(const std::string&, long recno, const std::string& campo, const Value& valor) {
  f_.GRIDPONVALOR(recno, campo, valor);
}

// The form decides by row alone, whatever the column.
std::optional<bool> VPARGENBASE::GRIDSIEDITAMOS(const std::string&, long recno, const std::string&) {
  return f_.GRIDSIEDITAMOS(recno);
}

// ---- Facturas

gui::DialogResource vParGenFacturas() {
  // The four IVA edits need consecutive ids from 105 in quarter order, because the constructor
  // computes them. The entries 103, 104 and 117 are placeholders for the drop-down lists.
  gui::DialogResource r;
  r.name = "vParGenFacturas";
  r.width = 387;
  r.height = 210;
  r.controls = {
      {100, CB, "FACTNUEPAGOS",
       "Poder cambiar datos de pagos directamente en ventana inicial de facturas nuevas", 13, 25, 366, 11},
      {101, CB, "RECNUEFECHA", "En la entrada de nuevas facturas recibidas, relleno automático de la fecha", 13, 43,
       368, 11},
      {102, CB, "ERVENCIMIENTOS", "En la edición de facturas pantalla adicional de vencimientos", 13, 62, 368, 11},
      {103, ControlKind::Custom, "EMIAJUSTE", "", 206, 83, 91, kAltoLista},
      {104, ControlKind::Custom, "RECAJUSTEIRPF", "", 205, 129, 91, kAltoLista},
      {105, ControlKind::Edit, "IVA1", "", 81, 181, 17, 12},
      {106, ControlKind::Edit, "IVA2", "", 162, 182, 16, 13},
      {107, ControlKind::Edit, "IVA3", "", 244, 182, 16, 12},
      {108, ControlKind::Edit, "IVA4", "", 324, 182, 17, 12},
      {109, TX, "FIXEDTEXT4", "4 Trim.", 272, 184, 47, 12},
      // Raised above the resource's 172: the desktop's style draws the
      // frame's top line below the caption, where the edits would cover it.
      {110, ControlKind::GroupBox, "GROUPBOX1", "Días de pago del IVA (o IGIC, ...)", 18, 165, 342, 36},
      {111, TX, "FIXEDTEXT3", "3 Trim.", 192, 184, 47, 12},
      {112, TX, "FIXEDTEXT2", "2 Trim.", 111, 184, 47, 12},
      {113, TX, "FIXEDTEXT1", "1 Trim", 30, 184, 47, 12},
      {114, TX, "FIXEDTEXT6", "Facturas recibidas, cuenta IRPF ajuste por defecto", 14, 129, 187, 23},
      {115, TX, "FIXEDTEXT5", "Facturas emitidas, cuenta de ajuste por defecto", 14, 84, 185, 21},
      {116, ControlKind::PushButton, "DEFECTO", "Valores por defecto", 279, 8, 85, 12},
      {117, ControlKind::Custom, "RECAJUSTE", "", 205, 107, 91, kAltoLista},
      {118, TX, "FIXEDTEXT7", "Facturas recibidas, cuenta de ajuste por defecto", 14, 107, 187, 23},
  };
  return r;
}

VPARGENFACTURAS::VPARGENFACTURAS(QWidget* parent, FORMPARGENFACTURAS& formulario)
    : PAGINAPARGEN(parent, vParGenFacturas(), {{"DEFECTO", [this] { DEFECTO(); }}}), f_(formulario) {
  setObjectName(QStringLiteral("VPARGENFACTURAS"));
  negrita({"FACTNUEPAGOS", "RECNUEFECHA", "ERVENCIMIENTOS", "FIXEDTEXT4", "FIXEDTEXT3", "FIXEDTEXT2", "FIXEDTEXT1",
           "FIXEDTEXT6", "FIXEDTEXT5", "FIXEDTEXT7"});
  grupoColor1("GROUPBOX1", true);
  emiAjuste_ = sustituye(103, new QComboBox(this));
  recAjusteIrpf_ = sustituye(104, new QComboBox(this));
  recAjuste_ = sustituye(117, new QComboBox(this));
  // The lists are filled here, before any MUESTRA, since eligeValor can only select items already
  // present. Both lists for received invoices take the same "R" items and differ just in the form
  // field they serve.
  llenaLista(emiAjuste_, ERCONTRAS("E"));
  llenaLista(recAjuste_, ERCONTRAS("R"));
  llenaLista(recAjusteIrpf_, ERCONTRAS("R"));
  for (int i = 0; i < 4; ++i) {
    // The id follows the index: i = 2 replaces 107, "IVA3", and is kept in iva_[2], the edit that
    // ODCIVA(3) returns. The page is passed twice, as parent widget and as owner of the edit.
    auto* e = sustituye(105 + i, new KESTRALSLE(this, this));
    // Each edit gets a specification object of its own, so none is shared between them.
    e->FIELDSPEC(std::make_shared<FE2N>());
    iva_[static_cast<std::size_t>(i)] = e;
  }
  TECLADODATOS();
}

// Expects the lists and the four edits made by the constructor; iva_ is used without a null test.
void VPARGENFACTURAS::MUESTRA() {
  ponCasilla(casilla("FACTNUEPAGOS"), f_.FACTNUEPAGOS);
  ponCasilla(casilla("RECNUEFECHA"), f_.RECNUEFECHA);
  ponCasilla(casilla("ERVENCIMIENTOS"), f_.ERVENCIMIENTOS);
  for (std::size_t i = 0; i < 4; ++i) iva_[i]->TEXTVALUE(f_.IVA[i]);
  eligeValor(emiAjuste_, f_.EMIAJUSTE);
  eligeValor(recAjuste_, f_.RECAJUSTE);
  eligeValor(recAjusteIrpf_, f_.RECAJUSTEIRPF);
}

void VPARGENFACTURAS::TOMA() {
  f_.FACTNUEPAGOS = casillaMarcada(casilla("FACTNUEPAGOS"));
  f_.RECNUEFECHA = casillaMarcada(casilla("RECNUEFECHA"));
  f_.ERVENCIMIENTOS = casillaMarcada(casilla("ERVENCIMIENTOS"));
  // AllTrim drops the blanks at both ends, so " 20" is stored as "20" and an edit with only blanks
  // as an empty string.
  for (std::size_t i = 0; i < 4; ++i) f_.IVA[i] = AllTrim(iva_[i]->TEXTVALUE());
  f_.EMIAJUSTE = valorElegido(emiAjuste_);
  f_.RECAJUSTE = valorElegido(recAjuste_);
  f_.RECAJUSTEIRPF = valorElegido(recAjusteIrpf_);
}

// Same order as on the first page: the values typed so far go to the form, the form applies its
// defaults over them, and the result is shown.
void VPARGENFACTURAS::DEFECTO() {
  TOMA();
  f_.DEFECTO();
  MUESTRA();
}

// ---- Moneda

gui::DialogResource vParGenMoneda() {
  // The three edits stay as the table creates them and are found by name in edicion; only 106 is
  // replaced, by the list of separators.
  gui::DialogResource r;
  r.name = "vParGenMoneda";
  r.width = 404;
  r.height = 216;
  r.controls = {
      {100, ControlKind::Edit, "MONEDA0", "", 161, 35, 83, 12},
      {101, ControlKind::Edit, "MONEDA2", "", 161, 64, 83, 12},
      {102, ControlKind::Edit, "CAMBIO02", "", 191, 96, 53, 12},
      {103, TX, "FIXEDTEXT3", "Relación de cambio primera/segunda :", 31, 96, 153, 33},
      {104, TX, "FIXEDTEXT2", "2. Moneda con dos decimales :", 31, 64, 125, 25},
      {105, TX, "FIXEDTEXT1", "1. Moneda sin decimales :", 31, 35, 107, 23},
      {106, ControlKind::Custom, "SEPARADOR", "", 161, 139, 105, kAltoLista},
      {107, TX, "FIXEDTEXT4", "Signo separador de decimales :", 28, 140, 128, 33},
  };
  return r;
}

// No button handlers are passed, as the table of this page has no push button.
VPARGENMONEDA::VPARGENMONEDA(QWidget* parent, FORMPARGENMONEDA& formulario)
    : PAGINAPARGEN(parent, vParGenMoneda()), f_(formulario) {
  setObjectName(QStringLiteral("VPARGENMONEDA"));
  negrita({"FIXEDTEXT3", "FIXEDTEXT2", "FIXEDTEXT1", "FIXEDTEXT4"});
  separador_ = sustituye(106, new QComboBox(this));
  llenaLista(separador_, listaSeparadores());
  TECLADODATOS();
}

// Ties a field of the form's check to the edit that shows it, so that the dialog can focus the one
// at fault. MUESTRA and TOMA use the same mapping and dereference the result directly, so the
// three names must remain edits in the table.
QLineEdit* VPARGENMONEDA::edicion(FALLOPARGEN::Campo campo) const {
  switch (campo) {
    case FALLOPARGEN::Campo::MONEDA0: return controles().get<QLineEdit>("MONEDA0");
    case FALLOPARGEN::Campo::MONEDA2: return controles().get<QLineEdit>("MONEDA2");
    case FALLOPARGEN::Campo::CAMBIO02: return controles().get<QLineEdit>("CAMBIO02");
  }
  // Reached only by a value outside the three enumerators. With no default label, compilers can
  // warn when a new one is added without its case.
  return nullptr;
}

void VPARGENMONEDA::MUESTRA() {
  edicion(FALLOPARGEN::Campo::MONEDA0)->setText(qs(f_.MONEDA0));
  edicion(FALLOPARGEN::Campo::MONEDA2)->setText(qs(f_.MONEDA2));
  edicion(FALLOPARGEN::Campo::CAMBIO02)->setText(qs(f_.CAMBIO02));
  eligeValor(separador_, f_.SEPARADOR);
}

// The texts go to the form exactly as typed, untrimmed and unconverted, and no check is made here.
// The separator is the stored value of the item, not its caption.
void VPARGENMONEDA::TOMA() {
  f_.MONEDA0 = edicion(FALLOPARGEN::Campo::MONEDA0)->text().toStdString();
  f_.MONEDA2 = edicion(FALLOPARGEN::Campo::MONEDA2)->text().toStdString();
  f_.CAMBIO02 = edicion(FALLOPARGEN::Campo::CAMBIO02)->text().toStdString();
  f_.SEPARADOR = valorElegido(separador_);
}

// ---- Advertencias

gui::DialogResource vParGenAdvierte() {
  // Both box names are repeated in MUESTRA and TOMA, and "DEFECTO" must match the key of the
  // handler given in the constructor.
  gui::DialogResource r;
  r.name = "vParGenAdvierte";
  r.width = 388;
  r.height = 210;
  r.controls = {
      {100, CB, "VTOSPAGADOS", "Si se trata de editar un vencimiento ya pagado", 18, 31, 349, 11},
      {101, CB, "BANCOSENEXTRAS",
       "Si se introduce un asiento en mov. extras incluyendo cuentas dadas de alta en Tesorería", 18, 51, 367, 11},
      {102, ControlKind::PushButton, "DEFECTO", "Valores por defecto", 279, 8, 85, 12},
  };
  return r;
}

VPARGENADVIERTE::VPARGENADVIERTE(QWidget* parent, FORMPARGENADVIERTE& formulario)
    : PAGINAPARGEN(parent, vParGenAdvierte(), {{"DEFECTO", [this] { DEFECTO(); }}}), f_(formulario) {
  setObjectName(QStringLiteral("VPARGENADVIERTE"));
  negrita({"VTOSPAGADOS", "BANCOSENEXTRAS"});
  TECLADODATOS();
}

void VPARGENADVIERTE::MUESTRA() {
  ponCasilla(casilla("VTOSPAGADOS"), f_.VTOSPAGADOS);
  ponCasilla(casilla("BANCOSENEXTRAS"), f_.BANCOSENEXTRAS);
}

void VPARGENADVIERTE::TOMA() {
  f_.VTOSPAGADOS = casillaMarcada(casilla("VTOSPAGADOS"));
  f_.BANCOSENEXTRAS = casillaMarcada(casilla("BANCOSENEXTRAS"));
}

// TOMA comes first so that MUESTRA does not undo a box the user has changed and the defaults do
// not touch.
void VPARGENADVIERTE::DEFECTO() {
  TOMA();
  f_.DEFECTO();
  MUESTRA();
}

// ---- Copias Seguridad

gui::DialogResource vParGenCS() {
  // Ids 100 to 103 are the four periodic counts, in the order of the first four entries of
  // copias_. The edit for quick backups stands apart at 112, which the constructor treats as a
  // special case.
  gui::DialogResource r;
  r.name = "vParGenCS";
  r.width = 404;
  r.height = 216;
  r.controls = {
      {100, ControlKind::Edit, "DIARIAS", "", 138, 43, 20, 13},
      {101, ControlKind::Edit, "SEMANALES", "", 138, 64, 20, 12},
      {102, ControlKind::Edit, "MENSUALES", "", 138, 84, 20, 12},
      {103, ControlKind::Edit, "ANUALES", "", 138, 104, 20, 12},
      {104, TX, "FIXEDTEXT2", "Diarias :", 77, 44, 53, 11, gui::AlignRight},
      {105, ControlKind::GroupBox, "GROUPBOX1", "Número de copias de seguridad internas guardadas", 16, 16, 293, 116},
      {106, TX, "FIXEDTEXT3", "Cero = No hace Cop. Seg.", 175, 73, 111, 11},
      {107, TX, "FIXEDTEXT4", "Semanales :", 77, 64, 53, 11, gui::AlignRight},
      {108, TX, "FIXEDTEXT5", "Mensuales :", 77, 84, 53, 12, gui::AlignRight},
      {109, TX, "FIXEDTEXT6", "Anuales :", 77, 105, 53, 11, gui::AlignRight},
      {110, ControlKind::GroupBox, "GROUPBOX2", "Resguardos rápidos ", 16, 139, 293, 51},
      {111, TX, "FIXEDTEXT7", "Número máximo :", 57, 163, 73, 11, gui::AlignRight},
      {112, ControlKind::Edit, "RESRAPIDOS", "", 138, 162, 20, 12},
      {113, TX, "FIXEDTEXT8", "Como mínimo ha de ser 1", 167, 163, 111, 11},
  };
  return r;
}

VPARGENCS::VPARGENCS(QWidget* parent, FORMPARGENCS& formulario) : PAGINAPARGEN(parent, vParGenCS()), f_(formulario) {
  setObjectName(QStringLiteral("VPARGENCS"));
  negrita({"FIXEDTEXT2", "FIXEDTEXT3", "FIXEDTEXT4", "FIXEDTEXT5", "FIXEDTEXT6", "FIXEDTEXT7", "FIXEDTEXT8"});
  grupoColor1("GROUPBOX1", true);
  grupoColor1("GROUPBOX2", true);
  for (int i = 0; i < 5; ++i) {
    // Turns the position into the control's id: 0 to 3 give 100 to 103, and 4 gives 112 instead of
    // 104, which is a caption.
    const int id = i < 4 ? 100 + i : 112;
    auto* e = sustituye(id, new KESTRALSLE(this, this));
    e->FIELDSPEC(std::make_shared<FE2N>());
    copias_[static_cast<std::size_t>(i)] = e;
  }
  TECLADODATOS();
}

void VPARGENCS::MUESTRA() {
  // The order has to be the one in which the constructor filled copias_, so that v[4] is
  // RESRAPIDOS just as copias_[4] is the edit 112. Reordering one side alone would show the counts
  // in the wrong edits.
  const std::array<const std::string*, 5> v{&f_.DIARIAS, &f_.SEMANALES, &f_.MENSUALES, &f_.ANUALES, &f_.RESRAPIDOS};
  for (std::size_t i = 0; i < 5; ++i) copias_[i]->TEXTVALUE(*v[i]);
}

void VPARGENCS::TOMA() {
  // Same order as in MUESTRA, here with writable pointers, so that each trimmed text lands in its
  // own form field. The counts stay as text; nothing is converted to a number.
  const std::array<std::string*, 5> v{&f_.DIARIAS, &f_.SEMANALES, &f_.MENSUALES, &f_.ANUALES, &f_.RESRAPIDOS};
  for (std::size_t i = 0; i < 5; ++i) *v[i] = AllTrim(copias_[i]->TEXTVALUE());
}
