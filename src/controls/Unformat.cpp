#include "controls/Unformat.h"

#include <algorithm>
#include <cmath>
#include <vector>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

std::u32string aU32(std::string_view s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += nextCodePoint(s, pos);
  return out;
}

std::string deU32(const std::u32string& s) {
  std::string out;
  for (char32_t c : s) appendUtf8(out, c);
  return out;
}

struct Partes {
  std::string funciones;
  std::string plantilla;
  bool tiene(char c) const { return funciones.find(c) != std::string::npos; }
};

// Unlike Transform's split, the template loses its surrounding blanks here.
Partes parte(std::string_view picture) {
  Partes p;
  const std::string up = Upper(picture);
  if (up.empty() || up[0] != '@') {
    p.plantilla = up;
    return p;
  }
  const std::size_t blanco = up.find(' ');
  p.funciones = up.substr(1, blanco == std::string::npos ? std::string::npos : blanco - 1);
  if (blanco != std::string::npos) p.plantilla = AllTrim(std::string_view(up).substr(blanco + 1));
  return p;
}

bool esCifra(char32_t c) { return c >= '0' && c <= '9'; }
bool posicionNumero(char32_t t) { return t == '9' || t == '#' || t == '$' || t == '*'; }

bool terminaEn(const std::string& t, std::string_view fin) {
  return t.size() >= fin.size() && t.compare(t.size() - fin.size(), fin.size(), fin) == 0;
}

// "D": the number the digits of a date give, in the order the date format
// places day, month and year.
double numeroDeFecha(std::string_view s) {
  const std::string formato = Upper(dateFormatText());
  struct Trozo { std::size_t pos; std::size_t largo; };
  std::vector<Trozo> trozos;
  auto busca = [&](std::string_view que) {
    const std::size_t p = formato.find(que);
    if (p != std::string::npos) trozos.push_back({p, que.size()});
  };
  busca("MM");
  busca("DD");
  busca(formato.find("YYYY") != std::string::npos ? "YYYY" : "YY");
  std::sort(trozos.begin(), trozos.end(), [](const Trozo& a, const Trozo& b) { return a.pos < b.pos; });
  const std::u32string texto = aU32(s);
  std::string digitos;
  for (const auto& t : trozos)
    for (std::size_t i = t.pos; i < t.pos + t.largo && i < texto.size(); ++i)
      if (texto[i] < 0x80) digitos += static_cast<char>(texto[i]);
  return Val(digitos);
}

Value numero(std::string_view s, const Partes& pic, bool nulable) {
  std::string t = AllTrim(s);
  bool negativo = false;
  if (pic.tiene('X') && terminaEn(t, "DB")) {
    negativo = true;
    t = RTrim(t.substr(0, t.size() - 2));
  } else if ((pic.tiene('(') || pic.tiene(')')) && t.size() >= 2 && t.front() == '(' && t.back() == ')') {
    negativo = true;
    t = AllTrim(std::string_view(t).substr(1, t.size() - 2));
  } else if (pic.tiene('C') && terminaEn(t, "CR")) {
    t = RTrim(t.substr(0, t.size() - 2));
  }
  if (pic.tiene('D')) return numeroDeFecha(s);
  if (std::count(t.begin(), t.end(), '-') > std::count(pic.plantilla.begin(), pic.plantilla.end(), '-'))
    negativo = true;
  if (pic.plantilla.empty()) {
    if (nulable && t.empty()) return Value();
    return std::fabs(textNumber(t));
  }

  const std::u32string tt = aU32(t);
  const std::u32string m = aU32(pic.plantilla);
  const char32_t sep = aU32(settings().decimalSign.empty() ? "." : settings().decimalSign)[0];
  const std::size_t puntoT = std::min(tt.find(sep), tt.size());      // 0-based
  const std::size_t puntoM = std::min(m.find(U'.'), m.size());
  // Aligned on the decimal points: i walks t, j the template.
  std::size_t i = 0, j = 0;
  if (puntoM < puntoT) i = puntoT - puntoM;
  else j = puntoM - puntoT;

  std::string entero, decimales;
  bool conDecimales = false;
  for (; i < tt.size(); ++i, ++j) {
    const char32_t c = tt[i];
    std::string& destino = conDecimales ? decimales : entero;
    if (c == sep && !conDecimales) {
      conDecimales = true;
    } else if (j < m.size()) {
      if (esCifra(c) && posicionNumero(m[j])) destino += static_cast<char>(c);
      else if (c == '-' && posicionNumero(m[j])) negativo = true;
    } else {
      appendUtf8(destino, c);
    }
  }
  if (nulable && entero.empty() && decimales.empty()) return Value();
  // Read as one text: a long run of digits must not overflow 10^count.
  double v = Val((entero.empty() ? std::string("0") : entero) + "." + decimales);
  if (negativo) v = -v;
  return v == 0.0 ? 0.0 : v;
}

