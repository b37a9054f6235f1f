/*
 * Keeps the state and captions of the check boxes that choose what a file-control run does, apart
 * from the window that shows them. vControlFicheros lays out the controls, POSTINIT fills the
 * boxes from the saved letters, and marca and MARCAR change them. GRABADATOS_ then hands them on
 * through GRESULTADO, while GUARDAR stores them as the new default. Box ids and flag numbers
 * differ, and kCajasControl translates between them: flag 6 is box 117, for example.
 */
#include "filecontrol/FormaControlFicheros.h"

#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "platform/runtime/Error.h"

namespace {

using ui::ControlKind;

// Captions of the boxes by box number, as the resource has them.
const std::map<int, std::string>& rotulosResource() {
  // Built once, on the first call. POSTINIT changes its own copy in rotulos_, so this map keeps
  // the plain captions.
  static const std::map<int, std::string> r = {
      {112, "Facturas donde la suma de bases IVA + importe IVA es distinto al total"},
      {116, "Mov. extras donde la suma de vtos. es distinta al importe del apunte"},
      {115, "Facturas donde la suma de vencimientos es distinta al total"},
      {113, "Facturas emitidas con números discontinuos"},
      {114, "Facturas recibidas con números discontinuos"},
      {117, "Eliminar errores internos"},
      {100, "Cuentas"},
      {101, "Tipos de operación"},
      {102, "Tipos de IVA"},
      {103, "Clientes"},
      {104, "Proveedores"},
      {105, "Vencimientos"},
      {106, "Facturas Emitidas"},
      {107, "Facturas Recibidas"},
      {108, "Fichero de importes de IVA"},
      {109, "Movimientos Extras"},
      {110, "Bancos"},
      {111, "Movimientos de Tesorería"},
      {127, "Libro de bienes de inversión"},
      {126, "Corregir apuntes de movimientos extras repetidos"},
  };
  return r;
}

// An unlisted number gives an empty name, while a box with no entry in rotulosResource makes its
// at() throw when the resource is built. A new box therefore needs an entry in both.
const char* nombreCaja(int caja) {
  switch (caja) {
    case 112: return "SIIVA";
    case 116: return "SIVTOSEXTRAS";
    case 115: return "SIVTOSFACTURAS";
    case 113: return "SINUMEROSEMI";
    case 114: return "SINUMEROSREC";
    case 117: return "INTERNOS";
    case 100: return "CUENTAS";
    case 101: return "TIPOSOPERACION";
    case 102: return "TIPOSIVA";
    case 103: return "CLIENTES";
    case 104: return "PROVEEDORES";
    case 105: return "VENCIMIENTOS";
    case 106: return "EMITIDAS";
    case 107: return "RECIBIDAS";
    case 108: return "ERIVA";
    case 109: return "EXTRAS";
    case 110: return "BANCOS";
    case 111: return "MOVBANCOS";
    case 127: return "LBI";
    case 126: return "CORRAPEXTRAS";
    default: return "";
  }
}

}  // namespace

ui::DialogResource vControlFicheros() {
  ui::DialogResource r;
  r.name = "vControlFicheros";
  r.caption = "Control de ficheros";
  r.width = 443;
  r.height = 279;
  const auto caja = [&](int id, int x, int y, int ancho) {
    r.controls.push_back({id, ControlKind::CheckBox, nombreCaja(id), rotulosResource().at(id), x, y, ancho, 10,
                          ui::AutoCheckBox});
  };
  r.controls.push_back({118, ControlKind::GroupBox, "GROUPBOX1", "Opciones adicionales : mostrar error si ", 7, 7,
                        429, 84});
  int y = 20;
  // Rows 14 units apart, from y 20 to y 76, which stay inside the group box ending at y 91.
  for (int id : {112, 116, 115, 113, 114}) {
    caja(id, 16, y, 410);
    y += 14;
  }
  r.controls.push_back({121, ControlKind::GroupBox, "GROUPBOX2", "Ficheros a comprobar", 7, 96, 429, 86});
  // Columns of five, filled downwards: index 7 (box 107) falls in column 1, row 2, so at x 156, y
  // 137. The last column holds only three boxes, which leaves room below it for the two buttons at
  // y 155.
  for (std::size_t i = 0; i < kCajasFicheros.size(); ++i)
    caja(kCajasFicheros[i], 16 + static_cast<int>(i / 5) * 140, 109 + static_cast<int>(i % 5) * 14, 135);
  r.controls.push_back({124, ControlKind::PushButton, "MARCAR", "Marcar", 296, 155, 60, 14});
  r.controls.push_back({122, ControlKind::PushButton, "DESMARCAR", "Desmarcar", 366, 155, 60, 14});
  r.controls.push_back({123, ControlKind::GroupBox, "GROUPBOX3", "Corrección de errores", 7, 186, 429, 68});
  caja(117, 16, 198, 200);
  r.controls.push_back({119, ControlKind::FixedText, "FIXEDTEXT1",
                        "Usar esta opción con cuidado y preferiblemente tras haber comprobado en una primera pasada "
                        "que existen",
                        30, 210, 400, 9});
  r.controls.push_back(
      {120, ControlKind::FixedText, "FIXEDTEXT2", "y no desaparecen reordenando los ficheros", 30, 220, 400, 9});
  caja(126, 16, 236, 300);
  r.controls.push_back(
      {125, ControlKind::PushButton, "GUARDAR", "Guardar como control por defecto", 7, 260, 150, 14});
  return r;
}

