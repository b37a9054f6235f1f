/*
 * Turns a key script into events for a masked edit, token by token, and carries out the paste or
 * cut that DISPATCH asks for in its answer.
 */
#include "GuionTeclas.h"

#include <map>
#include <sstream>
#include <stdexcept>

#include "platform/runtime/Codec.h"

namespace {

// The edit only answers that it wants a paste or a cut; the text moves here. Other answers need
// nothing.
void responde(EdicionMascara& m, RespuestaEdicion r, const std::string& pegar, std::string* portapapeles) {
  if (r == RespuestaEdicion::Pegar) {
    m.PASTE(pegar);
  } else if (r == RespuestaEdicion::Cortar) {
    // CUT may yield no text, and then the clipboard string keeps its old content.
    if (auto t = m.CUT(); t && portapapeles) *portapapeles = *t;
  }
}

}  // namespace

void tecleaGuion(EdicionMascara& m, const std::string& guion, std::string* portapapeles) {
  static const std::map<std::string, int> teclas = {
      {"<Left>", tecla::Izquierda}, {"<Right>", tecla::Derecha}, {"<Home>", tecla::Inicio},
      {"<End>", tecla::Fin},        {"<BS>", tecla::Retroceso},  {"<Del>", tecla::Suprimir},
      {"<Ins>", tecla::Insertar},   {"<Esc>", tecla::Escape},    {"<Up>", tecla::Arriba},
      {"<Down>", tecla::Abajo}};
  std::istringstream in(guion);
  std::string token;
  while (in >> token) {
    EventoEdicion e;
    if (auto it = teclas.find(token); it != teclas.end()) {
      e.tipo = EventoEdicion::Tipo::TeclaAbajo;
      e.tecla = it->second;
      // A named key is sent as a press and a release, reusing the same event.
      m.DISPATCH(e);
      e.tipo = EventoEdicion::Tipo::TeclaArriba;
      m.DISPATCH(e);
    } else if (token.rfind("^V:", 0) == 0) {
      e.tipo = EventoEdicion::Tipo::Caracter;
      // Ctrl+V arrives as control character 22, V being the 22nd letter; Ctrl+X is 24 likewise.
      e.car = 22;
      e.ctrl = true;
      responde(m, m.DISPATCH(e), token.substr(3), portapapeles);
    } else if (token == "^X") {
      e.tipo = EventoEdicion::Tipo::Caracter;
      e.car = 24;
      e.ctrl = true;
      responde(m, m.DISPATCH(e), {}, portapapeles);
    } else {
      e.tipo = EventoEdicion::Tipo::Caracter;
      std::size_t pos = 0;
      e.car = token == "<Sp>" ? U' ' : nextCodePoint(token, pos);
      // A token must be exactly one code point: "ab" decodes "a", stops at 1 of 2 bytes and
      // throws. Tokens before it have already been applied.
      if (token != "<Sp>" && pos != token.size()) throw std::invalid_argument("token " + token);
      m.DISPATCH(e);
    }
  }
}
