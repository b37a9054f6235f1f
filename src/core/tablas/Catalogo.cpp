/*
 * Builds the table catalogue at compile time from Tablas.inc and opens tables by class name. The
 * list is included twice: first to make each table's field and order arrays, then to make the rows
 * that point at them. On first use filas() completes the derived classes' rows, and every lookup
 * goes through it. abreTabla prefers a factory registered for the class and falls back to a
 * generic table driven by the row.
 */
#include "core/tablas/Catalogo.h"

#include <map>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/tablas/TablaCatalogo.h"
#include "platform/dbf/DbServer.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace {

// A field named like a C++ macro or a member takes a trailing "_" in code
// (TEST_); the file's name is without it.
constexpr std::string_view nombreCampo(std::string_view simbolo) {
  return simbolo.ends_with('_') ? simbolo.substr(0, simbolo.size() - 1) : simbolo;
}

constexpr std::string_view nombreBase(std::string_view base) { return base == "JSERVER" ? std::string_view() : base; }

// Each row's arrays start with one unused element, so that a table without
// fields or orders still has an array.
template <class T, std::size_t N>
constexpr std::span<const T> sinPrimero(const T (&a)[N]) {
  // Skips the empty first element. The span points into the array, so the array must have static
  // storage, as those of the rows do.
  return std::span<const T>(a).subspan(1);
}

// A namespace per class lets every table use the same constant names. The macro leaves kCampos
// open; VRK_ORDENES closes it and opens kOrdenes, which VRK_FIN closes, so each entry in the list
// must keep that sequence.
#define VRK_TABLA(c, f, carp, b)                           \
  namespace fila_##c {                                     \
  constexpr std::string_view kClase = #c;                  \
  constexpr std::string_view kFichero = f;                 \
  constexpr CarpetaTabla kCarpeta = CarpetaTabla::carp;    \
  constexpr std::string_view kBase = nombreBase(#b);       \
  constexpr CampoCatalogo kCampos[] = {{},
// The type is the first letter of the token's text, so only that letter reaches the catalogue.
#define VRK_CAMPO(n, t, l, d, p) {nombreCampo(#n), #t[0], l, d, PropiedadCampo::p},
#define VRK_ORDENES() \
  }                   \
  ;                   \
  constexpr OrdenCatalogo kOrdenes[] = {{},
#define VRK_ORDEN(e, a, k, f) {e, a, k, f},
#define VRK_FIN() \
  }               \
  ;               \
  }
#include "core/tablas/Tablas.inc"
#undef VRK_TABLA
#undef VRK_CAMPO
#undef VRK_ORDENES
#undef VRK_ORDEN
#undef VRK_FIN

constexpr FilaCatalogo kFilas[] = {
#define VRK_TABLA(c, f, carp, b)                                                                  \
  {fila_##c::kClase, fila_##c::kFichero, fila_##c::kCarpeta, fila_##c::kBase, sinPrimero(fila_##c::kCampos), \
   sinPrimero(fila_##c::kOrdenes)},
#include "core/tablas/Tablas.inc"
#undef VRK_TABLA
};

// The rows with a derived class's fields and orders taken from its base.
const std::vector<FilaCatalogo>& filas() {
  static const std::vector<FilaCatalogo> resueltas = [] {
    std::vector<FilaCatalogo> v(std::begin(kFilas), std::end(kFilas));
    for (FilaCatalogo& f : v) {
      // Climbs base by base, so the nearest ancestor that has fields or orders provides them. The
      // two are filled apart: a class with its own orders and no fields inherits only the fields.
      for (std::string_view base = f.base; !base.empty();) {
        const FilaCatalogo* b = nullptr;
        for (const FilaCatalogo& o : kFilas)
          if (o.clase == base) b = &o;
        if (!b) break;
        if (f.campos.empty()) f.campos = b->campos;
        if (f.ordenes.empty()) f.ordenes = b->ordenes;
        base = b->base;
      }
    }
    return v;
  }();
  return resueltas;
}

// Being created on first call, the map is ready even for a registration made during static
// initialisation. std::less<> lets find take a string_view without building a string.
std::map<std::string, FabricaTabla, std::less<>>& fabricas() {
  static std::map<std::string, FabricaTabla, std::less<>> m;
  return m;
}

}  // namespace

std::span<const FilaCatalogo> catalogo() { return filas(); }

// The pointer stays valid for the whole run, since the resolved rows are never changed; null means
// the class is unknown.
const FilaCatalogo* filaTabla(std::string_view clase) {
  for (const FilaCatalogo& f : filas())
    if (f.clase == clase) return &f;
  return nullptr;
}

const FilaCatalogo& filaTablaObligada(std::string_view clase) {
  if (const FilaCatalogo* f = filaTabla(clase)) return *f;
  throw Error(EG_ARG, "INIT", "La clase de tabla " + std::string(clase) + " no está en el catálogo de tablas");
}

// No separator is added, so GDIRCOMUN and GPOSICION must end in their own. A company table keeps
// its bare name, which leaves the folder to the search path.
std::string ficheroTabla(const FilaCatalogo& fila) {
  const std::string nombre(fila.fichero);
  switch (fila.carpeta) {
    case CarpetaTabla::Comun: return GDIRCOMUN + nombre;
    case CarpetaTabla::Posicion: return GPOSICION + nombre;
    case CarpetaTabla::Empresa: break;
  }
  return nombre;
}

std::vector<FieldDef> camposTabla(const FilaCatalogo& fila) {
  std::vector<FieldDef> v;
  for (const CampoCatalogo& c : fila.campos) v.push_back({std::string(c.nombre), c.tipo, c.longitud, c.decimales});
  return v;
}

std::vector<FilaOrden> ordenesTabla(const FilaCatalogo& fila) {
  std::vector<FilaOrden> v;
  for (const OrdenCatalogo& o : fila.ordenes)
    v.push_back({std::string(o.etiqueta), o.ascendente, std::string(o.clave), std::string(o.condicion)});
  return v;
}

void creaTablaModelo(const FilaCatalogo& fila, const std::string& fichero) {
  std::vector<OrderDef> ordenes;
  // The direction flag is inverted on the way: an ascending order passes false.
  for (const FilaOrden& o : ordenesTabla(fila)) ordenes.push_back({o.etiqueta, o.clave, o.condicion, !o.ascendente});
  // Table and index in one step, so that a refusal changes neither; an old
  // table's index goes when there are no orders, since it would not fit.
  DBSERVER::DBCREATE(fichero, camposTabla(fila), ordenes);
}

// Registering a class again replaces its factory.
void registraClaseTabla(std::string_view clase, FabricaTabla fabrica) {
  fabricas()[std::string(clase)] = std::move(fabrica);
}

void olvidaClasesTabla() { fabricas().clear(); }

// A class with a factory needs no catalogue row; one with neither ends in the Error of
// filaTablaObligada.
std::unique_ptr<JSERVER> abreTabla(std::string_view clase) {
  const auto it = fabricas().find(clase);
  if (it != fabricas().end()) return it->second();
  return std::make_unique<TablaCatalogo>(filaTablaObligada(clase));
}

// Returns the new value, not the previous one. Paths that ficheroTabla gave out earlier do not
// change.
std::string PONGPOSICION(const std::string& posicion) {
  GPOSICION = posicion;
  return GPOSICION;
}

std::string DAMEGPOSICION() { return GPOSICION; }
