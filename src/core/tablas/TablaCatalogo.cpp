/*
 * Opens a table from its catalogue row and applies the row's rules to each field read or written.
 * The constructor hands the file to JSERVER, sets the orders and works out where each declared
 * field stands in the file. From then on reads go through leido and writes through escribe, and
 * both ask posicion, so a field that cannot be used throws only when touched. The text, number,
 * date and logical writers first read the stored value and leave the record alone when nothing
 * changes.
 */
#include "core/tablas/TablaCatalogo.h"

#include "core/Globals.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// An empty string counts as empty too. "\r\n" is empty for MemoDocumentos but is text for Memo.
bool memoVacio(const std::string& s, PropiedadCampo p) {
  for (char c : s) {
    if (c == ' ') continue;
    if (p == PropiedadCampo::MemoDocumentos && (c == '\t' || c == '\r' || c == '\n')) continue;
    return false;
  }
  return true;
}

}  // namespace

TablaCatalogo::TablaCatalogo(const FilaCatalogo& fila, const std::string& fichero, const TableOptions& opciones)
    : JSERVER(fichero.empty() ? ficheroTabla(fila) : fichero, opciones), fila_(fila) {
  ponOrdenes(ordenesTabla(fila));
  for (const CampoCatalogo& c : fila.campos) {
    const int pos = FIELDPOS(c.nombre);
    // A field declared C but stored as N gets -1, a missing one keeps 0; the pos > 0 test comes
    // first so that fieldDef is asked only about fields found.
    posiciones_.push_back(pos > 0 && table().fieldDef(pos).type != c.tipo ? -1 : pos);
  }
}

// The place is not range-checked: callers must pass an index within fila_.campos.
int TablaCatalogo::posicion(int campo) const {
  const CampoCatalogo& c = fila_.campos[static_cast<std::size_t>(campo)];
  const int pos = posiciones_[static_cast<std::size_t>(campo)];
  if (pos > 0) return pos;
  const std::string nombre(c.nombre);
  if (pos == 0)
    throw Error(EG_NOVAR, nombre, "El campo " + nombre + " no existe en la tabla " + NAME(), FILESPEC());
  throw Error(EG_DATATYPE, nombre,
              "El campo " + nombre + " de la tabla " + NAME() + " no es de tipo " + std::string(1, c.tipo),
              FILESPEC());
}

Value TablaCatalogo::leido(int campo) const { return table().FIELDGET(posicion(campo)); }

void TablaCatalogo::escribe(int campo, const Value& valor) { FIELDPUT(posicion(campo), valor); }

std::string TablaCatalogo::leeTexto(int campo) const {
  std::string s = leido(campo).asText();
  if (fila_.campos[static_cast<std::size_t>(campo)].propiedad == PropiedadCampo::Cuenta)
    return Left(s, GDIGITOSCUENTA);
  return s;
}

void TablaCatalogo::escribeTexto(int campo, const std::string& valor) {
  const PropiedadCampo p = fila_.campos[static_cast<std::size_t>(campo)].propiedad;
  const bool memo = p == PropiedadCampo::Memo || p == PropiedadCampo::MemoDocumentos;
  const std::string nuevo = memo && memoVacio(valor, p) ? std::string(" ") : valor;
  // Storing "" in a memo that holds " " writes nothing, as both trim to the same text.
  if (RTrim(nuevo) == RTrim(leido(campo).asText())) return;
  escribe(campo, Value(nuevo));
}

double TablaCatalogo::leeNumero(int campo) const { return leido(campo).asNumber(); }

void TablaCatalogo::escribeNumero(int campo, double valor) {
  if (leido(campo).asNumber() != valor) escribe(campo, Value(valor));
}

Date TablaCatalogo::leeFecha(int campo) const { return leido(campo).asDate(); }

void TablaCatalogo::escribeFecha(int campo, Date valor) {
  if (leido(campo).asDate() != valor) escribe(campo, Value(valor));
}

bool TablaCatalogo::leeLogico(int campo) const { return leido(campo).asLogic(); }

void TablaCatalogo::escribeLogico(int campo, bool valor) {
  if (leido(campo).asLogic() != valor) escribe(campo, Value(valor));
}
