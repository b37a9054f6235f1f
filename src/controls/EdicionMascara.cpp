/*
 * Runs a masked edit as a plain text model. PICTURE or FIELDSPEC sets the mask, and VALUE_ formats
 * a value into texto_, the working text, and ventana_, the shown text. DISPATCH sends keys to
 * KEYEVENT and PROCESSCHAR, which change texto_; UPDATEEDITOWNER then copies it to ventana_ and
 * sets MODIFIED, and UPDATE_ parses the shown text back into value_. Caret and mask positions
 * count from 1, while selIni_ and selFin_ are offsets from 0 with the end exclusive. The mask
 * keeps "." and "," as its separators whatever signs are shown.
 */
#include "controls/EdicionMascara.h"

#include <algorithm>

#include "controls/Fechas.h"
#include "controls/Globals.h"
#include "controls/Unformat.h"
#include "core/Globals.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Transform.h"
#include "platform/ui/Presenter.h"

namespace {

std::u32string u32(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += nextCodePoint(s, pos);
  return out;
}

std::string utf8(std::u32string_view s) {
  std::string out;
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

char32_t primero(const std::string& s, char32_t siVacio) {
  if (s.empty()) return siVacio;
  std::size_t pos = 0;
  return nextCodePoint(s, pos) & 0xFFFF;
}

// A letter's place in this string is its index in funciones_, so reordering the letters would
// change which flag each one sets.
constexpr std::string_view kFunciones = "BCDERXZ(!A";

bool esDigito(char32_t c) { return c >= '0' && c <= '9'; }
bool esBlanco(char32_t c) { return c == ' '; }

bool todoBlanco(const std::u32string& s) {
  return std::all_of(s.begin(), s.end(), [](char32_t c) { return c == ' '; });
}

int largoSinBlancosFinales(const std::u32string& s) {
  std::size_t n = s.size();
  while (n > 0 && s[n - 1] == ' ') --n;
  return static_cast<int>(n);
}

}  // namespace

// Symbols are matched by case, so a lower-case "x" in a mask is a literal. The 0 that plan()
// answers outside the mask is refused here, which makes positions beyond either end not editable.
bool ISEDITTEMPLCHAR(char32_t c) {
  return c != 0 && std::u32string_view(U"ANX9!YL#").find(c) != std::u32string_view::npos;
}

EdicionMascara::EdicionMascara()
    : sepDecimal_(primero(settings().decimalSign, U'.')), sepMiles_(primero(settings().thousandsSign, U',')) {
  UPDATE_();
}

// --- model --------------------------------------------------------------------

const std::string& EdicionMascara::PICTURE(std::string_view p) {
  picture_ = std::string(p);
  const std::u32string pp = u32(p);
  std::size_t k = pp.size();  // 0-based position of the first blank
  if (!pp.empty() && pp[0] == '@') {
    // In "@E 999,999.99" the blank is at k = 2: the letters between "@" and the blank are
    // functions, and what follows it is the mask. Letters not in kFunciones are skipped, and
    // without a blank the mask is empty.
    k = std::min(pp.find(U' '), pp.size());
    for (std::size_t i = 1; i < k; ++i) {
      const char32_t c = upperChar(pp[i]);
      const std::size_t f = c < 0x80 ? kFunciones.find(static_cast<char>(c)) : std::string_view::npos;
      if (f == std::string_view::npos) continue;
      funciones_[f] = true;
      if (c == 'E') sepMiles_ = primero(GSIGNOMILES, sepMiles_);
    }
    mascara_ = k + 1 < pp.size() ? pp.substr(k + 1) : std::u32string();
  } else {
    mascara_ = pp;
  }
  // A date ignores the picture it was given: its mask comes from the runtime's date format, so
  // dd/mm/yyyy gives "99/99/9999".
  if (type_ == 'D') {
    picture_ = "@D";
    mascara_.clear();
    for (char c : Upper(dateFormatText())) mascara_ += (c == 'D' || c == 'M' || c == 'Y') ? U'9' : char32_t(c);
  }
  // A number mask without a point gets a virtual decimal position just past its end (see
  // DECIMALPOS), so its digits are handled as an integer part.
  if (type_ == 'N') sinPuntoDecimal_ = mascara_.find(U'.') == std::u32string::npos;
  return picture_;
}

// Takes type and mask from the field, then puts in the empty value of that type. The field's own
// picture wins over the derived one; a numeric length of 10 with 2 decimals derives "#######.##",
// the point counted in the length. A null field leaves the mask and value as they were.
void EdicionMascara::FIELDSPEC(std::shared_ptr<const ::FIELDSPEC> fs) {
  fs_ = std::move(fs);
  if (!fs_) return;
  const char t = fs_->VALTYPE();
  const int largo = std::max(0, fs_->LENGTH());
  const int dec = std::max(0, fs_->DECIMALS());
  std::string derivada;
  switch (t) {
    case 'C': derivada.assign(static_cast<std::size_t>(largo), 'X'); break;
    case 'D': derivada = "@D"; break;
    case 'L': derivada = "L"; break;
    case 'N':
      if (dec > 0)
        derivada = std::string(static_cast<std::size_t>(std::max(0, largo - dec - 1)), '#') + "." +
                   std::string(static_cast<std::size_t>(dec), '#');
      else
        derivada.assign(static_cast<std::size_t>(largo), '#');
      break;
    default: break;
  }
  const std::string p = fs_->PICTURE().empty() ? derivada : fs_->PICTURE();
  if (!p.empty()) {
    mascara_ = u32(derivada);
    // The type has to be set before PICTURE runs, because PICTURE builds the date mask and sets
    // sinPuntoDecimal_ from it.
    type_ = t;
    PICTURE(p);
  }
  switch (t) {
    case 'L': VALUE_(false); break;
    case 'N': VALUE_(0.0); break;
    case 'D': VALUE_(Date{}); break;
    case 'C': VALUE_(std::string()); break;
    default: break;
  }
  MODIFIED = false;
}

// Position from 1 of the mask's point: 6 in "9,999.99", and 4 in "999", where it is the place
// after the last digit. Dates answer 0, as do texts without a point, which sends their insertions
// and deletions down the branches for positions after the point.
int EdicionMascara::DECIMALPOS() const {
  if (type_ == 'D') return 0;
  if (type_ == 'N' && sinPuntoDecimal_) return ITEMPLLEN() + 1;
  const std::size_t p = mascara_.find(U'.');
  return p == std::u32string::npos ? 0 : static_cast<int>(p) + 1;
}

std::string EdicionMascara::MASCARA() const { return utf8(mascara_); }

bool EdicionMascara::funcion(char letra) const {
  const std::size_t f = kFunciones.find(letra);
  return f != std::string_view::npos && funciones_[f];
}

// --- platform state -----------------------------------------------------------

std::string EdicionMascara::TEXTOEDICION() const { return utf8(texto_); }
std::string EdicionMascara::textoVentana() const { return utf8(ventana_); }

// Replaces the shown text and puts the caret at its start; neither texto_ nor MODIFIED changes
// here.
void EdicionMascara::textoVentana(std::string_view t) {
  ventana_ = u32(t);
  CURPOS_(1);
}

void EdicionMascara::CURPOS_(int p) {
  // The caret may stand one place past the last character. Moving it drops the selection, so code
  // that must keep a selection has to save it and call SELECTION afterwards.
  caret_ = std::clamp(p, 1, static_cast<int>(ventana_.size()) + 1);
  selIni_ = selFin_ = caret_ - 1;
}

// A negative end means the end of the text, and reversed ends are swapped. An empty selection
// collapses to the caret, not to the given start, so deletion acts where the caret is.
void EdicionMascara::SELECTION(int inicio, int fin, int caret) {
  const int largo = static_cast<int>(ventana_.size());
  if (fin < 0) fin = largo;
  inicio = std::clamp(inicio, 0, largo);
  fin = std::clamp(fin, 0, largo);
  if (fin < inicio) std::swap(inicio, fin);
  caret_ = std::clamp(caret, 1, largo + 1);
  selIni_ = inicio;
  selFin_ = fin;
  if (selIni_ == selFin_) selIni_ = selFin_ = caret_ - 1;
}

void EdicionMascara::estadoPlataforma(std::string_view texto, int caret, int inicio, int fin) {
  std::u32string t = u32(texto);
  // Text that differs was changed in the widget itself, so it counts as an edit. It is kept in
  // ventana_, from where UPDATE_ parses it.
  if (t != ventana_) {
    ventana_ = std::move(t);
    MODIFIED = true;
  }
  SELECTION(inicio, fin, caret);
}

void EdicionMascara::clicDelRaton(int caret) {
  CURPOS_(caret);
  if (type_ != 'C' || mascara_.empty()) return;
  // In a text field a click beyond the text lands right after it: with "Ana" in ten places, a
  // click at 8 puts the caret at 4. In a full field NEXTEDITPOS answers the place past the end, so
  // no click is pulled back.
  int ultimo = 0;
  for (int i = 1; i <= static_cast<int>(texto_.size()); ++i)
    if (ISEDITPOS(i) && !esBlanco(car(i))) ultimo = i;
  const int trasElTexto = NEXTEDITPOS(ultimo + 1);
  if (caret_ > trasElTexto) CURPOS_(trasElTexto);
}

// 2 forces overwriting, 1 follows the Insert key's state, and other values insert.
bool EdicionMascara::modoSobrescribir() const {
  return sobrescritura == 2 || (sobrescritura == 1 && ISOVERWRITEMODEENABLED());
}

// Positions outside the text answer 0, and pon() ignores them, so callers can look at p + 1 or p -
// 1 without checking the bounds first.
char32_t EdicionMascara::car(int p) const {
  return p >= 1 && p <= static_cast<int>(texto_.size()) ? texto_[static_cast<std::size_t>(p - 1)] : 0;
}

char32_t EdicionMascara::plan(int p) const {
  return p >= 1 && p <= ITEMPLLEN() ? mascara_[static_cast<std::size_t>(p - 1)] : 0;
}

void EdicionMascara::pon(int p, char32_t c) {
  if (p >= 1 && p <= static_cast<int>(texto_.size())) texto_[static_cast<std::size_t>(p - 1)] = c;
}

// The first "9", or the first "#" when the mask has no "9"; 0 when it has neither. INSERTCHAR
// looks here to see whether an integer part still has room on its left.
int EdicionMascara::primerNueve() const {
  std::size_t n = mascara_.find(U'9');
  if (n == std::u32string::npos) n = mascara_.find(U'#');
  return n == std::u32string::npos ? 0 : static_cast<int>(n) + 1;
}

bool EdicionMascara::nulable() const { return fs_ && fs_->NULLABLE(); }

bool EdicionMascara::sinSigno() const { return type_ == 'N' && fs_ && fs_->NONEGATIVO(); }

// --- typing and editing -------------------------------------------------------

int EdicionMascara::NEXTEDITPOS(int nPos) const {
  for (int i = std::max(nPos, 1); i <= ITEMPLLEN(); ++i)
    if (ISEDITPOS(i)) return i;
  return nPos;
}

int EdicionMascara::PREVEDITPOS(int nPos) const {
  for (int i = std::min(nPos, ITEMPLLEN()); i >= 1; --i)
    if (ISEDITPOS(i)) return i;
  return 0;
}

bool EdicionMascara::ISEDITPOS(int nPos) const { return ISEDITTEMPLCHAR(plan(nPos)); }

// Tells whether a character may stand under a mask symbol. blancoPasa lets a blank stand under any
// editable symbol, which shifting text needs; typing is stricter. Signs pass under "#" for every
// type but under "9" just for numbers.
bool EdicionMascara::MATCHESTEMPLCHAR(char32_t c, char32_t t, bool blancoPasa) const {
  if (!ISEDITTEMPLCHAR(t)) return false;
  if (esBlanco(c) && blancoPasa) return true;
  const char32_t u = upperChar(c);
  auto en = [u](std::string_view letras) {
    // The range test comes before the narrowing cast, which could otherwise turn a wide character
    // into a matching letter.
    return u < 0x80 && letras.find(static_cast<char>(u)) != std::string_view::npos;
  };
  switch (t) {
    case 'A': return isLetter(c);
    case 'N': return isLetter(c) || esDigito(c);
    case 'X': case '!': return true;
    case '9': return esDigito(c) || (type_ == 'N' && (c == ' ' || c == '+' || c == '-'));
    case '#': return esDigito(c) || c == ' ' || c == '+' || c == '-';
    case 'Y': return en(kLetrasSiNo);
    case 'L': return en(kLetrasSiNo) || en(kLetraVerdadero) || en(kLetraFalso);
    default: return false;
  }
}

bool EdicionMascara::ISVALIDCHAR(char32_t c, int nPos, bool blancoPasa) const {
  return MATCHESTEMPLCHAR(c, plan(nPos), blancoPasa);
}

void EdicionMascara::INVALIDACTION() {
  // While pasting, refusals are noted in a flag and PASTE beeps once at the end instead of once
  // per character.
  if (pegando_ > 0) pitoEnPegado_ = true;
  else ++pitidos_;
}

void EdicionMascara::PUTCHAR(char32_t c, int nPos) {
  if (nPos < 1 || nPos > static_cast<int>(texto_.size())) return;
  // The "!" function raises the whole text; the "!" mask symbol raises its own position and is
  // handled in PROCESSCHAR.
  if (funcion('!')) c = upperChar(c);
  pon(nPos, c);
}

void EdicionMascara::UPDATEEDITOWNER() {
  const int caret = caret_;
  // The text is replaced before the caret is set again, because CURPOS_ limits the caret to the
  // length of ventana_. Any selection is lost here.
  ventana_ = texto_;
  MODIFIED = true;
  CURPOS_(caret);
}

// Position of the first non-blank character standing on a separator or an editable symbol; a minus
// sign counts, so "   -12" gives 4. The last position is not examined but is the answer for a
// blank number, and an empty text gives 0.
int EdicionMascara::FIRSTNUMBERPOSITION(const std::u32string& texto, const std::u32string& plantilla) {
  const int largo = static_cast<int>(texto.size());
  for (int i = 1; i < largo; ++i) {
    const char32_t c = texto[static_cast<std::size_t>(i - 1)];
    const char32_t t = i <= static_cast<int>(plantilla.size()) ? plantilla[static_cast<std::size_t>(i - 1)] : 0;
    if (c != ' ' && (t == ',' || t == '.' || (ISEDITTEMPLCHAR(t) && t != '-' && t != '+'))) return i;
  }
  return largo;
}

void EdicionMascara::PONNEGATIVO() {
  // The old sign goes first so that the search finds a digit: "- 12" becomes "  12", then " -12".
  // When the digits start at position 1 the text is left without a sign, which PROCESSCHAR reads
  // as no room.
  std::replace(texto_.begin(), texto_.end(), U'-', U' ');
  const int n = FIRSTNUMBERPOSITION();
  if (n > 1)
    texto_ = std::u32string(static_cast<std::size_t>(n - 2), U' ') + U'-' + texto_.substr(static_cast<std::size_t>(n - 1));
}

// Keeps a number's caret off the blanks to the left of its first digit or sign.
void EdicionMascara::MIRAPOSICION() {
  if (type_ != 'N') return;
  const int n = FIRSTNUMBERPOSITION();
  if (n > caret_) CURPOS_(n);
}

// Types one character at the caret. The answer is true even for a refused key, so the platform
// does not type it again. Deleting a selection is the caller's task and must come first.
bool EdicionMascara::PROCESSCHAR(char32_t c) {
  if (type_ == 'N' && c == ' ') return true;
  if (type_ == 'N' && (c == '+' || c == '-')) {
    if (c == '-' && sinSigno()) {
      INVALIDACTION();
      return true;
    }
    // A sign key on a negative number removes the minus, "+" and "-" alike. On a positive one "-"
    // takes the blank before the first digit: " 12" becomes "-12".
    if (texto_.find(U'-') != std::u32string::npos) {
      std::replace(texto_.begin(), texto_.end(), U'-', U' ');
    } else if (c == '-') {
      const int n = FIRSTNUMBERPOSITION();
      if (n <= 1) {
        INVALIDACTION();  // a full number has no room for the sign
        return true;
      }
      texto_ = std::u32string(static_cast<std::size_t>(n - 2), U' ') + U'-' +
               texto_.substr(static_cast<std::size_t>(n - 1));
    }
    UPDATEEDITOWNER();
    return true;
  }
  int p = caret_;
  const bool eraNegativo = type_ == 'N' && texto_.find(U'-') != std::u32string::npos;
  // A digit that would push the sign out, or spill a negative number's
  // integer digits into its decimals, is refused with everything as it was.
  const std::u32string textoAntes = texto_;
  const int caretAntes = caret_;
  // Both uses come before UPDATEEDITOWNER, so ventana_ and MODIFIED are still untouched, and
  // restoring texto_ and the caret undoes the key.
  auto rechaza = [&] {
    texto_ = textoAntes;
    CURPOS_(caretAntes);
    INVALIDACTION();
    return true;
  };
  const int dp = DECIMALPOS();
  const bool sobrescribir = modoSobrescribir();
  // A caret among the leading blanks acts at the number instead. With "9999.99" showing "   0.00"
  // and the caret at 1, p moves to 4, the zero is blanked and p becomes 5, so a 7 gives "   7.00".
  if (type_ == 'N' && p != dp) {
    // A sign at the very left stands where a blank would: the shown "-0"
    // gives way to the digit as it does from a blank.
    if (p < dp && (car(p) == ' ' || (eraNegativo && car(p) == '-'))) {
      p = FIRSTNUMBERPOSITION();
      if (car(p) == '-' && car(p + 1) == '0') {
        pon(p, U' ');
        pon(p + 1, U'-');
        p += 2;
      } else if (car(p) == '0') {
        pon(p, U' ');
        p += 1;  // a shown leading zero gives way to the digit typed
      }
      if (sobrescribir) CURPOS_(p);
    } else if (p > dp && p <= static_cast<int>(texto_.size()) && car(p) == ' ') {
      // A caret on a blank decimal goes back to the first blank after the text, so decimals fill
      // without gaps.
      p = largoSinBlancosFinales(texto_) + 1;
      CURPOS_(p);
    }
  } else if (eraNegativo && p == dp) {
    const int n = FIRSTNUMBERPOSITION();
    if (car(n) == '-' && car(n + 1) == '0' && n + 2 == dp) {
      pon(n, U' ');  // "-0": the zero has no room to be pushed left
      pon(n + 1, U'-');
    }
  }
  // On the decimal point, or past the end of a mask without one, the digit will enter to the left,
  // so it is checked against the symbol before. Past the end this needs a blank first position; in
  // a full number t stays 0 and the key is refused.
  char32_t t = plan(p);
  if (t == '.' || (sinPuntoDecimal_ && type_ == 'N' && p > ITEMPLLEN() && !texto_.empty() && texto_[0] == ' '))
    t = plan(p - 1);
  if (!MATCHESTEMPLCHAR(c, t)) {
    INVALIDACTION();
    return true;
  }
  if (t == '!') c = upperChar(c);
  // Dates overwrite even in insert mode, because shifting would carry digits across the day, month
  // and year parts.
  if (!sobrescribir && type_ != 'D') {
    INSERTCHAR(c, p);
  } else if (type_ == 'N' && caret_ == dp && !texto_.empty() && texto_[0] == ' ') {
    INSERTCHAR(c, p);  // calculator entry: the digits move left
  } else if (eraNegativo && caret_ == dp) {
    return rechaza();  // the integer part is full up to the sign
  } else {
    // Overwriting with the caret past a blank text starts again at position 1.
    if (caret_ > static_cast<int>(texto_.size()) && todoBlanco(texto_)) CURPOS_(1);
    p = caret_;
    if (plan(p) == '.') {
      ++p;
      CURPOS_(p);
    }
    PUTCHAR(c, p);
    // The template's decimal point and thousands positions are skipped.
    const char32_t siguiente = plan(caret_ + 1);
    if (siguiente == '.' || siguiente == ',') CURPOS_(caret_ + 1);
  }
  // Shifting digits can move or swallow the sign, so it is placed again next to the first digit.
  // If it no longer fits, the whole key is undone.
  if (eraNegativo) {
    PONNEGATIVO();
    if (texto_.find(U'-') == std::u32string::npos) return rechaza();
  }
  UPDATEEDITOWNER();
  // A sign on the first digit position ends the integer part as a digit
  // would, but the caret stays there: the next digit is refused, not
  // taken as a decimal.
  const int n = primerNueve();
  // With "  12.00" and the caret on the point, a 3 gives " 123.00" and INSERTCHAR leaves the caret
  // at 4. The first position is still blank, so the caret returns to 5 and the next digit pushes
  // again. Once the first position holds a digit, NEXTEDITPOS() moves the caret on.
  if ((car(n) == ' ' || car(n) == '-') && caret_ < dp) CURPOS_(caret_ + 1);
  else CURPOS_(NEXTEDITPOS());
  return true;
}

// Up to the decimal position, characters move left into the blanks and the new one enters just
// before p. After it, characters move right. Text fields whose mask has no point take the second
// way, as their decimal position is 0.
void EdicionMascara::INSERTCHAR(char32_t c, int p) {
  const int dp = DECIMALPOS();
  if (p <= dp) {
    const int n = primerNueve();
    if (n > 0 && car(n) == ' ' && p > n) {
      // With mask "9,999" and "  123", a 4 typed at the end moves 1, 2 and 3 one digit place left.
      // The comma's place gets the thousands sign because a digit now stands before it, and the
      // result is "1,234".
      for (int i = n; i <= p - 1; ++i) {
        if (ISEDITPOS(i)) {
          const int sig = NEXTEDITPOS(i + 1);
          if (ISEDITPOS(sig) && sig <= static_cast<int>(texto_.size())) pon(i, car(sig));
        } else if (plan(i) == ',') {
          const char32_t izq = car(PREVEDITPOS(i));
          if (izq != ' ' && izq != '-' && izq != 0) pon(i, sepMiles_);
        }
      }
      // When the place before p is a separator, the character goes one further left, onto the
      // digit position.
      PUTCHAR(c, plan(p - 1) == ',' ? p - 2 : p - 1);
      CURPOS_(p - 1);
    } else if (ISEDITPOS(p)) {
      // With no blank left to push into, the character at p is replaced, even in insert mode.
      PUTCHAR(c, p);
    } else {
      INVALIDACTION();  // no room, and a literal (the decimal point) is never typed over
    }
    return;
  }
  // Decimals: what stood there moves right while each position takes it.
  if (p < 1 || p > static_cast<int>(texto_.size())) return;
  // Inserting 7 at position 3 of "0.25" gives "0.72": the 2 moves right and the 5 falls off the
  // end. The shift also stops where the carried character does not fit the next symbol, and that
  // character is dropped.
  char32_t llevado = car(p);
  PUTCHAR(c, p);
  int i = p;
  for (;;) {
    const int sig = NEXTEDITPOS(i + 1);
    if (!ISEDITPOS(sig) || sig <= i || sig > static_cast<int>(texto_.size())) break;
    if (!ISVALIDCHAR(llevado, sig, true)) break;
    const char32_t antes = car(sig);
    pon(sig, llevado);
    llevado = antes;
    i = sig;
  }
}

// Deletes one position and closes the gap from the side away from the decimal point, so the other
// digits keep their place value. A literal or a position outside the text beeps and changes
// nothing.
void EdicionMascara::DELETECHAR(int p) {
  if (!ISEDITPOS(p) || p > static_cast<int>(texto_.size())) {
    INVALIDACTION();
    return;
  }
  int menos = 0;
  if (type_ == 'N') {
    const std::size_t m = texto_.find(U'-');
    // A sign elsewhere in the number is noted so it can be placed again at the end; when p is the
    // sign itself, it is simply deleted.
    if (m != std::u32string::npos && static_cast<int>(m) + 1 != p) menos = static_cast<int>(m) + 1;
  }
  const int dp = DECIMALPOS();
  int ultima = p;
  if (p < dp) {
    const int n = std::max(primerNueve(), 1);
    CURPOS_(p + 1);
    // The digits to the left move right: deleting position 3 of "1234.00" gives " 124.00".
    for (int i = p - 1; i >= n; --i) {
      if (ISEDITPOS(i)) {
        pon(NEXTEDITPOS(i + 1), car(i));
      } else if (plan(i) == ',') {
        const int izq = PREVEDITPOS(i);
        // A separator is blanked once no digit will remain on its left: "1,234" less its last
        // digit becomes "  123", not " ,123".
        if (izq == primerNueve() || car(PREVEDITPOS(PREVEDITPOS(i) - 1)) == ' ') pon(i, U' ');
      }
      ultima = i;
    }
  } else if (type_ != 'D') {
    int i = p;
    for (;;) {
      const int sig = NEXTEDITPOS(i + 1);
      if (!ISEDITPOS(sig) || sig > static_cast<int>(texto_.size())) {
        pon(i, U' ');
        break;
      }
      const char32_t c = car(sig);
      if (!(ISVALIDCHAR(c, i, true) || (type_ == 'N' && c == '*'))) break;
      pon(i, c);
      pon(sig, U' ');
      i = sig;
    }
    ultima = i;
  }
  if (ISEDITPOS(ultima)) pon(ultima, U' ');
  if (ultima < dp) {
    const std::size_t m = texto_.find(sepMiles_);
    if (m != std::u32string::npos && m > 0 && texto_[m - 1] == ' ') texto_[m] = U' ';
  } else if (type_ == 'N' && !texto_.empty() && texto_.back() == ' ') {
    // Deleting position 3 of "0.25" first gives "0.5 " and then "0.50".
    texto_.back() = U'0';  // decimals are refilled with zeros
  }
  if (menos) PONNEGATIVO();
  UPDATEEDITOWNER();
}

// Deletes from s up to but not including e, both counted from 1; with s equal to e it deletes the
// one position at s, as the Delete key does without a selection. Integer digits, a range across
// the point, dates, decimals and text each close up in their own way.
void EdicionMascara::DELETESELECTION(int s, int e) {
  e = e > s ? e - 1 : s;
  const int dp = DECIMALPOS();
  const bool sobrescribir = modoSobrescribir();
  const int largo = static_cast<int>(texto_.size());
  if (s < dp && e < dp) {
    // Going left to right is correct here because DELETECHAR moves what is on the left: places 2
    // and 3 of "1234" give " 134" and then "  14", with the characters still to be deleted
    // unmoved.
    for (int i = s; i <= e; ++i)
      if (ISEDITPOS(i)) DELETECHAR(i);
    if (sobrescribir)
      CURPOS_(sinPuntoDecimal_ && s != e && e == largo ? s : e + 1);
    else
      CURPOS_(s == e ? s + 1 : e + 1);
  } else if (s < dp) {
    for (int i = s; i <= dp; ++i)
      if (ISEDITPOS(i)) DELETECHAR(i);
    // Decimals covered by the range become zeros instead of closing up, so the number keeps its
    // decimal places.
    if (type_ == 'N')
      for (int i = dp + 1; i <= e; ++i)
        if (ISEDITPOS(i)) pon(i, U'0');
    UPDATEEDITOWNER();
    CURPOS_(sobrescribir ? s : dp);
  } else if (type_ == 'D') {
    const bool sinSeleccion = s == e;
    for (int i = s; i <= e; ++i)
      if (ISEDITPOS(i)) DELETECHAR(i);
    CURPOS_(sinSeleccion ? s + 1 : s);
  } else if (type_ == 'N') {
    // Each deletion pulls the later decimals left, so position s is deleted again and again:
    // places 3 and 4 of "0.375" give "0.750" and then "0.500".
    for (int i = s; i <= e; ++i)
      if (ISEDITPOS(i)) DELETECHAR(s);
    CURPOS_(s);
  } else {
    // The tail is copied over the gap and the end is filled with blanks: "abcdef" without places 2
    // and 3 becomes "adef  ". Copying stops at a character that its new position does not accept.
    for (int k = 1; k <= largo - s + 1; ++k) {
      const int origen = e + k, destino = s + k - 1;
      if (ISEDITPOS(origen)) {
        const char32_t c = car(origen);
        if (c == 0 || !ISVALIDCHAR(c, destino, true)) break;
        pon(destino, c);
      } else {
        pon(destino, U' ');
      }
    }
    UPDATEEDITOWNER();
    CURPOS_(s);
  }
}

// Turns the selection's offsets into positions from 1. Without a selection both ends are the
// caret, so the character there is deleted.
void EdicionMascara::borraSeleccionComoSuprimir() { DELETESELECTION(selIni_ + 1, selFin_ + 1); }

// After a deletion the caret of a number or a date does not rest on a literal.
void EdicionMascara::fueraDeLiteral() {
  if (type_ != 'N' && type_ != 'D') return;
  const int dp = DECIMALPOS();
  // A number's decimal position is exempt, because typing there is what pushes digits to the left.
  if (((dp != 0 && caret_ != dp) || (dp == 0 && caret_ <= ITEMPLLEN())) && !ISEDITPOS(caret_))
    CURPOS_(NEXTEDITPOS());
}

// Handles one key and answers whether it was consumed; false leaves it to the platform. Key
// releases are consumed without any effect.
bool EdicionMascara::KEYEVENT(const EventoEdicion& e) {
  using T = EventoEdicion::Tipo;
  if (e.tipo == T::TeclaArriba) return true;
  const int dp = DECIMALPOS();
  if (e.tipo == T::TeclaAbajo) {
    const bool blancoInicial = !texto_.empty() && texto_[0] == ' ';
    switch (e.tecla) {
      case tecla::Izquierda:
        // With a leading blank the caret steps one place at a time and can stop on the decimal
        // point, but it jumps over a thousands sign. MIRAPOSICION then brings it back if it
        // entered the blanks before a number.
        if (blancoInicial && caret_ > 1)
          CURPOS_(car(caret_ - 1) == sepMiles_ ? PREVEDITPOS() : caret_ - 1);
        else
          CURPOS_(PREVEDITPOS());
        MIRAPOSICION();
        return true;
      case tecla::Derecha:
        if (blancoInicial && caret_ < dp)
          CURPOS_(car(caret_ + 1) == sepMiles_ ? NEXTEDITPOS() : caret_ + 1);
        else
          CURPOS_(NEXTEDITPOS());
        MIRAPOSICION();
        return true;
      case tecla::Inicio:
        CURPOS_(NEXTEDITPOS(1));
        MIRAPOSICION();
        return true;
      case tecla::Fin:
        // End goes right after the last non-blank character of a text, but after the last editable
        // position of the other types.
        CURPOS_(type_ == 'C' ? largoSinBlancosFinales(texto_) + 1 : PREVEDITPOS(ITEMPLLEN()) + 1);
        MIRAPOSICION();
        return true;
      case tecla::Suprimir:
      case tecla::Retroceso:
        // With a selection Backspace works as Delete. Without one it steps back to the previous
        // editable position and deletes there.
        if (e.tecla == tecla::Suprimir || tieneSeleccion()) {
          borraSeleccionComoSuprimir();
        } else {
          const int p = PREVEDITPOS();
          CURPOS_(p);
          DELETECHAR(p);  // position 0: a beep, nothing deleted
        }
        fueraDeLiteral();
        MIRAPOSICION();
        return true;
      case tecla::Escape: return true;
      default: return false;
    }
  }
  if (e.tipo != T::Caracter) return false;
  const char32_t c = e.car;
  // Tested before anything else so that a refused minus neither fills in the zero nor deletes the
  // selection.
  if (c == '-' && sinSigno()) {
    INVALIDACTION();
    return true;
  }
  if (esDigito(c) || c == '-' || ((c == ',' || c == '.') && !sinPuntoDecimal_)) ceroDeZ();
  // Comma and point both go to the first decimal, whichever sign the number shows. Neither is put
  // into the text.
  if ((c == ',' || c == '.') && type_ == 'N' && dp > 0 && !sinPuntoDecimal_) {
    if (tieneSeleccion()) borraSeleccionComoSuprimir();
    CURPOS_(dp + 1);
    return true;
  }
  if (c == 8 || c == 9 || c == 27 || c == 13) return true;
  if (tieneSeleccion()) {
    borraSeleccionComoSuprimir();
    fueraDeLiteral();
  }
  return PROCESSCHAR(c);
}

// Decides who handles an event, in an order that matters: the Insert key counts even in a
// read-only edit, the date letters come before the mask would refuse them, and a read-only edit or
// one without a mask leaves the rest to the platform. Clipboard and undo answers are requests for
// the caller to carry out.
RespuestaEdicion EdicionMascara::DISPATCH(const EventoEdicion& e) {
  using T = EventoEdicion::Tipo;
  using R = RespuestaEdicion;
  if (e.tipo == T::TeclaAbajo && e.tecla == tecla::Insertar && !e.shift && !e.ctrl) cambiaInsertar();
  if (type_ == 'D' && e.tipo == T::Caracter && !READONLY && e.car < 0x80 &&
      std::string_view("+-dDmMaA* ").find(static_cast<char>(e.car)) != std::string_view::npos) {
    FACILFECHA(e.car);
    return R::Consumido;
  }
  if (READONLY || mascara_.empty()) return R::Plataforma;
  switch (e.tipo) {
    case T::Pegar: return R::Pegar;
    case T::Cortar: return R::Cortar;
    case T::Deshacer: return R::Deshacer;
    default: break;
  }
  const bool caretKey = e.tecla == tecla::Izquierda || e.tecla == tecla::Derecha || e.tecla == tecla::Inicio ||
                        e.tecla == tecla::Fin;
  // Selecting with Shift and the caret keys, and Ctrl combinations, stay with the platform.
  // Characters are let through so that the control codes below are seen.
  if ((permiteSeleccion && e.shift && e.tipo != T::Caracter && caretKey) || (e.ctrl && e.tipo != T::Caracter))
    return R::Plataforma;
  const int codigo = e.tipo == T::Caracter ? static_cast<int>(e.car) : e.tecla;
  switch (codigo) {
    // These are the control characters that Ctrl+C, Ctrl+V, Ctrl+X and Ctrl+Z produce.
    case 3: return R::Copiar;
    case 22: return R::Pegar;
    case 24: return R::Cortar;
    case 26: return R::Deshacer;
    default: break;
  }
  return KEYEVENT(e) ? R::Consumido : R::Plataforma;
}

// Types the text character by character, so pasting obeys the same mask rules as the keyboard. A
// number too wide is refused before the selection is deleted, leaving the edit as it was; the
// answer is true either way.
bool EdicionMascara::PASTE(std::string_view texto) {
  if (pegadoNoCabe(texto)) {
    INVALIDACTION();
    return true;
  }
  ++pegando_;
  pitoEnPegado_ = false;
  if (std::any_of(texto.begin(), texto.end(), [](char c) { return c >= '0' && c <= '9'; })) ceroDeZ();
  if (tieneSeleccion()) borraSeleccionComoSuprimir();
  if (type_ == 'N' && (plan(caret_) == '.' || plan(caret_) == ',')) CURPOS_(NEXTEDITPOS());
  if (type_ == 'D' && !ISEDITPOS(caret_)) CURPOS_(NEXTEDITPOS());
  const int dp = DECIMALPOS();
  const bool conPunto = dp > 0 && mascara_.find(U'.') != std::u32string::npos;
  std::size_t pos = 0;
  while (pos < texto.size()) {
    const char32_t c = nextCodePoint(texto, pos);
    if (c == 0) break;  // the clipboard text ends at its zero
    // The decimal sign is not typed: at the decimal position it moves the caret to the decimals,
    // and when the integer digits have already carried the caret there it is skipped.
    if (c == sepDecimal_ && caret_ == dp && conPunto) CURPOS_(NEXTEDITPOS());
    else if (c == sepDecimal_ && caret_ == dp + 1 && conPunto) continue;  // a full integer part is there already
    else PROCESSCHAR(c);
  }
  --pegando_;
  if (pitoEnPegado_ && pegando_ == 0) ++pitidos_;
  return true;
}

// A pasted number is typed digit by digit, and one wider than the integer
// part would run on into the decimals: it is refused whole instead. A sign
// takes one place.
bool EdicionMascara::pegadoNoCabe(std::string_view texto) const {
  if (type_ != 'N' || mascara_.empty()) return false;
  int cifras = 0;
  bool signo = false;
  std::size_t pos = 0;
  while (pos < texto.size()) {
    const char32_t c = nextCodePoint(texto, pos);
    if (c == 0 || c == sepDecimal_) break;
    if (c == '-') signo = true;
    if (esDigito(c)) ++cifras;  // typed zeros take room too (see PROCESSCHAR)
  }
  int sitio = 0;
  for (int i = 1; i < DECIMALPOS() && i <= ITEMPLLEN(); ++i)
    if (ISEDITPOS(i)) ++sitio;
  // The room is counted from the mask, not from what the edit holds now. In "999.99" it is 3, so
  // "1234" and "-123" are refused, while "-12" and "12.345" pass, digits after the decimal sign
  // not being counted.
  return cifras + (signo && cifras > 0 ? 1 : 0) > sitio;
}

// "@Z" shows zero as blanks, which hide the decimal point. Before the first
// digit, sign or decimal key the blanks become the zero they stand for, so
// the entry goes on as from any zero: digits fill the integer part.
void EdicionMascara::ceroDeZ() {
  if (type_ != 'N' || !funcion('Z') || mascara_.empty() || texto_.empty() || !todoBlanco(texto_)) return;
  const PictureParts partes = splitPicture(picture_);
  std::string funciones;
  for (char f : partes.functions)
    if (f != 'Z') funciones += f;
  const std::u32string cero =
      u32(Transform(0.0, funciones.empty() ? partes.templ : "@" + funciones + " " + partes.templ));
  if (cero.size() != texto_.size()) return;  // a form this entry does not know: left as it is
  texto_ = cero;
  // UPDATEEDITOWNER drops the selection, so it is saved and set again; the key about to be handled
  // has yet to replace it. Without one the caret goes to 1, where PROCESSCHAR finds the number by
  // itself.
  const bool seleccion = tieneSeleccion();
  const int ini = selIni_, fin = selFin_, caret = caret_;
  UPDATEEDITOWNER();
  if (seleccion) SELECTION(ini, fin, caret);
  else CURPOS_(1);
}

// Answers the selected text and deletes it, or nothing without a selection. The text has to be
// copied before DELETESELECTION changes texto_.
std::optional<std::string> EdicionMascara::CUT() {
  if (!tieneSeleccion()) return std::nullopt;
  const std::size_t ini = std::min<std::size_t>(static_cast<std::size_t>(selIni_), texto_.size());
  const std::size_t fin = std::min<std::size_t>(static_cast<std::size_t>(selFin_), texto_.size());
  std::string cortado = utf8(std::u32string_view(texto_).substr(ini, fin - ini));
  DELETESELECTION(selIni_ + 1, selFin_ + 1);
  return cortado;
}

// --- values -------------------------------------------------------------------

std::string EdicionMascara::EMPTYVALUE() const {
  std::u32string out = mascara_;
  for (char32_t& c : out) {
    if (ISEDITTEMPLCHAR(c)) c = U' ';
    // The template is in the English layout; the edit shows the runtime's signs.
    else if (type_ == 'N' && c == '.') c = sepDecimal_;
    else if (type_ == 'N' && c == ',') c = sepMiles_;
  }
  return utf8(out);
}

// Formats a value into texto_ and ventana_ and leaves value_ and MODIFIED alone. Nil keeps the
// current type and shows the empty layout; another value sets the type.
void EdicionMascara::USUALVALUE(const Value& v) {
  Value w = v;
  if (!v.isNil()) {
    type_ = v.type();
    // A short text is padded to the mask's length, because positions beyond texto_ can be neither
    // read nor written.
    if (type_ == 'C' && static_cast<int>(Len(v.asText())) < ITEMPLLEN()) w = PadR(v.asText(), ITEMPLLEN());
  }
  texto_ = u32(v.isNil() ? EMPTYVALUE() : Transform(w, picture_));
  const std::u32string t = texto_;
  textoVentana(utf8(t));
}

Value EdicionMascara::VALUE_(const Value& v) {
  // The value comes from the data: it stays the edit's (its commit gives it
  // back unchanged), and the user learns why it shows as asterisks.
  if (!mascara_.empty() && v.isNumber() && !cabe(v)) avisaNoCabe();
  USUALVALUE(v);
  // The value is stored as it was given, without the padding or rounding of the shown text.
  value_ = v;
  MODIFIED = false;
  return v;
}

// The runtime's text of a value: numbers with the template's decimals and
// the runtime's decimal sign, dates in the date format, logicals as .T./.F.
std::string EdicionMascara::textoDelValor(const Value& v) const {
  switch (v.type()) {
    case 'N': {
      const std::size_t punto = mascara_.find(U'.');
      // The decimals are what follows the mask's point: in "999.99" the point is at offset 3, so 6
      // - 3 - 1 = 2.
      const int dec = type_ == 'N' && punto != std::u32string::npos ? ITEMPLLEN() - static_cast<int>(punto) - 1 : 0;
      return StrTran(StrFree(v.asNumber(), dec), ".", settings().decimalSign);
    }
    case 'D': return DToC(v.asDate());
    case 'L': return v.asLogic() ? ".T." : ".F.";
    case 'C': return v.asText();
    default: return {};
  }
}

// Whether a number shows through the picture, not as the asterisks of one
// that does not fit.
bool EdicionMascara::cabe(const Value& v) const {
  if (!v.isNumber() || mascara_.empty()) return true;
  const std::u32string f = u32(Transform(v, picture_));
  // An asterisk counts as overflow just where the mask has a digit symbol, so one that is a
  // literal of the mask does not.
  for (std::size_t i = 0; i < f.size() && i < mascara_.size(); ++i)
    if (f[i] == '*' && (mascara_[i] == '9' || mascara_[i] == '#')) return false;
  return true;
}

void EdicionMascara::avisaNoCabe() { ui::presenter().error(ventanaAvisos, kNoCabe); }

std::string EdicionMascara::TEXTVALUE() const {
  if (conBrowser_) return textoVentana();
  // A number too wide for the picture, shown as asterisks, reads as the
  // value it holds, never as 0. A text that is no date reads as the empty
  // date: the caller refuses it or stores it, never another date.
  if (type_ == 'N' && !MODIFIED && !cabe(value_)) return textoDelValor(value_);
  return textoDelValor(unformat(utf8(texto_), picture_, std::string(1, type_)));
}

// Sets the value from a text and shows it formatted. The old value's text is taken first, for
// VALUECHANGED; a number that does not fit is refused before anything is stored.
std::string EdicionMascara::TEXTVALUE(std::string_view texto) {
  const std::string antes = textoDelValor(value_);
  std::string t(texto);
  if (type_ == 'N' && conBrowser_) {
    // Thousands signs go before the decimal sign is turned into a point. With "." for thousands,
    // "1.234,5" becomes "1234,5" and then "1234.5"; the other order would remove both points.
    if (!GSIGNOMILES.empty()) t = StrTran(t, std::string_view(GSIGNOMILES).substr(0, 1), "");
    std::string sep;
    appendUtf8(sep, sepDecimal_);
    t = StrTran(t, sep, ".");
  }
  const std::string tipo(1, type_);
  Value nuevo;
  if (nulable())
    nuevo = unformat(t, picture_, tipo + "0");
  else if (type_ == 'N')
    nuevo = conBrowser_ ? Val(t) : textNumber(t);  // a cell editor's text has "." by now
  else
    nuevo = unformat(t, picture_, tipo);
  if (type_ == 'N' && !cabe(nuevo)) {
    avisaNoCabe();  // refused: the edit keeps its value and its text
    return t;
  }
  textoVentana(t);
  value_ = fs_ ? unformat(t, picture_, nulable() ? tipo + "0" : tipo) : Value(t);
  // Compares texts, not values. Without a field the text is compared as it came, so the same
  // number written differently counts as a change.
  VALUECHANGED = antes != textoDelValor(value_);
  value_ = nuevo;
  USUALVALUE(value_);
  return t;
}

// Commits the shown text to value_. Without a picture the text itself is the value. An edit that
// was not modified is left alone, so a number shown as asterisks is not parsed and lost.
void EdicionMascara::UPDATE_() {
  if (picture_.empty()) {
    value_ = textoVentana();
    MODIFIED = false;
    return;
  }
  if (!MODIFIED) return;
  std::string t = textoVentana();
  const std::string antes = textoDelValor(value_);
  if (type_ == 'N' && sinPuntoDecimal_) appendUtf8(t, sepDecimal_);
  const std::string tipo(1, type_);
  value_ = unformat(t, picture_, nulable() ? tipo + "0" : tipo);
  const std::string f = value_.isNil() ? std::string() : Transform(value_, picture_);
  // When the text is not what the value formats to, it is put in again through TEXTVALUE, so that
  // the edit shows the value's own form.
  if (f != t) {
    if (type_ == 'N') {
      const int d = std::max(0, static_cast<int>(Len(picture_)) - DECIMALPOS());
      TEXTVALUE(value_.isNil() ? std::string()
                               : StrTran(StrFree(value_.asNumber(), d), ".", settings().decimalSign));
    } else {
      TEXTVALUE(f);
    }
  }
  MODIFIED = false;
  // TEXTVALUE compared against the value already replaced above, so the flag is worked out again
  // from the text taken at the start.
  VALUECHANGED = antes != textoDelValor(value_);
}

// Answers the offsets to select when the edit gets the focus, or nothing to leave the selection as
// it is, as for numbers. A date is selected at full width and a text without its trailing blanks:
// "Ana   " gives 0 to 3.
std::optional<std::pair<int, int>> EdicionMascara::seleccionAlEnfocar(bool propietarioBrowser,
                                                                      bool teniaSeleccion) const {
  if (mascara_.empty() || type_ == 'N') return std::nullopt;
  if (propietarioBrowser) {
    if (!teniaSeleccion) return std::nullopt;
    return std::make_pair(0, largoSinBlancosFinales(texto_));
  }
  return std::make_pair(0, type_ == 'D' ? static_cast<int>(texto_.size()) : largoSinBlancosFinales(texto_));
}

// --- date keys ------------------------------------------------------------------

void EdicionMascara::FACILFECHA(char32_t k) {
  const Date d = CToD(TEXTVALUE());
  Date nueva;
  switch (k) {
    case '+': case 'd': nueva = d.isEmpty() ? Date::today() : d + 1; break;
    case '-': case 'D': nueva = d.isEmpty() ? Date::today() : d - 1; break;
    case 'm': nueva = SUMAMESES(d, 1); break;
    case 'M': nueva = SUMAMESES(d, -1); break;
    case 'a': nueva = SUMAMESES(d, 12); break;
    case 'A': nueva = SUMAMESES(d, -12); break;
    case '*': nueva = Date::today(); break;
    // A blank leaves nueva empty, so the date is cleared.
    case ' ': break;
    default: return;
  }
  TEXTVALUE(DToC(nueva));
}
