/*
 * Turns a calculator state into the bytes of its file and back, and moves those bytes to and from
 * disk. textoCalcuDat and leeTextoCalcuDat mirror each other and touch no file; GRABACALCUDAT and
 * LEECALCUDAT wrap them and turn exceptions into false or an empty optional. Text is UTF-8 in
 * memory, so conversion to the file's code page comes last when writing and first when reading.
 */
#include "calculator/CalcuDat.h"

#include <cmath>
#include <exception>

#include "calculator/NumerosCalculadora.h"
#include "core/Globals.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

namespace {

constexpr std::string_view kFinLinea = "\r\n";

// Splits at every `sep`, empty pieces kept; an empty text gives no pieces.
std::vector<std::string_view> parte(std::string_view s, std::string_view sep, bool vacioSinPiezas) {
  std::vector<std::string_view> piezas;
  // With the flag off, an empty text falls through and gives one empty piece, so piezas[0] exists
  // for a blank tape line.
  if (s.empty() && vacioSinPiezas) return piezas;
  std::size_t desde = 0;
  for (;;) {
    const auto en = s.find(sep, desde);
    if (en == std::string_view::npos) break;
    piezas.push_back(s.substr(desde, en - desde));
    desde = en + sep.size();
  }
  piezas.push_back(s.substr(desde));
  return piezas;
}

// The negated comparison sends a NaN to -1 too, and a fraction is cut by the cast.
int leeDecimales(std::string_view linea) {
  const double v = Val(linea);
  // Outside any sensible count: taken as floating rather than cast blindly.
  if (!(std::fabs(v) < 1e6)) return -1;
  return static_cast<int>(v);
}

}  // namespace

std::string rutaCalcuDat() { return os::resolve(os::join(GDIRCOMUN, "Calcu.dat")); }

std::string textoCalcuDat(const EstadoCalculadora& estado) {
  std::string t = std::to_string(estado.decimales);
  t += kFinLinea;
  t += numeroSinCeros(estado.memoria);
  for (const auto& f : estado.formulas) {
    t += kFinLinea;
    t += f;
  }
  for (const auto& fila : estado.filas) {
    t += kFinLinea;
    t += AllTrim(fila.operacion);
    t += kSeparadorTape;
    t += AllTrim(fila.importe);
    t += kSeparadorTape;
    t += AllTrim(fila.total);
  }
  return utf8ToAnsi(t);
}

std::optional<EstadoCalculadora> leeTextoCalcuDat(std::string_view bytes) {
  // Must outlive lineas, whose pieces are views into it. kSeparadorTape is UTF-8 as well, so it
  // would not match the raw bytes.
  const std::string texto = ansiToUtf8(bytes);
  const auto lineas = parte(texto, kFinLinea, true);
  // Seven is decimals, memory and five formulas; exactly seven means an empty tape.
  if (lineas.size() < 7) return std::nullopt;
  EstadoCalculadora e;
  e.decimales = leeDecimales(lineas[0]);
  e.memoria = textoEnNumero(lineas[1]);
  for (std::size_t i = 0; i < e.formulas.size(); ++i) e.formulas[i] = std::string(lineas[2 + i]);
  e.filas.reserve(lineas.size() - 7);
  for (std::size_t i = 7; i < lineas.size(); ++i) {
    const auto piezas = parte(lineas[i], kSeparadorTape, false);
    FilaTape fila;
    fila.operacion = std::string(piezas[0]);
    if (piezas.size() > 1) fila.importe = std::string(piezas[1]);
    if (piezas.size() > 2) fila.total = std::string(piezas[2]);
    e.filas.push_back(std::move(fila));
  }
  return e;
}

std::optional<EstadoCalculadora> LEECALCUDAT(const std::string& ruta) {
  if (!os::exists(ruta) || os::isDirectory(ruta)) return std::nullopt;
  try {
    os::File f(os::resolve(ruta), os::OpenOptions{});
    const std::uint64_t tam = f.size();
    // Checked before the buffer is allocated.
    if (tam > kMaxBytesCalcuDat) return std::nullopt;
    std::string bytes(static_cast<std::size_t>(tam), '\0');
    bytes.resize(f.readAt(bytes.data(), bytes.size(), 0));
    return leeTextoCalcuDat(bytes);
  } catch (const std::exception&) {
    return std::nullopt;  // an unreadable file is no state, as a missing one
  }
}

bool GRABACALCUDAT(const std::string& ruta, const EstadoCalculadora& estado) {
  try {
    // The text is built inside the try, so a failed conversion also returns false and leaves the
    // file alone.
    os::replaceWhole(ruta, textoCalcuDat(estado), "GRABADB");
    return true;
  } catch (const std::exception&) {
    return false;
  }
}
