/*
 * Remembers window positions and list columns under the path of open screens, and caption texts
 * under the code of the innermost one. The constructor loads both tables into memory; from then on
 * placing and recording work only on those vectors. A window must push its code before it is
 * placed or recorded and pop it when done, since filaActual and TRADLISTA look up whatever is
 * current. File work runs inside guarded, and a table that cannot be opened leaves the registry
 * running with no rows from it.
 */
#include "core/DatosVideo.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "core/Ficheros.h"
#include "core/JServer.h"
#include "core/PosVentana.h"
#include "core/Registros.h"
#include "core/Texto.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"

namespace {

// The middle dot that separates a field from its width or caption (0xB7 in
// the file's Windows-1252).
constexpr const char* kPunto = "·";

// Rounds to the nearest whole number, halves away from zero: 2.5 gives 3 and -2.5 gives -3.
int enteroVideo(const Value& v) { return static_cast<int>(std::lround(v.toNumber())); }

// Halves rounded down, negative ones included.
int mitad(int n) { return static_cast<int>(std::floor(n / 2.0)); }

std::vector<std::string> piezas(const std::string& linea) {
  std::vector<std::string> v;
  const Array partes = ADIVPALABRAS(linea, kPunto);
  for (const Value& p : partes.items()) v.push_back(p.toText());
  return v;
}

std::vector<std::string> lineas(const std::string& texto) {
  MIRAMEMO memo(texto);
  std::vector<std::string> v;
  for (std::size_t i = 1; i <= memo.ELEMENTOS; ++i) v.push_back(memo.ELEMENTO(i));
  return v;
}

// A table replaced: an older memo or index of the same name must not
// survive next to the new file (the memo is written anew, the index goes),
// and nothing is replaced while another program uses the table.
void creaTabla(const std::string& fichero, const std::vector<FieldDef>& campos) {
  // The result of guarded is dropped here, which is why TRADGRABA looks for the file again after
  // creating it.
  guarded([&] { DBSERVER::DBCREATE(fichero, campos, {}); });
}

}  // namespace

DATOSVIDEO::DATOSVIDEO(const std::string& nombre) {
  const std::string base = RTrim(nombre);
  ficheroVideo_ = base + ".dbf";
  LEEVIDEO();
  ficheroTrad_ = FILEPATH(base) + "VideoTrad.dbf";
  TRADLEE();

  // Read once: a later change of resolution or work area is not seen, and the presenter must be
  // installed before this object is made.
  const ui::ScreenMetrics m = ui::presenter().screenMetrics();
  MAXX = m.screenWidth;
  MAXY = m.screenHeight;
  BORDEX = m.dialogFrameX;
  BORDEY = m.dialogFrameY;
  MAXCLX = m.workAreaWidth;
  MAXCLY = m.workAreaHeight;
  VSCROLLX = m.vScrollWidth;
  VSCROLLY = m.vScrollArrowHeight;
  CABECERAY = m.captionHeight;
  CABECERAX = m.captionButtonWidth;
}

// ---- the screen path ----------------------------------------------------------

void DATOSVIDEO::PUSHSECUENCIA(const std::string& codigo) {
  pantallaActual_ = codigo;
  // Each code takes three places, filled with zeros on the left, so POPSECUENCIA can cut by length
  // alone: "045" followed by "7" makes "045007".
  secuenciaActual_ += PadL(codigo, 3, U'0');
}

void DATOSVIDEO::POPSECUENCIA() {
  const long largo = static_cast<long>(Len(secuenciaActual_));
  // From "045007" this leaves the path "045" with "045" as the current screen. With one code or
  // none left, both become empty.
  if (largo > 3) {
    secuenciaActual_ = Left(secuenciaActual_, largo - 3);
    pantallaActual_ = Right(secuenciaActual_, 3);
  } else {
    secuenciaActual_.clear();
    pantallaActual_.clear();
  }
}

std::size_t DATOSVIDEO::BUSCASECUENCIA() const {
  for (std::size_t i = 0; i < avideo_.size(); ++i)
    if (avideo_[i].secuencia == secuenciaActual_) return i + 1;
  return 0;
}

