#pragma once
// BASEPARAMETROS: named text values kept in a three-field table (ETIQUETA
// key, TEXTO a piece of at most 64 characters, MAS "goes on in the next
// record"), held whole in memory as ordered pairs with unique upper-case
// keys. The table is open only during LEERCOMANDOS and GRABARCOMANDOS.
// Slot 0 is the shared "Pargen" (FPARGEN); a slot above 0 is that slot of
// GSERVIDORES. Saving writes every pair back, so keys nobody reads survive.
// Single GUI thread.
//
// On disk (the catalogue rows FPARAMETROS and FPARGEN), no index, record
// order significant:
//   ETIQUETA  C 20  the key, upper case (a longer key is cut to 20)
//   TEXTO     C 64  one piece of the value
//   MAS       L  1  true when the value goes on in the next record
// A value of n characters (trailing blanks cut) takes n / 64 full records
// and one more for the rest; MAS is true on all but its last record; an
// empty value has no record. Continuation records repeat the key.
//
// Saving never empties the table in place: the new table is written whole
// beside it (same structure and code-page mark), synced and renamed over
// it, so a run that stops halfway leaves the old parameters whole.

#include <functional>
#include <string>
#include <utility>
#include <vector>

// One label of ETIQUETAS: the caption shown and the key it lives under.
struct EtiquetaParametro {
  std::string rotulo;
  std::string clave;
  bool operator==(const EtiquetaParametro&) const = default;
};

// Separator of the lists kept inside one value: the middle dot, byte 0xB7
// of Windows-1252 (stored in files: do not change).
inline constexpr const char* kSeparadorParametros = "\u00B7";

// A read and a write property over a member of the same name (the
// parameter classes' typed properties); leaves the class private.
#define VRK_PARAMETRO(tipo, nombre)                      \
 public:                                                  \
  const tipo& nombre() const { return nombre##_; }        \
  void nombre(const tipo& valor) { nombre##_ = valor; }   \
                                                          \
 private:                                                 \
  tipo nombre##_{};

class BASEPARAMETROS {
 public:
  // INIT: slot 0 is "Pargen" of GDIRCOMUN, above 0 a registry slot; prefijo
  // heads the label keys ("_E", "_G"). No pairs until LEERCOMANDOS.
  BASEPARAMETROS(int slot, std::string prefijo);
  virtual ~BASEPARAMETROS() = default;

  // Replaces the pairs by the table's. False, with no pairs, only when the
  // shared table has an older layout (its first field is not ETIQUETA): the
  // marker GDIRCOMUN + "actualiza.dat" then holds "XX" for the product's
  // update step, and GRABARCOMANDOS leaves that table alone until the next
  // read finds the key/value layout. Open failures throw Error.
  bool LEERCOMANDOS();
  // Writes every pair in list order, in pieces of 64 characters; an empty
  // value writes nothing. A registry table has its read-only flag switched
  // off and is closed first. Throws Error when the new table cannot be
  // written or put in place; the old table then stays as it was and the
  // scratch file is gone.
  void GRABARCOMANDOS();

  // The key is put in upper case, not trimmed: "ABC " does not find "ABC".
  std::string VALORCOMANDO(const std::string& clave) const;
  // Sets the value in memory; a new key goes at the end.
  void ESCRIBIRCOMANDO(const std::string& clave, const std::string& valor);
  // "S" for true, "N" for false.
  void ESCRIBIRCOMANDOL(const std::string& clave, bool valor);

  // Labels 1..99 under prefix + two digits, valued caption + "·" + text.
  // The defined ones in number order; also kept as the label list.
  const std::vector<EtiquetaParametro>& ETIQUETAS();
  // The 99 raw values ("" when undefined).
  std::vector<std::string> TODASETIQUETAS() const;
  // The text after the first "·" (the whole value when it has none).
  std::string LEERETIQUETA(const std::string& clave) const;
  // The text before the first "·", or "Etiqueta " + the key from its third
  // character on.
  std::string LEERCLAVEETIQUETA(const std::string& clave) const;
  // The first label whose value begins, in upper case, with the caption as
  // given (callers pass it in upper case): its text after the caption and
  // the separator goes to GRESULTADO as a one-element list.
  bool BUSCARCLAVEETIQUETA(const std::string& rotulo) const;

  int slot() const { return slot_; }
  const std::string& prefijo() const { return prefijo_; }
  const std::vector<std::pair<std::string, std::string>>& pares() const { return pares_; }
  // True after a read that found the shared table in its older layout.
  bool formatoAntiguo() const { return formatoAntiguo_; }

 private:
  std::string claveEtiqueta(int n) const;
  std::string rutaTabla();  // opens the table once to learn its file, then closes it

  int slot_;
  std::string prefijo_;
  std::vector<std::pair<std::string, std::string>> pares_;
  std::vector<EtiquetaParametro> etiquetas_;
  bool formatoAntiguo_ = false;
};

// Called with the scratch file's path once it is written and synced, just
// before it is renamed over the table; a test makes the save fail there by
// throwing. Null removes it.
using AntesDeSustituir = std::function<void(const std::string& provisional)>;
void ponAntesDeSustituirParametros(AntesDeSustituir gancho);
