// informe ventana TABLA [--diccionario FICHERO --trabajo TRABAJO] [--comun CARPETA]
//                       [--titulo TEXTO] [--decimales N]
// A column-list report over one table with the real windows, as a user
// meets it: IMPRIMIR with the chooser offered ("Indica que columnas
// imprimir", then "Control de impresión"). The columns
// of a dictionary's job, or without one every field of the table.
// INFORME_CAPTURA=PNG as VentanasInforme.h says.

#include <algorithm>

#include "Informe.h"
#include "VentanasInforme.h"
#include "core/Ficheros.h"
#include "core/JServer.h"
#include "platform/runtime/Text.h"
#include "printing/JImpReport.h"

namespace {

struct OpcionesVentana {
  std::string tabla, diccionario, trabajo, comun, titulo;
  int decimales = 2;
};

bool leeOpciones(const std::vector<std::string>& args, OpcionesVentana& o) {
  std::vector<std::string> posicionales;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      posicionales.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const std::string& v = args[++i];
    if (a == "--diccionario") o.diccionario = v;
    else if (a == "--trabajo") o.trabajo = v;
    else if (a == "--comun") o.comun = v;
    else if (a == "--titulo") o.titulo = v;
    else if (a == "--decimales" && !v.empty() && v.size() <= 2 && IsDigit(v)) o.decimales = std::stoi(v);
    else return false;
  }
  if (posicionales.size() != 1 || o.diccionario.empty() != o.trabajo.empty()) return false;
  o.tabla = posicionales[0];
  if (o.titulo.empty()) o.titulo = o.trabajo.empty() ? CNOMFICHERO(o.tabla, false) : o.trabajo;
  return true;
}

// Every field of the table as a printed column, in field order.
void columnasDeLaTabla(JIMPREPORT& motor, DataServer& tabla) {
  const Array estructura = tabla.DBSTRUCT();
  for (const Value& f : estructura.items()) {
    const Array& c = f.asArray();
    const std::string nombre = c.at(1).toText(), tipo = c.at(2).toText();
    const int longitud = static_cast<int>(c.at(3).toNumber()), decimales = static_cast<int>(c.at(4).toNumber());
    if (tipo == "M") continue;
    const std::string tipoColumna = tipo == "N" || tipo == "D" || tipo == "L" ? tipo : "C";
    motor.COLUMNANUEVA("C", nombre, nombre, nombre, tipoColumna, decimales, tipo == "N", tipo == "N",
                       std::max(longitud, static_cast<int>(Len(nombre))), tipo == "N" ? "D" : "I", true);
  }
}

int ventana(const std::vector<std::string>& args) {
  OpcionesVentana o;
  if (!leeOpciones(args, o)) return 2;
  if (!puedeMostrarVentanas()) return 1;
  return conVentanas(o.comun, [&o] {
    JSERVER tabla(o.tabla, TableOptions{ShareMode::Shared, true});
    JIMPREPORT motor(
        nullptr, o.titulo, o.titulo,
        [&tabla](bool primero) {
          if (primero) tabla.GOTOP();
          else tabla.SKIP(1);
          return Value(tabla.EOF_() ? 0 : 1);
        },
        {}, o.decimales, &tabla);
    if (o.diccionario.empty()) columnasDeLaTabla(motor, tabla);
    else motor.LEEDICCIONARIO(o.diccionario, o.trabajo, !o.comun.empty());
    motor.IMPRIMIR(true);
    tabla.CLOSE();
  });
}

const bool registradoModoVentana = registraModo(
    {"ventana", "TABLA [--diccionario FICHERO --trabajo TRABAJO] [--comun CARPETA] [--titulo TEXTO] [--decimales N]",
     ventana});

}  // namespace
