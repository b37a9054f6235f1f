// Helper of the catalogue's independent-reader check (check_catalogo.py):
//   catalogo_lectores DIR
// writes into DIR the product's "Modelos" and a sample company ("Empresa",
// with "Comun" for the shared tables) through the typed classes of every
// catalogue row: accented texts and the middle dot, memos, negative
// amounts, empty dates and a record deleted with BORRAREGISTRO. Prints, as
// JSON, each table written: its file, its fields (LISTACAMPOS), the values
// written (from its own data, not read back) and, per order, the lines
// "TAG<TAB>key<TAB>record" of our own navigation in that order, in the form
// cdx_keys.pl prints. Then "Pargen" and "Param" as the parameter objects
// save them, with the records their pairs must give.
#include <cstdio>
#include <iostream>
#include <sstream>
#include <string>
#include <vector>

#include "catalogo/ClasesTabla.h"
#include "core/Globals.h"
#include "core/Modelos.h"
#include "core/ParGen.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

std::string quote(const std::string& s) {
  std::string out = "\"";
  for (unsigned char c : s) {
    if (c == '"' || c == '\\') out += '\\', out += static_cast<char>(c);
    else if (c < 0x20) {
      char buf[8];
      std::snprintf(buf, sizeof buf, "\\u%04x", c);
      out += buf;
    } else out += static_cast<char>(c);
  }
  return out + "\"";
}

std::string numero(double n) {
  std::ostringstream o;
  o.precision(17);
  o << n;
  return o.str();
}

// A number that fits N(longitud, decimales), negative where a sign fits.
double importe(const CampoCatalogo& c, int r) {
  const int enteros = c.longitud - (c.decimales > 0 ? c.decimales + 1 : 0);
  double v = enteros >= 1 ? 7 : 0;
  if (c.decimales >= 2) v += 0.25;
  else if (c.decimales == 1) v += 0.5;
  if (r == 2 && enteros >= 2) v = -v;
  return v;
}

std::string texto(const CampoCatalogo& c, int r) {
  const std::string base = r == 1 ? "Peña·Añil " : "Ñandú·ÇÉ ";
  return Left(base + std::string(c.nombre), c.longitud);
}

std::string memo(int r) { return r == 1 ? "Memo de peña·añil\r\nsegunda línea" : std::string(300, 'x') + "·fin"; }

Date fecha(int r) { return r == 1 ? Date::fromYmd(2024, 2, 29) : Date(); }

// Writes record r (1 or 2) through the table's properties; returns its
// values as JSON. The deleted record is record 1's values, then blanked.
std::string escribeRegistro(TablaCatalogo& t, int r) {
  std::string out = "{";
  const FilaCatalogo& fila = t.fila();
  for (std::size_t i = 0; i < fila.campos.size(); ++i) {
    const CampoCatalogo& c = fila.campos[i];
    const int k = static_cast<int>(i);
    std::string v;
    switch (c.tipo) {
      case 'C': t.escribeTexto(k, texto(c, r)); v = quote(texto(c, r)); break;
      case 'M': t.escribeTexto(k, memo(r)); v = quote(memo(r)); break;
      case 'N': t.escribeNumero(k, importe(c, r)); v = numero(importe(c, r)); break;
      case 'D': {
        t.escribeFecha(k, fecha(r));
        const std::string s = DToS(fecha(r));
        v = fecha(r).isEmpty() ? "null" : quote(s.substr(0, 4) + "-" + s.substr(4, 2) + "-" + s.substr(6, 2));
        break;
      }
      case 'L': t.escribeLogico(k, r == 2); v = r == 2 ? "true" : "false"; break;
    }
    out += (i ? "," : "") + quote(std::string(c.nombre)) + ":" + v;
  }
  return out + "}";
}

std::string blancos(const FilaCatalogo& fila) {
  std::string out = "{";
  for (std::size_t i = 0; i < fila.campos.size(); ++i)
    out += (i ? "," : "") + quote(std::string(fila.campos[i].nombre)) + ":null";
  return out + "}";
}

