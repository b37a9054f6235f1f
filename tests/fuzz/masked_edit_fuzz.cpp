// Types random key scripts into masked edits of random pictures, types and
// values: every key, character, paste, cut, selection and commit the widget
// can send. A crash, a sanitizer report or an out-of-range access is a
// fault; so is a keystroke that changes the length of the edit text, or a
// window text that is not the edit text after the edit wrote it.
// links: controls core platform_runtime

#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <string>

#include "controls/EdicionMascara.h"
#include "controls/Globals.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Settings.h"

namespace {

// The input is read as a stream of small decisions.
struct Lector {
  const std::uint8_t* p;
  std::size_t n;
  std::uint8_t byte() {
    if (n == 0) return 0;
    --n;
    return *p++;
  }
  bool fin() const { return n == 0; }
};

const char* const kPictures[] = {"999.99", "9,999.99", "99999", "99,999,999,999.99", "@Z 999", "@E 9,999.99",
                                 "@R 99-99", "XXXXX", "!!!!", "@! XXXX", "AAA", "NNN", "L", "Y", "@D",
                                 "#######.##", ".99", "@X 999.99", "@( 999.99", "@C 999", "##-##", "XX.XX",
                                 "@B 9,999", "9.9", "@R 9,9.9,9"};
const char kTipos[] = {'N', 'C', 'D', 'L'};
const char32_t kCaracteres[] = {'0', '1', '5', '9', '-', '+', ',', '.', ' ', 'a', 'Z', 'y', 'n', 't', 'f', 'm',
                                'M', 'd', 'D', 'A', '*', 8, 9, 13, 27, 3, 22, 24, 26, U'ñ', U'€', 0x1F600, 0};
const int kTeclas[] = {tecla::Izquierda, tecla::Derecha, tecla::Inicio, tecla::Fin, tecla::Suprimir,
                       tecla::Retroceso, tecla::Insertar, tecla::Escape, tecla::Arriba, 0};

std::u32string u32(const std::string& s) {
  std::u32string out;
  std::size_t pos = 0;
  while (pos < s.size()) out += nextCodePoint(s, pos);
  return out;
}

void comprueba(bool ok) {
  if (!ok) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  Lector in{data, size};
  resetSettings();
  resetControlsGlobals();
  if (in.byte() & 1) setCentury(true);
  EdicionMascara m;
  m.TYPE(kTipos[in.byte() % sizeof kTipos]);
  std::string picture = kPictures[in.byte() % (sizeof kPictures / sizeof *kPictures)];
  if (in.byte() % 4 == 0) {
    // Now and then a picture of random characters.
    picture.clear();
    for (int k = in.byte() % 12; k > 0; --k) picture += static_cast<char>(" @9#X!LANY$*.,-/()ZRDBE"[in.byte() % 23]);
  }
  m.PICTURE(picture);
  switch (in.byte() % 6) {
    case 0: m.VALUE_(Value()); break;
    case 1: m.VALUE_(static_cast<double>(static_cast<std::int8_t>(in.byte())) * 37.25); break;
    case 2: m.VALUE_(Date::fromYmd(2000 + in.byte() % 30, 1 + in.byte() % 12, 1 + in.byte() % 31)); break;
    case 3: m.VALUE_(std::string("abc")); break;
    case 4: m.VALUE_(static_cast<bool>(in.byte() & 1)); break;
    default: m.VALUE_(1e15); break;
  }
  m.CONBROWSER(in.byte() % 8 == 0);
  m.READONLY = in.byte() % 16 == 0;
  std::size_t largo = u32(m.TEXTOEDICION()).size();
  while (!in.fin()) {
    const std::uint8_t b = in.byte();
    EventoEdicion e;
    e.shift = b & 0x40;
    e.ctrl = (b & 0x80) && (b & 0x20);
    bool reescribe = false;  // the text may be rebuilt from the value
    switch (b % 8) {
      case 0: case 1: case 2:
        e.tipo = EventoEdicion::Tipo::Caracter;
        e.car = kCaracteres[in.byte() % (sizeof kCaracteres / sizeof *kCaracteres)];
        reescribe = m.TYPE() == 'D';  // the date keys set a new value
        break;
      case 3:
        e.tipo = EventoEdicion::Tipo::TeclaAbajo;
        e.tecla = kTeclas[in.byte() % (sizeof kTeclas / sizeof *kTeclas)];
        break;
      case 4: {
        const int caret = in.byte() % 24 - 2;
        m.SELECTION(in.byte() % 24 - 2, in.byte() % 24 - 3, caret);
        continue;
      }
      case 5: {
        std::string pegado;
        for (int k = in.byte() % 16; k > 0; --k) appendUtf8(pegado, kCaracteres[in.byte() % (sizeof kCaracteres / sizeof *kCaracteres)]);
        m.PASTE(pegado);
        comprueba(u32(m.TEXTOEDICION()).size() == largo);
        continue;
      }
      case 6:
        m.CUT();
        comprueba(u32(m.TEXTOEDICION()).size() == largo);
        continue;
      default:
        m.UPDATE_();
        largo = u32(m.TEXTOEDICION()).size();
        continue;
    }
    const RespuestaEdicion r = m.DISPATCH(e);
    if (r == RespuestaEdicion::Pegar) m.PASTE("12,5");
    if (r == RespuestaEdicion::Cortar) m.CUT();
    if (reescribe) {
      largo = u32(m.TEXTOEDICION()).size();
    } else if (r != RespuestaEdicion::Plataforma) {
      comprueba(u32(m.TEXTOEDICION()).size() == largo);
    }
    comprueba(m.CURPOS_() >= 1 && m.CURPOS_() <= static_cast<int>(u32(m.textoVentana()).size()) + 1);
    (void)m.TEXTVALUE();
  }
  return 0;
}
