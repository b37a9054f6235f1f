/*
 * Builds the rows of a caption editor and turns the edited names back into stored text. filasTrad
 * makes one row per definition, in the definitions' order, and textoTrad and restauraCabeceras
 * pair names with definitions by position alone, so rows must not be sorted or dropped in between.
 */
#include "grid/LogicaTrad.h"

#include "platform/runtime/Text.h"

Array fsTrad() { return Array{"FSTRAD", "C", 64, 0, Replicate("X", 64)}; }

Array estructuraTrad() { return Array{Array{"CLAVE", "C", 25, 0}, Array{"NOMBRE", "C", 64, 0}}; }

COLUMNASDLV definicionesTrad() {
  CLDLVCOLUMNA clave;
  clave.SIMBOLO = "CLAVE";
  clave.TIPO = 1;
  clave.LONGITUD = 25;
  clave.CABECERA = "Cabecera";
  clave.ALINEACION = 2;
  clave.EDICION = 5;
  CLDLVCOLUMNA nombre;
  nombre.SIMBOLO = "NOMBRE";
  nombre.TIPO = 1;
  nombre.LONGITUD = 45;
  nombre.CABECERA = "Cambiar a";
  nombre.ALINEACION = 2;
  nombre.EDICION = 1;
  nombre.EDICIONVARIOS = fsTrad();
  return {clave, nombre};
}

FILASTRAD filasTrad(const COLUMNASDLV& defs, const std::vector<std::pair<std::string, std::string>>& pares) {
  FILASTRAD r;
  for (const auto& d : defs) {
    Value nombre = std::string();
    bool con = false;
    const std::string campo = Upper(AllTrim(d.SIMBOLO));
    for (const auto& [simbolo, rotulo] : pares) {
      if (Upper(AllTrim(simbolo)) == campo) {
        nombre = rotulo;
        con = true;
        break;
      }
    }
    // CLAVE holds the caption, not the field's symbol, so a row cannot be matched back by name.
    r.filas.add(Array{d.rotulo(), nombre});
    r.conTraduccion.push_back(con);
  }
  return r;
}

std::string limpiaRotulo(const std::string& texto) {
  std::string r;
  // Bytes are taken as unsigned, so those of UTF-8 letters, 128 and above, pass the test.
  for (unsigned char c : texto)
    if (c >= 32 && c != 127) r += static_cast<char>(c);
  return StrTran(r, "·", ".");
}

std::string textoTrad(const COLUMNASDLV& defs, const std::vector<std::string>& nombres) {
  std::string texto;
  for (std::size_t i = 0; i < defs.size() && i < nombres.size(); ++i) {
    const std::string nombre = RTrim(limpiaRotulo(nombres[i]));
    if (AllTrim(nombre).empty()) continue;
    if (!texto.empty()) texto += "\r\n";
    texto += Upper(AllTrim(defs[i].SIMBOLO)) + "·" + nombre;
  }
  return texto;
}

// Without conTraduccion, a name that was blank from the start would also overwrite its
// definition's CABECERA.
void restauraCabeceras(COLUMNASDLV& defs, const std::vector<std::string>& nombres,
                       const std::vector<bool>& conTraduccion) {
  for (std::size_t i = 0; i < defs.size() && i < nombres.size() && i < conTraduccion.size(); ++i)
    if (conTraduccion[i] && AllTrim(nombres[i]).empty()) defs[i].CABECERA = defs[i].rotulo();
}