const FILAVIDEO* DATOSVIDEO::filaActual() const {
  const std::size_t n = BUSCASECUENCIA();
  // Points into avideo_, so it must not be kept across a call that can add rows, such as AGREGA.
  return n ? &avideo_[n - 1] : nullptr;
}

// ---- recording ------------------------------------------------------------------

void DATOSVIDEO::AGREGA(const ui::Window& ventana, int filas, const std::string& campos) {
  siModificado_ = true;
  const ui::Rect r = ventana.frameRect();
  std::size_t n = BUSCASECUENCIA();
  if (n == 0) {
    avideo_.emplace_back();
    n = avideo_.size();
  }
  // The whole row is replaced, so columns recorded earlier for this path are lost when campos
  // comes in empty.
  avideo_[n - 1] = FILAVIDEO{secuenciaActual_, r.left, r.top, filas, campos};
}

void DATOSVIDEO::AGREGAVENTANA(const ui::Window& ventana) { AGREGA(ventana, 0, {}); }

void DATOSVIDEO::AGREGAGRID(const ui::Window& ventana, const GRIDVIDEO& grid) {
  const int referencia = grid.TAM10X();
  std::string campos;
  // Guards the division below against a zero reference.
  if (referencia > 0) {
    for (const COLUMNAVISIBLE& c : grid.ACOLUMNAS()) {
      // Width in tenths of the reference: 83 pixels against a reference of 60 give 830 / 60, so q
      // is 13, r is 50 and the text is "13.50". The part after the point is the remainder, not a
      // decimal fraction.
      const long w = static_cast<long>(c.ancho) * 10;
      const long q = w / referencia;
      const long r = w - q * referencia;
      campos += c.campo + kPunto + std::to_string(q) + "." + std::to_string(r) + "\r\n";
    }
  }
  AGREGA(ventana, grid.ROWCOUNT(), campos);
}

void DATOSVIDEO::AGREGASHELL(const ui::Window& ventana) {
  const ui::Rect r = ventana.frameRect();
  AGREGA(ventana, 0, std::to_string(r.width) + kPunto + std::to_string(r.height));
}

// ---- placing ----------------------------------------------------------------------

void DATOSVIDEO::SITUAORIGEN(ui::Window& ventana) {
  const FILAVIDEO* fila = filaActual();
  if (!fila) return;
  // Only the two position items are changed, so the window keeps its present size.
  const Array pos = MIRAPOSWINDOW(ventana);
  pos.at(1) = Value(fila->x);
  pos.at(2) = Value(fila->y);
  PONPOSWINDOW(ventana, pos);
}

void DATOSVIDEO::COLOCAWINDOW(ui::Window& ventana, int ancho, int alto) {
  // Centred in the work area unless the path has a row; the size always comes from the caller.
  // With MAXCLX 1920 and ancho 801, left is 559.
  int left = mitad(MAXCLX - ancho);
  int top = mitad(MAXCLY - alto);
  if (const FILAVIDEO* fila = filaActual()) {
    left = fila->x;
    top = fila->y;
  }
  PONPOSWINDOW(ventana, Array{left, top, ancho, alto});
}

void DATOSVIDEO::CENTRAWINDOW(ui::Window& ventana, int ancho, int alto) {
  const ui::Rect dueno = ventana.owner() ? ventana.owner()->frameRect() : ui::Rect{0, 0, MAXCLX, MAXCLY};
  // Centre on the owner first, then pull back from the right and bottom edges. An owner at 1500,
  // 400 wide, with a window of 600 in a work area of 1920: 1500 - 100 = 1400, which would end at
  // 2000, so left becomes 1320.
  int left = std::max(0, dueno.left + mitad(dueno.width - ancho));
  int top = std::max(0, dueno.top + mitad(dueno.height - alto));
  if (left + ancho > MAXCLX) left = MAXCLX - ancho;
  if (top + alto > MAXCLY) top = MAXCLY - alto;
  PONPOSWINDOW(ventana, Array{left, top, ancho, alto});
}

