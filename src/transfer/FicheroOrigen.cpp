/*
 * Reads a DBF file record by record, after checking its structure once on opening. The constructor
 * takes the header values, builds campos_ with each field's offset, proves that the counted
 * records fit the file and loads the first live one. The cursor methods then fill registro_, and
 * texto, numero and fecha decode slices of that buffer. Those three are meaningful only while
 * fin() is false, since the buffer is not cleared at the end.
 */
#include "transfer/FicheroOrigen.h"

#include <cerrno>
#include <cmath>
#include <cstdlib>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

std::uint32_t le16(const unsigned char* p) { return p[0] | (p[1] << 8); }
// The top byte is widened to unsigned first; a byte of 128 or more shifted by 24 would not fit a
// signed int.
std::uint32_t le32(const unsigned char* p) {
  return p[0] | (p[1] << 8) | (p[2] << 16) | (static_cast<std::uint32_t>(p[3]) << 24);
}

Error errorFichero(const std::string& ruta, const std::string& que, int gen = EG_CORRUPTION) {
  return Error(gen, "FICHEROORIGEN", "El fichero " + ruta + " no se puede importar: " + que, ruta);
}

const char* nombreTipo(char t) {
  switch (t) {
    case 'C':
      return "carácter";
    case 'N':
      return "numérico";
    case 'D':
      return "fecha";
    case 'L':
      return "lógico";
    default:
      return "otro";
  }
}

}  // namespace

const std::vector<CampoRequerido>& camposSubcuentas() {
  static const std::vector<CampoRequerido> v{{"CTA", 'C'}, {"NOM", 'C'}};
  return v;
}
const std::vector<CampoRequerido>& camposDiario() {
  static const std::vector<CampoRequerido> v{{"ASI", 'C'}, {"FEC", 'D'}, {"REF", 'C'},
                                             {"CTA", 'C'}, {"IMP", 'N'}, {"TIP", 'C'}};
  return v;
}
const std::vector<CampoRequerido>& camposClientesProveedores() {
  static const std::vector<CampoRequerido> v{{"CTA", 'C'}, {"NOM", 'C'}, {"CIF", 'C'}, {"DOM", 'C'},
                                             {"POB", 'C'}, {"PRO", 'C'}, {"COD", 'C'}};
  return v;
}

std::string ficheroOrigen(const std::string& carpeta, const std::string& prefijo, const std::string& empresa) {
  return carpeta + prefijo + empresa + ".dbf";
}

FicheroOrigen::FicheroOrigen(const std::string& ruta, const std::vector<CampoRequerido>& requeridos) : ruta_(ruta) {
  const std::string real = os::resolve(ruta);
  if (!os::exists(real)) throw errorFichero(ruta, "no existe", EG_OPEN);
  try {
    file_ = os::File(real, os::OpenOptions{false, os::LockMode::Read, false, false}, "FICHEROORIGEN");
  } catch (const Error& e) {
    // The file layer's cause alone would not say which file.
    Error r = errorFichero(ruta,
                           e.OSCODE == OS_SHARING        ? "lo está usando otro programa"
                           : e.OSCODE == OS_ACCESSDENIED ? "permiso denegado"
                                                         : e.DESCRIPTION,
                           e.GENCODE);
    // errorFichero sets only the general code, so the system code is copied over and a caller can
    // still tell a sharing conflict from other causes.
    r.OSCODE = e.OSCODE;
    throw r;
  }
  const std::uint64_t tam = file_.size();
  unsigned char h[32];
  if (tam < 32 || file_.readAt(h, 32, 0) != 32) throw errorFichero(ruta, "no es una tabla DBF (cabecera incompleta)");
  const unsigned char version = h[0];
  if (version != 0x03 && version != 0x83 && version != 0xF5 && version != 0x30 && version != 0x31)
    throw errorFichero(ruta, "no es una tabla DBF (versión " + std::to_string(version) + ")");
  total_ = le32(h + 4);
  cabecera_ = le16(h + 8);
  longitudRegistro_ = le16(h + 10);
  switch (h[29]) {
    case 0x00:
    case 0x02:
      cp_ = CodePage::Dos850;
      break;
    case 0x01:
      cp_ = CodePage::Dos437;
      break;
    case 0x03:
    case 0x57:
      cp_ = CodePage::Windows1252;
      break;
    default:
      throw errorFichero(ruta, "página de códigos desconocida (" + std::to_string(h[29]) + ")");
  }
  // The shortest header is 33 bytes: 32 fixed ones and the 0x0D that ends an empty field list. The
  // upper bound also keeps the buffer allocated next within the file's size.
  if (cabecera_ < 33 || cabecera_ > tam) throw errorFichero(ruta, "longitud de cabecera no válida");
  std::string desc(cabecera_ - 32, '\0');
  if (file_.readAt(desc.data(), desc.size(), 32) != desc.size()) throw errorFichero(ruta, "cabecera incompleta");
  // Offset 0 is the deletion flag, so fields start at 1. With a CTA of 12 and a NOM of 40, CTA
  // starts at 1, NOM at 13 and the total reaches 53, which must equal the header's record length.
  int desplazamiento = 1;
  std::size_t pos = 0;
  for (;; pos += 32) {
    if (pos >= desc.size()) throw errorFichero(ruta, "la lista de campos no termina");
    if (static_cast<unsigned char>(desc[pos]) == 0x0D) break;
    // Tested after the terminator, which needs a single byte, whereas a field description needs
    // all 32.
    if (pos + 32 > desc.size()) throw errorFichero(ruta, "la lista de campos no termina");
    const auto* d = reinterpret_cast<const unsigned char*>(desc.data() + pos);
    CampoOrigen c;
    for (int i = 0; i < 11 && d[i]; ++i) c.nombre += static_cast<char>(d[i]);
    c.nombre = Upper(c.nombre);
    c.tipo = static_cast<char>(d[11]);
    c.longitud = d[16];
    c.decimales = d[17];
    // For text the decimals byte is the high half of the width: bytes 44 and 1 give 44 + 256 =
    // 300.
    if (c.tipo == 'C') c.longitud = d[16] | (d[17] << 8),
                       c.decimales = 0;  // wide character fields
    if (c.longitud == 0) throw errorFichero(ruta, "el campo " + c.nombre + " tiene anchura 0");
    c.desplazamiento = desplazamiento;
    desplazamiento += c.longitud;
    campos_.push_back(c);
  }
  // crudo relies on this equality: it keeps the field slices inside registro_.
  if (static_cast<std::uint32_t>(desplazamiento) != longitudRegistro_)
    throw errorFichero(ruta, "la longitud de registro no coincide con sus campos");
  // Computed in 64 bits, as count times length can exceed 32. Extra bytes after the last record
  // are accepted.
  if (static_cast<std::uint64_t>(cabecera_) + static_cast<std::uint64_t>(total_) * longitudRegistro_ > tam)
    throw errorFichero(ruta, "faltan registros (la cabecera cuenta " + std::to_string(total_) + ")");
  for (const CampoRequerido& r : requeridos) {
    int i = -1;
    for (std::size_t k = 0; k < campos_.size(); ++k)
      if (campos_[k].nombre == r.nombre) i = static_cast<int>(k);
    if (i < 0) throw errorFichero(ruta, "falta el campo " + r.nombre);
    if (campos_[static_cast<std::size_t>(i)].tipo != r.tipo)
      throw errorFichero(ruta, "el campo " + r.nombre + " no es de tipo " + nombreTipo(r.tipo));
  }
  registro_.assign(longitudRegistro_, ' ');
  primero();
}

