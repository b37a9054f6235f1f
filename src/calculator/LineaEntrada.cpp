/*
 * Applies each edit to text, caret and selection together, counting in characters; SubStr
 * positions start at 1, the caret at 0. Edits also remember the caret they leave, while ponCursor
 * does not, so RESET can bring it back after the widget has moved it.
 */
#include "calculator/LineaEntrada.h"

#include <algorithm>

#include "calculator/NumerosCalculadora.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace {

long largo(const std::string& s) { return static_cast<long>(Len(s)); }

}  // namespace

void LineaEntrada::recuerda() { recordado_ = cursor_; }

void LineaEntrada::PONTEXTO(const std::string& texto) {
  texto_ = texto;
  cursor_ = largo(texto_);
  selDesde_ = selLargo_ = 0;
  recuerda();
}

void LineaEntrada::ponCursor(long cursor, long selDesde, long selLargo) {
  const long n = largo(texto_);
  cursor_ = std::clamp(cursor, 0L, n);
  selDesde_ = std::clamp(selDesde, 0L, n);
  selLargo_ = std::clamp(selLargo, 0L, n - selDesde_);
}

void LineaEntrada::INSERTA(char32_t c) {
  std::string ch;
  if (c == U'.' || c == U',') {
    ch = signoDecimal();
    if (texto_.find(ch) != std::string::npos) return;
  } else {
    appendUtf8(ch, c);
  }
  long en = cursor_;
  // Text "1234" with selDesde 1, selLargo 2 and "9" typed: the selection goes, leaving "14", and
  // the insertion at 1 gives "194" with the caret at 2.
  if (selLargo_ > 0) {
    texto_ = Left(texto_, selDesde_) + SubStr(texto_, selDesde_ + selLargo_ + 1);
    en = selDesde_;
  }
  texto_ = Left(texto_, en) + ch + SubStr(texto_, en + 1);
  cursor_ = en + 1;
  selDesde_ = selLargo_ = 0;
  recuerda();
}

void LineaEntrada::BORRA() {
  texto_.clear();
  cursor_ = selDesde_ = selLargo_ = 0;
  recuerda();
}

void LineaEntrada::RESET() {
  cursor_ = std::clamp(recordado_, 0L, largo(texto_));
  selDesde_ = selLargo_ = 0;
}

void LineaEntrada::HARDRESET() {
  cursor_ = largo(texto_);
  selDesde_ = selLargo_ = 0;
  recuerda();
}

void LineaEntrada::CAMBIASIGNO() {
  if (texto_.find('-') != std::string::npos) texto_ = StrTran(texto_, "-");
  else texto_ = "-" + texto_;
  // Dropping the sign may leave the caret past the end: "-5" with caret 2 becomes "5" with caret
  // 1.
  ponCursor(cursor_);
  recuerda();
}

void LineaEntrada::BORRACARACTER() {
  if (texto_.empty()) return;
  if (selLargo_ > 0) {
    texto_ = Left(texto_, selDesde_) + SubStr(texto_, selDesde_ + selLargo_ + 1);
    cursor_ = selDesde_;
  } else if (cursor_ > 0) {
    texto_ = Left(texto_, cursor_ - 1) + SubStr(texto_, cursor_ + 1);
    --cursor_;
  }
  selDesde_ = selLargo_ = 0;
  recuerda();
}