void DATOSVIDEO::COLOCASHELL(ui::Window& ventana) {
  const FILAVIDEO* fila = filaActual();
  if (!fila) return;
  const std::vector<std::string> p = piezas(fila->campos);
  // A row recorded without a size, as AGREGAVENTANA does, leaves the window as it stands.
  if (p.size() < 2) return;
  const int ancho = static_cast<int>(Val(p[0]));
  const int alto = static_cast<int>(Val(p[1]));
  if (ancho <= 0 || alto <= 0) return;
  // A main window may stand partly off the screen: no clamping here.
  ventana.setFrameRect({fila->x, fila->y, ancho, alto});
}

int DATOSVIDEO::NUMREGS(int defecto) const {
  const FILAVIDEO* fila = filaActual();
  // The default serves only a path without a row; a row recorded by AGREGAVENTANA answers 0.
  return fila ? fila->numregs : defecto;
}

std::vector<std::pair<std::string, std::string>> DATOSVIDEO::LISTACAMPOS() const {
  std::vector<std::pair<std::string, std::string>> pares;
  const FILAVIDEO* fila = filaActual();
  if (!fila) return pares;
  for (const std::string& linea : lineas(fila->campos)) {
    if (linea.empty()) continue;
    // A line must split into exactly name and width, with a width above zero; others are skipped
    // without giving up the rest. The width stays text, so "13.50" reaches the grid as it was
    // recorded.
    const std::vector<std::string> p = piezas(linea);
    // A name of blanks is as empty as no name.
    if (p.size() != 2 || Value(p[0]).isEmpty() || Val(p[1]) <= 0) continue;
    pares.emplace_back(RTrim(p[0]), p[1]);
  }
  return pares;
}

// ---- the table --------------------------------------------------------------------

void DATOSVIDEO::LEEVIDEO() {
  // Rows are added to avideo_ without clearing it, so this expects an empty registry.
  bool existe = os::exists(ficheroVideo_);
  if (existe) {
    std::unique_ptr<JSERVER> t = ABREDBFDUDOSO(ficheroVideo_);
    if (!t) {
      // A table a killed job left half made, which the open undid: made again.
      if (!os::exists(ficheroVideo_)) CREAVIDEO();
      return;
    }
    // The field X marks the present layout; a table without it is replaced by an empty one and its
    // rows are not carried over.
    if (t->FIELDPOS("X") > 0) {
      guarded([&] {
        for (t->GOTOP(); !t->EOF_(); t->SKIP())
          avideo_.push_back(FILAVIDEO{RTrim(t->FIELDGET("SECUENCIA").toText()), enteroVideo(t->FIELDGET("X")),
                                      enteroVideo(t->FIELDGET("Y")), enteroVideo(t->FIELDGET("NUMREGS")),
                                      t->FIELDGET("CAMPOS").toText()});
      });
    } else {
      existe = false;  // an older layout
    }
    // Must come before CREAVIDEO, which replaces the same file. It has its own guarded so that the
    // close is tried even after a failed read.
    guarded([&] { t->CLOSE(); });
  }
  if (!existe) CREAVIDEO();
  siModificado_ = false;
}

void DATOSVIDEO::GRABAR() {
  if (!siModificado_) return;
  std::unique_ptr<JSERVER> t = ABREDBFDUDOSO(ficheroVideo_);
  if (!t) return;
  const bool escrito = guarded([&] {
    // The table is emptied and written whole from memory, so rows another program stored in it
    // meanwhile are lost.
    t->ZAP();
    for (const FILAVIDEO& f : avideo_) {
      t->APPEND();
      // The field keeps the first 60 characters of a longer path.
      t->FIELDPUT("SECUENCIA", Value(Left(f.secuencia, 60)));
      t->FIELDPUT("X", Value(TAMMAXIMOXY(f.x)));
      t->FIELDPUT("Y", Value(TAMMAXIMOXY(f.y)));
      t->FIELDPUT("NUMREGS", Value(TAMMAXIMOXY(f.numregs)));
      t->FIELDPUT("CAMPOS", Value(f.campos));
    }
    t->CLOSE();
  });
  // Cleared only after the close succeeded; after a failure the next call tries again.
  if (escrito) siModificado_ = false;
}

void DATOSVIDEO::CREAVIDEO() {
  creaTabla(ficheroVideo_, {{"SECUENCIA", 'C', 60, 0},
                            {"X", 'N', 5, 0},
                            {"Y", 'N', 5, 0},
                            {"NUMREGS", 'N', 4, 0},
                            {"CAMPOS", 'M', 10, 0}});
}