FORMACONTROLFICHEROS::FORMACONTROLFICHEROS() : rotulos_(rotulosResource()) {
  // Every id has to be in the map from the start, because marcada takes an absent one for an
  // error.
  for (int c : kCajasControl) cajas_[c] = false;
}

bool FORMACONTROLFICHEROS::marcada(int caja) const {
  const auto it = cajas_.find(caja);
  if (it == cajas_.end()) throw Error(EG_ARG, "VCONTROLFICHEROS", "No existe la casilla " + std::to_string(caja));
  return it->second;
}

// marcada is called just for its error: without it, the assignment would quietly add an entry for
// an unknown id.
void FORMACONTROLFICHEROS::marca(int caja, bool valor) {
  (void)marcada(caja);
  cajas_[caja] = valor;
}

// Unlike marcada, an unknown box is no error here and gives an empty caption.
std::string FORMACONTROLFICHEROS::rotulo(int caja) const {
  const auto it = rotulos_.find(caja);
  return it == rotulos_.end() ? std::string() : it->second;
}

OpcionesControl FORMACONTROLFICHEROS::opciones() const {
  OpcionesControl o;
  // Flags count from 1 and the array from 0, hence the i - 1.
  for (std::size_t i = 1; i <= OpcionesControl::kNumero; ++i) o.flag(i) = marcada(kCajasControl[i - 1]);
  return o;
}

void FORMACONTROLFICHEROS::POSTINIT() {
  const OpcionesControl o = LEEPARAMCONTROLFICHEROS();
  for (std::size_t i = 1; i <= OpcionesControl::kNumero; ++i) cajas_[kCajasControl[i - 1]] = o.flag(i);
  // The corrections never start set, whatever was stored.
  cajas_[117] = false;
  cajas_[126] = false;
  // Starting again from the resource captions removes a tax label that an earlier call put in,
  // should NOIVA no longer hold.
  rotulos_ = rotulosResource();
  if (GPARAMETROS && GPARAMETROS->NOIVA()) {
    const std::string eti = GPARAMETROS->ETIIVA();
    rotulos_[102] = "Tipos de " + eti;
    rotulos_[108] = "Fichero de importes de " + eti;
    rotulos_[112] = "Facturas con suma de bases " + eti + " + el " + eti + " es distinto al total";
  }
}

void FORMACONTROLFICHEROS::MARCAR(bool valor) {
  for (int c : kCajasFicheros) cajas_[c] = valor;
}

// Builds 5 + 1 + 13 + 1 = 20 letters. deLetras reads them back by position, so both lists must
// keep the order of kCajasControl; the two fixed "N" fill positions 6 and 20, those of boxes 117
// and 126.
void FORMACONTROLFICHEROS::GUARDAR(ui::Window* owner) {
  if (marcada(117) || marcada(126)) MENSAJE(owner, kCorreccionManual);
  std::string letras;
  for (int c : {112, 116, 115, 113, 114}) letras += GUARDARC(c);
  letras += "N";
  for (int c : kCajasFicheros) letras += GUARDARC(c);
  letras += "N";
  // Without general parameters nothing is stored, though the notice about the corrections may
  // already have been shown.
  if (!GPARGEN) throw Error(EG_ARG, "GUARDAR", "No están cargados los parámetros generales");
  GPARGEN->PARAMCONTROL(letras);
  GPARGEN->GRABAR();
}

void FORMACONTROLFICHEROS::GRABADATOS_() { GRESULTADO = opciones().aArray(); }