Value texto(std::string_view s, const Partes& pic) {
  if (!pic.tiene('R')) return std::string(s);
  const std::u32string ss = aU32(s);
  const std::u32string m = aU32(pic.plantilla);
  std::u32string out;
  for (std::size_t i = 0; i < ss.size(); ++i) {
    if (i >= m.size()) {
      out += ss[i];
    } else if (std::u32string_view(U"ANX9#YL!").find(m[i]) != std::u32string_view::npos) {
      out += ss[i];
    }
  }
  return deU32(out);
}

Value logico(std::string_view s, const Partes& pic, bool nulable) {
  const std::string t = AllTrim(s);
  if (nulable && t.empty()) return false;
  // The English words and the national ones are the same texts here.
  const std::string_view palabras[] = {kPalabraVerdadero, ".T.", kLetraVerdadero, kPalabraSi,
                                       kLetrasSiNo.substr(0, 1)};
  std::string leido;
  if (!pic.plantilla.empty()) {
    const std::u32string ss = aU32(s);
    const std::u32string m = aU32(pic.plantilla);
    std::size_t k = 0;
    if (pic.tiene('R')) {
      k = std::u32string::npos;
      for (std::size_t i = 0; i < m.size() && i < ss.size(); ++i)
        if (m[i] == 'Y' || m[i] == 'L') {
          k = i;
          break;
        }
      if (k == std::u32string::npos) return false;
    }
    if (k >= ss.size()) return false;
    appendUtf8(leido, ss[k]);
  } else {
    leido = t;
  }
  leido = Upper(leido);
  return std::find(std::begin(palabras), std::end(palabras), leido) != std::end(palabras);
}

}  // namespace

Date fechaDMA(std::string_view text) {
  int partes[3] = {0, 0, 0};
  int digitos[3] = {0, 0, 0};
  int k = 0;
  for (char c : text) {
    if (c >= '0' && c <= '9') {
      if (k > 2) return Date{};
      if (digitos[k] >= 4) return Date{};
      partes[k] = partes[k] * 10 + (c - '0');
      ++digitos[k];
    } else if (k < 3 && digitos[k] > 0) {
      ++k;
    }
  }
  if (digitos[0] == 0 || digitos[1] == 0 || digitos[2] == 0) return Date{};
  int anio = partes[2];
  if (digitos[2] <= 2) {
    const int epoca = settings().epoch;
    anio += (epoca / 100) * 100;
    if (anio < epoca) anio += 100;
  }
  return Date::fromYmd(anio, partes[1], partes[0]);
}

Value unformat(std::string_view s, std::string_view picture, std::string_view tipo) {
  if (tipo.empty()) return Value();
  const bool nulable = tipo.size() == 2 && tipo[1] == '0';
  const Partes pic = parte(picture);
  switch (tipo[0]) {
    case 'N': case 'n': return numero(s, pic, nulable);
    case 'C': case 'c': return texto(s, pic);
    case 'L': case 'l': return logico(s, pic, nulable);
    case 'D': case 'd': {
      const std::string t = AllTrim(s);
      return pic.tiene('E') ? fechaDMA(t) : CToD(t);
    }
    default: return Value();
  }
}
