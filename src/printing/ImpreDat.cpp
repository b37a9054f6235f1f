/*
 * Turns the saved print positions and fonts into their two-line text and back. Saving builds the
 * text item by item, converts it to ANSI at the very end and replaces the file whole. Loading
 * takes the opposite path: bytes within the size limit, UTF-8 text, lines, items, and then one
 * reader per item that answers with its slot's default when anything in the item is wrong. The
 * writers bring values into range first, so that the readers accept what was saved.
 */
#include "printing/ImpreDat.h"

#include <algorithm>
#include <array>
#include <exception>

#include "core/Globals.h"
#include "core/Texto.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/runtime/Value.h"

namespace {

constexpr std::string_view kFinLinea = "\r\n";

std::vector<std::string> trozos(std::string_view texto, std::string_view separador) {
  std::vector<std::string> t;
  const Array piezas = ADIVPALABRAS(texto, separador);
  for (const auto& v : piezas.items()) t.push_back(v.toText());
  return t;
}

// A number field as the file writes it: blanks in front, then digits to
// its end. Anything else is no number the user chose.
std::optional<int> numero(const std::string& item, long desde, long largo) {
  const std::string campo = SubStr(item, desde, largo);
  // An item that ends early is refused here: "CP  2" has nothing from character 6 on, so its
  // margin is no number.
  if (Len(campo) != static_cast<std::size_t>(largo)) return std::nullopt;
  const std::size_t cifras = campo.find_first_not_of(' ');
  if (cifras == std::string::npos) return std::nullopt;
  // Only blanks in front are skipped, so "  7" is 7 while "7  " and " -7" are refused. With at
  // most three digits the value always fits an int.
  for (std::size_t i = cifras; i < campo.size(); ++i)
    if (campo[i] < '0' || campo[i] > '9') return std::nullopt;
  return static_cast<int>(Val(campo));
}

// Three "S" or "N" from `desde`: bold, italic, underline.
std::optional<std::array<bool, 3>> estilos(const std::string& item, long desde) {
  std::array<bool, 3> e{};
  for (long i = 0; i < 3; ++i) {
    // Past the end of the item this is no letter at all, so a short item is refused too.
    const std::string letra = SubStr(item, desde + i, 1);
    if (letra != "S" && letra != "N") return std::nullopt;
    e[static_cast<std::size_t>(i)] = letra == "S";
  }
  return e;
}

std::string alineado(int valor, long ancho) {
  // Clamped before padding, so that the text never outgrows its column: -4 is written as "  0" and
  // 1200 as "999".
  return PadL(std::to_string(std::clamp(valor, 0, kMaxValorImpreDat)), ancho);
}

const char* sn(bool b) { return b ? "S" : "N"; }

bool stockValido(int stock) { return stock >= 0 && stock <= kStockMaximo; }

std::string itemPosicion(const POSICIONIMPRESION& p) {
  std::string t;
  // An unknown code becomes "I", and on the next line "P", because the reader would refuse the
  // whole item for it. Centred at row 2 with margin 0 gives "CP  2  0".
  t += (p.horizontal == 'C' || p.horizontal == 'D') ? p.horizontal : 'I';
  t += p.vertical == 'F' ? 'F' : 'P';
  t += alineado(p.fila, 3);
  t += alineado(p.margen, 3);
  return t;
}

std::string itemFuente(const FUENTEIMPRESION& f) {
  std::string t;
  if (f.nombrada) {
    t = "C" + alineado(f.puntos, 3);
  } else {
    // Not clamped here: textoImpreDat has already swapped a stock number out of range for the
    // default font. Stock 5 without styles gives " 5NNN".
    t = PadL(std::to_string(f.stock), 2);
  }
  t += sn(f.negrita);
  t += sn(f.cursiva);
  t += sn(f.subrayado);
  if (f.nombrada) {
    // A separator or line end inside the face would shift every later item.
    t += StrTran(StrTran(f.cara, kSeparadorImpreDat, " "), kFinLinea, " ");
  }
  return t;
}

}  // namespace

std::string rutaImpreDat() { return os::resolve(os::join(GDIRCOMUN, "impre.dat")); }

POSICIONIMPRESION LEEPOSICION(const std::vector<std::string>& items, std::size_t n) {
  // at() throws when n is 0 or beyond the items, so the callers keep n between 1 and items.size().
  const std::string& item = items.at(n - 1);
  const std::string h = SubStr(item, 1, 1), v = SubStr(item, 2, 1);
  const auto fila = numero(item, 3, 3), margen = numero(item, 6, 3);
  // One bad part discards the whole item; good parts are not mixed with default ones.
  if ((h != "I" && h != "C" && h != "D") || (v != "P" && v != "F") || !fila || !margen)
    return APOSICIONESDEFECTO().at(n - 1);
  return {h[0], v[0], *fila, *margen};
}