DATOSVIDEO& DATOSVIDEO::ZAP() {
  // Forgets the stored layouts in memory and on disk; the screen path and the caption overrides
  // stay.
  avideo_.clear();
  siModificado_ = false;
  CREAVIDEO();
  return *this;
}

// Both limits fit four characters, sign included, the width of NUMREGS: 12000 is stored as 9999
// and -1500 as -999.
int DATOSVIDEO::TAMMAXIMOXY(int n) { return std::clamp(n, -999, 9999); }

// ---- caption overrides ------------------------------------------------------------

void DATOSVIDEO::creaTrad() { creaTabla(ficheroTrad_, {{"SECUENCIA", 'C', 3, 0}, {"CAMPOS", 'M', 10, 0}}); }

void DATOSVIDEO::TRADLEE() {
  if (!os::exists(ficheroTrad_)) {
    creaTrad();
    return;
  }
  std::unique_ptr<JSERVER> t = ABREDBFDUDOSO(ficheroTrad_);
  if (!t) {
    if (!os::exists(ficheroTrad_)) creaTrad();  // as the layout table above
    return;
  }
  guarded([&] {
    for (t->GOTOP(); !t->EOF_(); t->SKIP())
      atrad_.push_back(FILATRAD{RTrim(t->FIELDGET("SECUENCIA").toText()), t->FIELDGET("CAMPOS").toText()});
    t->CLOSE();
  });
}

std::vector<std::pair<std::string, std::string>> DATOSVIDEO::TRADLISTA() const {
  std::vector<std::pair<std::string, std::string>> pares;
  // Looked up by screen code alone, so a window shows the same captions whichever window opened
  // it.
  const auto fila = std::find_if(atrad_.begin(), atrad_.end(),
                                 [&](const FILATRAD& f) { return f.secuencia == pantallaActual_; });
  if (fila == atrad_.end()) return pares;
  for (const std::string& linea : lineas(fila->campos)) {
    if (linea.empty()) continue;
    const std::vector<std::string> p = piezas(linea);
    if (p.size() != 2) continue;
    const std::string campo = AllTrim(p[0]);
    const std::string rotulo = AllTrim(p[1]);
    if (campo.empty() || rotulo.empty()) continue;
    // Upper case here and in TRADDLV makes the match ignore letter case.
    pares.emplace_back(Upper(campo), rotulo);
  }
  return pares;
}

void DATOSVIDEO::TRADDLV(COLUMNASDLV& definiciones) const {
  for (const auto& par : TRADLISTA()) {
    const std::string& simbolo = par.first;
    const auto c = std::find_if(definiciones.begin(), definiciones.end(),
                                [&](const CLDLVCOLUMNA& d) { return Upper(AllTrim(d.SIMBOLO)) == simbolo; });
    // An override for a field the grid does not offer is passed over.
    if (c != definiciones.end()) c->CABECERA = par.second;
  }
}

bool DATOSVIDEO::TRADGRABA() {
  if (!os::exists(ficheroTrad_)) creaTrad();
  if (!os::exists(ficheroTrad_)) return false;
  std::unique_ptr<JSERVER> t = ABREDBFDUDOSO(ficheroTrad_);
  if (!t) return false;
  return guarded([&] {
    t->ZAP();
    for (const FILATRAD& f : atrad_) {
      // A screen whose captions were emptied leaves the file, though its row stays in atrad_.
      if (f.campos.empty()) continue;
      t->APPEND();
      t->FIELDPUT("SECUENCIA", Value(f.secuencia));
      t->FIELDPUT("CAMPOS", Value(f.campos));
    }
    t->CLOSE();
  });
}

// Changes memory only; TRADGRABA must follow for the captions to outlast the run.
void DATOSVIDEO::PONTRAD(const std::string& campos) {
  const auto fila = std::find_if(atrad_.begin(), atrad_.end(),
                                 [&](const FILATRAD& f) { return f.secuencia == pantallaActual_; });
  if (fila != atrad_.end())
    fila->campos = campos;
  else
    atrad_.push_back(FILATRAD{pantallaActual_, campos});
}