// Our navigation of every order, as cdx_keys.pl lists it.
std::string lineasOrdenes(TablaCatalogo& t) {
  std::string out = "[";
  const FilaCatalogo& fila = t.fila();
  bool primera = true;
  auto linea = [&](const std::string& l) {
    out += (primera ? "" : ",") + quote(l);
    primera = false;
  };
  for (std::size_t i = 0; i < fila.ordenes.size(); ++i) {
    const OrdenCatalogo& o = fila.ordenes[i];
    const std::string tag(o.etiqueta);
    const int orden = static_cast<int>(i + 1);
    if (!o.condicion.empty()) linea(tag + "\tFOR\t" + std::string(o.condicion));
    t.SETORDER(orden);
    const char tipo = t.ORDERINFO(OrderQuery::KeyType, Value(static_cast<double>(orden))).asText().front();
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) {
      std::string clave;
      char buf[64];
      if (tipo == 'N') {
        std::snprintf(buf, sizeof buf, "%.4f", t.FIELDGET(std::string(o.clave)).asNumber());
        clave = buf;
      } else if (tipo == 'D') {
        std::snprintf(buf, sizeof buf, "%.0f", static_cast<double>(t.FIELDGET(std::string(o.clave)).asDate().julian()));
        clave = buf;
      } else {
        clave = ansiToUtf8(RTrim(t.orderKey(orden).value_or("")));
      }
      linea(tag + "\t" + clave + "\t" + std::to_string(t.RECNO()));
    }
  }
  return out + "]";
}

std::string etiquetasJson(const FilaCatalogo& fila) {
  std::string out = "[";
  for (std::size_t i = 0; i < fila.ordenes.size(); ++i) out += (i ? "," : "") + quote(std::string(fila.ordenes[i].etiqueta));
  return out + "]";
}

// An empty table's tags list no key; a for-condition still shows.
std::string condicionesJson(const FilaCatalogo& fila) {
  std::string out = "[";
  bool primera = true;
  for (const OrdenCatalogo& o : fila.ordenes) {
    if (o.condicion.empty()) continue;
    out += (primera ? "" : ",") + quote(std::string(o.etiqueta) + "\tFOR\t" + std::string(o.condicion));
    primera = false;
  }
  return out + "]";
}

std::string camposJson(const FilaCatalogo& fila) {
  std::string out = "[";
  for (std::size_t i = 0; i < fila.campos.size(); ++i) {
    const CampoCatalogo& c = fila.campos[i];
    out += (i ? "," : "") + std::string("{\"name\":") + quote(std::string(c.nombre)) + ",\"type\":" +
           quote(std::string(1, c.tipo)) + ",\"length\":" + std::to_string(c.longitud) +
           ",\"decimals\":" + std::to_string(c.decimales) + "}";
  }
  return out + "]";
}

// Records as the key/value store saves them: every pair in list order, in
// pieces of 64 characters, MAS on all but the last; no record for "".
std::string registrosParametros(const std::vector<std::pair<std::string, std::string>>& pares) {
  std::string out = "[";
  bool primera = true;
  for (const auto& [clave, valor] : pares) {
    const std::string v = RTrim(valor);
    const long n = static_cast<long>(Len(v));
    for (long desde = 0; desde < n; desde += 64) {
      out += std::string(primera ? "" : ",") + "{\"deleted\":false,\"values\":{\"ETIQUETA\":" + quote(clave) +
             ",\"TEXTO\":" + quote(SubStr(v, desde + 1, 64)) + ",\"MAS\":" + (desde + 64 < n ? "true" : "false") + "}}";
      primera = false;
    }
  }
  return out + "]";
}