FUENTEIMPRESION LEETIPOLETRA(const std::vector<std::string>& items, std::size_t n) {
  const std::string& item = items.at(n - 1);
  // A stock item begins with a blank or a digit, so the first character is enough to tell the two
  // forms apart.
  if (SubStr(item, 1, 1) == "C") {
    const auto puntos = numero(item, 2, 3);
    const auto e = estilos(item, 5);
    // Trimmed only to test for a blank face; the face itself is kept as it was read.
    const std::string cara = SubStr(item, 8);
    if (!puntos || !e || AllTrim(cara).empty()) return AFONTSDEFECTO().at(n - 1);
    return FUENTEIMPRESION::deCara(cara, *puntos, (*e)[0], (*e)[1], (*e)[2]);
  }
  const auto stock = numero(item, 1, 2);
  const auto e = estilos(item, 3);
  if (!stock || !stockValido(*stock) || !e) return AFONTSDEFECTO().at(n - 1);
  return FUENTEIMPRESION::deStock(*stock, (*e)[0], (*e)[1], (*e)[2]);
}

std::string textoImpreDat(const ConfiguracionImpresion& configuracion) {
  std::string t;
  for (std::size_t i = 0; i < kNumPosiciones; ++i) {
    if (i > 0) t += kSeparadorImpreDat;
    t += itemPosicion(configuracion.posiciones[i]);
  }
  t += kFinLinea;
  for (std::size_t i = 0; i < kNumFuentes; ++i) {
    if (i > 0) t += kSeparadorImpreDat;
    const auto& f = configuracion.fuentes[i];
    // A named font passes whatever its stock number, which is not written for it.
    t += itemFuente(f.nombrada || stockValido(f.stock) ? f : AFONTSDEFECTO()[i]);
  }
  return utf8ToAnsi(t);
}

ConfiguracionImpresion leeTextoImpreDat(std::string_view bytes) {
  ConfiguracionImpresion c;
  const std::string texto = ansiToUtf8(bytes);
  if (Value(texto).isEmpty()) return c;
  const auto lineas = trozos(texto, kFinLinea);
  if (!lineas.empty()) {
    const auto items = trozos(lineas[0], kSeparadorImpreDat);
    for (std::size_t n = 1; n <= kNumPosiciones && n <= items.size(); ++n) c.posiciones[n - 1] = LEEPOSICION(items, n);
  }
  if (lineas.size() > 1) {
    const auto items = trozos(lineas[1], kSeparadorImpreDat);
    for (std::size_t n = 1; n <= kNumFuentes && n <= items.size(); ++n) c.fuentes[n - 1] = LEETIPOLETRA(items, n);
  }
  return c;
}

ConfiguracionImpresion LEEIMPREDAT(const std::string& ruta) {
  if (!os::exists(ruta) || os::isDirectory(ruta)) return {};
  try {
    os::File f(os::resolve(ruta), os::OpenOptions{});
    const std::uint64_t tam = f.size();
    // Checked before the buffer is made, so that a huge file costs no memory.
    if (tam > kMaxBytesImpreDat) return {};
    std::string bytes(static_cast<std::size_t>(tam), '\0');
    // Cut to the bytes really read, or the zeros of the buffer would count as text.
    bytes.resize(f.readAt(bytes.data(), bytes.size(), 0));
    return leeTextoImpreDat(bytes);
  } catch (const std::exception&) {
    return {};  // an unreadable file is no settings, as a missing one
  }
}

std::optional<Error> GRABAIMPREDAT(const std::string& ruta, const ConfiguracionImpresion& configuracion) {
  try {
    os::replaceWhole(ruta, textoImpreDat(configuracion), "GUARDAR");
  } catch (const Error& e) {
    return e;
  }
  return std::nullopt;
}

void cargaImpreDat(AjustesImpresion& ajustes, const std::string& ruta) {
  // Both lists are replaced even when there is no file: the job then gets the defaults, not what
  // it held before.
  const auto c = LEEIMPREDAT(ruta);
  ajustes.APOSICIONES = c.posiciones;
  ajustes.AFONTSACT = c.fuentes;
}

std::optional<Error> GUARDAR(const AjustesImpresion& ajustes, const std::string& ruta) {
  return GRABAIMPREDAT(ruta, {ajustes.APOSICIONES, ajustes.AFONTSACT});
}