int FicheroOrigen::campo(const std::string& nombre) const {
  for (std::size_t k = 0; k < campos_.size(); ++k)
    if (campos_[k].nombre == nombre) return static_cast<int>(k);
  throw errorFichero(ruta_, "falta el campo " + nombre);
}

void FicheroOrigen::cargaActual() {
  // Skips deleted records; stops past the last one.
  for (; recno_ <= total_; ++recno_) {
    // recno_ counts from 1: with a header of 97 and records of 53, record 3 starts at 97 + 2 * 53
    // = 203.
    const std::uint64_t off = cabecera_ + static_cast<std::uint64_t>(recno_ - 1) * longitudRegistro_;
    if (file_.readAt(registro_.data(), longitudRegistro_, off) != longitudRegistro_)
      throw errorFichero(ruta_, "registro " + std::to_string(recno_) + " incompleto");
    if (registro_[0] != '*') return;
  }
}

void FicheroOrigen::primero() {
  recno_ = 1;
  cargaActual();
}

void FicheroOrigen::siguiente() {
  // Staying put at the end keeps recno_ at total_ + 1 however often this is called.
  if (fin()) return;
  ++recno_;
  cargaActual();
}

std::string FicheroOrigen::crudo(int campo) const {
  const CampoOrigen& c = campos_.at(static_cast<std::size_t>(campo));
  return registro_.substr(static_cast<std::size_t>(c.desplazamiento), static_cast<std::size_t>(c.longitud));
}

Error FicheroOrigen::errorRegistro(int campo, const std::string& que) const {
  return errorFichero(ruta_, "registro " + std::to_string(recno_) + ", campo " +
                                 campos_.at(static_cast<std::size_t>(campo)).nombre + ": " + que);
}

std::string FicheroOrigen::texto(int campo) const {
  std::string b = crudo(campo);
  // A NUL ends a FoxPro text short; it reads as blanks.
  for (char& ch : b)
    if (ch == '\0') ch = ' ';
  return decodeText(b, cp_);
}

double FicheroOrigen::numero(int campo) const {
  const std::string t = AllTrim(crudo(campo));
  if (t.empty()) return 0.0;
  char* fin = nullptr;
  // strtod reports overflow through errno but does not reset it, so it is cleared first. The whole
  // text has to be consumed: 12x stops at the x and is refused. isfinite refuses words such as inf
  // and nan, which strtod accepts.
  errno = 0;
  const double v = std::strtod(t.c_str(), &fin);
  if (fin != t.c_str() + t.size() || errno != 0 || !std::isfinite(v)) throw errorRegistro(campo, "número no válido");
  return v;
}

Date FicheroOrigen::fecha(int campo) const {
  const std::string t = crudo(campo);
  if (AllTrim(t).empty()) return Date();
  // The digit test comes before stoi, which would throw its own exception type on letters and
  // accept signs. 20240315 splits into 2024, 03 and 15.
  if (t.size() != 8 || t.find_first_not_of("0123456789") != std::string::npos)
    throw errorRegistro(campo, "fecha no válida");
  const Date d = Date::fromYmd(std::stoi(t.substr(0, 4)), std::stoi(t.substr(4, 2)), std::stoi(t.substr(6, 2)));
  // A blank field has already returned, so an empty date here means fromYmd gave none for those
  // digits.
  if (d.isEmpty()) throw errorRegistro(campo, "fecha no válida");
  return d;
}