// "Pargen" and "Param" of a second product folder ("Guardados"), saved
// through the general and company parameters: the store's scratch table,
// renamed over the model, must read like any other table.
std::string parametrosGuardados(const std::string& dir) {
  const std::string producto = dir + "Guardados/";
  os::makeDir(producto);
  GDIRCOMUN = producto + "Comun/";
  os::makeDir(GDIRCOMUN);
  const std::string empresa = producto + "VRK001/";
  os::makeDir(empresa);
  creaTablaModelo(filaTablaObligada("FPARGEN"), GDIRCOMUN + "Pargen.dbf");
  creaTablaModelo(filaTablaObligada("FEMPRESAS"), GDIRCOMUN + "Empresas.dbf");
  creaTablaModelo(filaTablaObligada("FPARAMETROS"), empresa + "Param.dbf");
  const std::string anterior = setSearchPath(empresa);
  GPARAMETROS = std::make_unique<RPARAMETROS>();
  GPARAMETROS->NUMEMPRESA(1);
  GPARAMETROS->PATH(empresa);
  GPARAMETROS->EMPRESA("Peña·Añil SL");
  GSERVIDORES = std::make_unique<SERVIDORES>();

  GPARGEN = std::make_unique<RPARGEN>();
  GPARGEN->LEER();
  GPARGEN->ESCRIBIRCOMANDO("LARGA", std::string(70, 'x') + "Ñandú·ÇÉ " + std::string(64, 'y') + "fin");
  GPARGEN->PASS("31415");
  GPARGEN->GRABAR();
  GPARAMETROS->LEER();
  GPARAMETROS->PYG("129");
  GPARAMETROS->GRABAR(false);
  GSERVIDORES->CERRAR();
  setSearchPath(anterior);

  const std::string campos = camposJson(filaTablaObligada("FPARGEN"));
  const std::string out = quote("Guardados/Comun/Pargen") + ":{\"fields\":" + campos +
                          ",\"records\":" + registrosParametros(GPARGEN->pares()) + ",\"tags\":[],\"orders\":[]}," +
                          quote("Guardados/VRK001/Param") + ":{\"fields\":" + campos +
                          ",\"records\":" + registrosParametros(GPARAMETROS->pares()) + ",\"tags\":[],\"orders\":[]}";
  GSERVIDORES.reset();
  GPARAMETROS.reset();
  GPARGEN.reset();
  return out;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc != 2) {
    std::cerr << "usage: catalogo_lectores DIR\n";
    return 2;
  }
  const std::string dir = os::withSlash(argv[1]);
  try {
    setAnsi(true);
    setExclusive(true);
    setDeletedHidden(false);  // the index keeps the deleted record's keys; so does our listing
    clases::registraTodas();
    escribeModelos(dir + "Modelos");
    GDIRCOMUN = dir + "Comun/";
    os::makeDir(GDIRCOMUN);
    os::makeDir(dir + "Empresa");
    for (const os::DirEntry& e : os::listDir(dir + "Modelos"))
      if (!e.isDirectory) os::copyFile(dir + "Modelos/" + e.name, dir + "Empresa/" + e.name);
    setSearchPath(dir + "Empresa/");

    std::string out = "{";
    bool primera = true;
    for (const TABLASERVIDOR& s : tablasServidores()) {
      const FilaCatalogo* fila = filaTabla(s.clase);
      if (!fila) continue;
      out += std::string(primera ? "" : ",") + quote("Modelos/" + std::string(s.fichero)) + ":{\"fields\":" +
             camposJson(*fila) + ",\"records\":[],\"tags\":" + etiquetasJson(*fila) +
             ",\"orders\":" + condicionesJson(*fila) + "}";
      primera = false;
    }
    for (const FilaCatalogo& fila : catalogo()) {
      const std::string fichero = ficheroTabla(fila);
      if (fila.carpeta == CarpetaTabla::Comun) creaTablaModelo(fila, fichero + ".dbf");
      std::unique_ptr<JSERVER> abierta = abreTabla(fila.clase);
      TablaCatalogo& t = dynamic_cast<TablaCatalogo&>(*abierta);
      std::string registros = "[";
      for (int r = 1; r <= 3; ++r) {
        t.APPEND();
        const std::string valores = escribeRegistro(t, r == 3 ? 1 : r);
        if (r == 3) {
          t.BORRAREGISTRO();
          registros += ",{\"deleted\":true,\"values\":" + blancos(fila) + "}";
        } else {
          registros += std::string(r == 1 ? "" : ",") + "{\"deleted\":false,\"values\":" + valores + "}";
        }
      }
      t.COMMIT();
      const std::string carpeta = fila.carpeta == CarpetaTabla::Comun ? "Comun/" : "Empresa/";
      out += "," + quote(carpeta + std::string(fila.fichero)) + ":{\"fields\":" + camposJson(fila) +
             ",\"records\":" + registros + "],\"tags\":" + etiquetasJson(fila) +
             ",\"orders\":" + lineasOrdenes(t) + "}";
      t.CLOSE();
    }
    out += "," + parametrosGuardados(dir);
    std::cout << out << "}\n";
  } catch (const Error& e) {
    std::cerr << "error: " << e.fullText() << "\n";
    return 1;
  }
  return 0;
}
