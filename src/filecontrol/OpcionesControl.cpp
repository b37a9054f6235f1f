/*
 * Converts the options of a run between named flags, a Value array and a text of "S" and "N". All
 * conversions go through flag(i), so its table alone fixes the order. The two functions at the end
 * read the saved text and make a full or a tax-only set from it.
 */
#include "filecontrol/OpcionesControl.h"

#include "core/Globals.h"
#include "core/ParGen.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

// Saved letters and arrays hold positions, not names, so moving an entry would change the meaning
// of stored texts. Numbers 0 and 21 are errors.
bool& OpcionesControl::flag(std::size_t i) {
  bool* const orden[kNumero] = {&SIIVA,        &SIVTOSEXTRAS, &SIVTOSFACTURAS, &SINUMEROSEMI, &SINUMEROSREC,
                                &INTERNOS,     &CUENTAS,      &TIPOSOPERACION, &TIPOSIVA,     &CLIENTES,
                                &PROVEEDORES,  &VENCIMIENTOS, &EMITIDAS,       &RECIBIDAS,    &ERIVA,
                                &EXTRAS,       &BANCOS,       &MOVBANCOS,      &LBI,          &CORRAPEXTRAS};
  if (i < 1 || i > kNumero) throw Error(EG_BOUND, "OPCIONESCONTROL", kFaltanOpciones);
  return *orden[i - 1];
}

Array OpcionesControl::aArray() const {
  std::vector<Value> v;
  v.reserve(kNumero);
  for (std::size_t i = 1; i <= kNumero; ++i) v.emplace_back(flag(i));
  return Array(std::move(v));
}

OpcionesControl OpcionesControl::deArray(const Array& a) {
  if (a.size() != kNumero) throw Error(EG_ARG, "PROCESA", kFaltanOpciones);
  OpcionesControl o;
  for (std::size_t i = 1; i <= kNumero; ++i) {
    const Value& v = a.at(i);
    if (!v.isLogic()) throw Error(EG_ARG, "PROCESA", kFaltanOpciones);
    o.flag(i) = v.asLogic();
  }
  return o;
}

std::string OpcionesControl::letras() const {
  std::string s;
  for (std::size_t i = 1; i <= kNumero; ++i) s += flag(i) ? 'S' : 'N';
  return s;
}

OpcionesControl OpcionesControl::deLetras(const std::string& letras) {
  // Every letter is ASCII "S" or not: bytes can be compared one by one, but
  // the count is of characters.
  std::string s = letras;
  // "SNS" gains 17 "S", so only flag 2 ends up clear. The padding also sets the correction flags 6
  // and 20, which the dialog's POSTINIT clears again.
  if (Len(s) < kNumero) s += std::string(kNumero - Len(s), 'S');
  OpcionesControl o;
  for (std::size_t i = 1; i <= kNumero; ++i) o.flag(i) = SubStr(s, static_cast<long>(i), 1) == "S";
  return o;
}

std::optional<OpcionesControl> OpcionesControl::deLetrasEscritas(const std::string& letras) {
  // Bytes are characters here: any byte of a longer UTF-8 character is
  // neither letter.
  if (letras.size() != kNumero) return std::nullopt;
  OpcionesControl o;
  for (std::size_t i = 1; i <= kNumero; ++i) {
    const char c = letras[i - 1];
    if (c != 'S' && c != 's' && c != 'N' && c != 'n') return std::nullopt;
    o.flag(i) = c == 'S' || c == 's';
  }
  return o;
}

OpcionesControl LEEPARAMCONTROLFICHEROS() {
  // Without GPARGEN the text is empty as well, so kParamControlDefecto applies, with flags 2, 6
  // and 20 clear.
  std::string p = GPARGEN ? GPARGEN->PARAMCONTROL() : std::string();
  if (p.empty()) p = kParamControlDefecto;
  return OpcionesControl::deLetras(p);
}

OpcionesControl PARAMADMONIVA() {
  // Tested on the stored text itself, because LEEPARAMCONTROLFICHEROS has already replaced an
  // empty one by the default letters.
  const bool vacio = !GPARGEN || GPARGEN->PARAMCONTROL().empty();
  const OpcionesControl defecto = LEEPARAMCONTROLFICHEROS();
  OpcionesControl o;
  for (std::size_t i : {1, 9, 4, 5, 13, 14, 15}) o.flag(i) = vacio ? true : defecto.flag(i);
  return o;
}
