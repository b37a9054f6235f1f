#pragma once
// The table catalogue: one row per table class of the system (class, file,
// base class, fields in file order with their property kind, orders in
// AORDENES order), written once in the *.def files listed in Tablas.inc.
// Everything else is derived from the rows: the generic table and the typed
// classes (TablaCatalogo.h, ClaseTabla.inc), LISTACAMPOS, the model tables.
// Rows are static data: pointers and spans stay valid for the whole run.

#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "platform/expr/RecordSource.h"

class JSERVER;
struct FilaOrden;

// How a field's write and read properties treat it.
enum class PropiedadCampo {
  Normal,
  Cuenta,         // read cut to GDIGITOSCUENTA characters
  Memo,           // an empty or blank memo is stored as " "
  MemoDocumentos  // as Memo, and tabs and line breaks count as empty too
};

// Where the table's file lives: a bare name in the open company's folder,
// or GDIRCOMUN or GPOSICION put in front of it.
enum class CarpetaTabla { Empresa, Comun, Posicion };

struct CampoCatalogo {
  std::string_view nombre;  // upper case, as in the file
  char tipo = 'C';          // C N D L M
  int longitud = 0;
  int decimales = 0;
  PropiedadCampo propiedad = PropiedadCampo::Normal;
};

struct OrdenCatalogo {
  std::string_view etiqueta;
  bool ascendente = true;
  std::string_view clave;
  std::string_view condicion;  // empty: every record
};

struct FilaCatalogo {
  std::string_view clase;    // "FCUENTAS"
  std::string_view fichero;  // "Cuentas"
  CarpetaTabla carpeta = CarpetaTabla::Empresa;
  std::string_view base;     // the class it derives from ("FAPU"); empty for JSERVER
  std::span<const CampoCatalogo> campos;   // a derived class has its base's
  std::span<const OrdenCatalogo> ordenes;  // likewise
};

// Every row, in the order of Tablas.inc.
std::span<const FilaCatalogo> catalogo();
// The row of a class (exact name), or null.
const FilaCatalogo* filaTabla(std::string_view clase);
// The same, or Error EG_ARG naming the class when the catalogue lacks it.
const FilaCatalogo& filaTablaObligada(std::string_view clase);

// The file INIT opens: the bare name, or GDIRCOMUN / GPOSICION + name.
std::string ficheroTabla(const FilaCatalogo& fila);
// The row's fields as LISTACAMPOS gives them, and its orders as AORDENES.
std::vector<FieldDef> camposTabla(const FilaCatalogo& fila);
std::vector<FilaOrden> ordenesTabla(const FilaCatalogo& fila);

// Writes an empty table with the row's layout at `fichero` (its .fpt when
// it has memos, its .cdx with the row's orders in order), replacing one
// that is not in use. Throws Error.
void creaTablaModelo(const FilaCatalogo& fila, const std::string& fichero);

// Typed classes are registered by class name; a class without one opens
// as the generic table of its row (TablaCatalogo).
using FabricaTabla = std::function<std::unique_ptr<JSERVER>()>;
void registraClaseTabla(std::string_view clase, FabricaTabla fabrica);
template <class T>
void registraClaseTabla() {
  registraClaseTabla(T::CLASE, [] { return std::unique_ptr<JSERVER>(std::make_unique<T>()); });
}
// Forgets every registration (tests).
void olvidaClasesTabla();
// Opens the table of a class: its typed class when registered, otherwise
// the generic table of its row. Error EG_ARG for a class without a row;
// the opening's own Error otherwise.
std::unique_ptr<JSERVER> abreTabla(std::string_view clase);

// GPOSICION (core/Globals.h): PONGPOSICION sets it and returns it.
std::string PONGPOSICION(const std::string& posicion);
std::string DAMEGPOSICION();
