#include "admin/RecuperaEmpresas.h"

#include <algorithm>
#include <chrono>
#include <cmath>
#include <memory>
#include <optional>
#include <thread>
#include <utility>

#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaPruebas.h"
#include "core/AbreEmpresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/os/WholeFile.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Without its closing separator, as renames and the trash take it.
std::string carpetaDe(unsigned numero) {
  std::string c = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero));
  while (!c.empty() && (c.back() == '/' || c.back() == '\\')) c.pop_back();
  return c;
}

bool esTabla(const std::string& nombre) {
  const std::string ext = Lower(os::extension(nombre));
  return ext == ".dbf" || ext == ".fpt" || ext == ".cdx";
}

// The currency key of a deleted company's parameters: "E" when none says.
std::string monedaDe(const std::string& carpeta) {
  const auto claves = leeParametrosCarpeta(carpeta);
  if (!claves) return "E";
  auto it = claves->find("EN_EUROS");
  if (it == claves->end())
    it = std::find_if(claves->begin(), claves->end(), [](const auto& c) { return c.first.starts_with("EN_EUROS"); });
  return it == claves->end() ? "E" : Left(it->second, 1);
}

void escribeMarca(const std::string& carpeta) {
  os::OpenOptions o;
  o.write = true;
  o.create = true;
  o.truncate = true;
  os::File f(os::join(carpeta, "retodo.dat"), o, "RECUPERAR");
  f.writeAt("xx", 2, 0);
}

// The renumbering's note of what it is about to move ("aaa bbb"), beside
// the company folders: a process killed between the folder's rename and the
// list's commit leaves it for asientaCambioNumero.
std::string rutaIntencion() { return os::join(GDIRPROGRAMA, "renumera.dat"); }

void escribeIntencion(unsigned de, unsigned a) {
  os::replaceWhole(rutaIntencion(), std::to_string(de) + " " + std::to_string(a), "CAMBIONUMERO");
}

void quitaIntencion() {
  const std::string ruta = rutaIntencion();
  os::removeFile(ruta);
  os::syncFolder(os::parentDir(ruta));
}

// Both numbers of a well-formed note; nothing for anything else.
std::optional<std::pair<unsigned, unsigned>> leeIntencion(const std::string& ruta) {
  std::string texto(32, '\0');
  try {
    os::File f(ruta, os::OpenOptions{}, "CAMBIONUMERO");
    if (f.size() >= texto.size()) return std::nullopt;
    texto.resize(f.readAt(texto.data(), texto.size(), 0));
  } catch (const Error&) {
    return std::nullopt;
  }
  const auto espacio = texto.find(' ');
  if (espacio == std::string::npos || espacio == 0 || espacio + 1 == texto.size()) return std::nullopt;
  const auto numero = [](const std::string& t) -> long {
    if (t.empty() || t.size() > 3 || !std::all_of(t.begin(), t.end(), [](char c) { return c >= '0' && c <= '9'; }))
      return -1;
    return std::stol(t);
  };
  const long de = numero(texto.substr(0, espacio));
  const long a = numero(texto.substr(espacio + 1));
  if (de <= 0 || a <= 0 || a > 949 || de == a) return std::nullopt;
  return std::pair{static_cast<unsigned>(de), static_cast<unsigned>(a)};
}

}  // namespace

void asientaCambioNumero(JSERVER& lista) {
  // Only a writer settles: a read-only list leaves the note for the next.
  if (lista.SOLOLECTURA()) return;
  // A renumbering killed while it wrote its note left a work folder.
  os::ScratchFolder::sweep(GDIRPROGRAMA, os::kWorkFolderPrefix);
  const std::string ruta = rutaIntencion();
  if (!os::exists(ruta)) return;
  if (const auto nota = leeIntencion(ruta)) {
    const auto [de, a] = *nota;
    if (!os::isDirectory(carpetaDe(de)) && os::isDirectory(carpetaDe(a))) {
      // The folder moved and the list may not have followed.
      const long recno = lista.RECNO();
      long registro = 0;
      bool yaNuevo = false;
      for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) {
        const Value v = lista.FIELDGET("NUMERO");
        const long n = v.isNumber() ? std::lround(v.asNumber()) : 0;
        if (n == static_cast<long>(a)) yaNuevo = true;
        if (n == static_cast<long>(de) && registro == 0) registro = lista.RECNO();
      }
      if (registro != 0 && !yaNuevo) {
        lista.GOTO(registro);
        try {
          lista.FIELDPUT("NUMERO", Value(static_cast<double>(a)));
          lista.COMMIT();
        } catch (const Error&) {
          try {
            lista.rollbackUnit();
          } catch (const Error&) {
            // The next open of the list rolls it back.
          }
          lista.GOTO(recno);
          throw;  // the note stays: the next manager tries again
        }
      }
      lista.GOTO(recno);
    }
    // Otherwise the folder never moved, or the list already follows it.
  }
  quitaIntencion();
}

std::vector<CarpetaEmpresa> carpetasHuerfanas(const std::vector<FilaEmpresa>& filas) {
  std::vector<CarpetaEmpresa> huerfanas;
  for (const CarpetaEmpresa& c : carpetasEmpresa(GDIRPROGRAMA)) {
    if (c.numero == 0) continue;
    const bool listada = std::any_of(filas.begin(), filas.end(),
                                     [&](const FilaEmpresa& f) { return f.numero == static_cast<int>(c.numero); });
    if (!listada) huerfanas.push_back(c);
  }
  return huerfanas;
}

bool esEmpresaAbierta(unsigned numero) {
  if (!GPARAMETROS || GPARAMETROS->PATH().empty()) return false;
  return GPARAMETROS->NUMEMPRESA() == numero || os::resolve(GPARAMETROS->PATH()) == os::resolve(carpetaDe(numero));
}

// ---- BloqueoCarpeta

struct BloqueoCarpeta::Ficheros {
  std::vector<os::File> abiertos;
};

namespace {

// Every table of the folder locked into `abiertos`; the refusal that
// stopped it, when one did.
std::optional<Error> bloquea(const std::string& carpeta, std::vector<os::File>& abiertos) {
  for (const os::DirEntry& e : os::listDir(carpeta)) {
    if (e.isDirectory || !esTabla(e.name)) continue;
    os::OpenOptions o;
    o.write = true;
    o.lock = os::LockMode::Write;
    try {
      abiertos.emplace_back(os::join(carpeta, e.name), o, "BLOQUEACARPETA");
    } catch (const Error& fallo) {
      if (fallo.OSCODE != 5) return fallo;
      // A write-protected table: a read lock still keeps every writer out.
      o.write = false;
      o.lock = os::LockMode::Read;
      try {
        abiertos.emplace_back(os::join(carpeta, e.name), o, "BLOQUEACARPETA");
      } catch (const Error& otro) {
        return otro;
      }
    }
  }
  return std::nullopt;
}

}  // namespace

BloqueoCarpeta::BloqueoCarpeta(const std::string& carpeta, bool espera) : ficheros_(std::make_unique<Ficheros>()) {
  EsperaEnUso enUso;
  for (;;) {
    const std::optional<Error> rechazo = bloquea(carpeta, ficheros_->abiertos);
    if (!rechazo) {
      bloqueada_ = true;
      return;
    }
    ficheros_->abiertos.clear();
    if (!espera || !enUso.otraVez(*rechazo, carpeta)) return;
  }
}

BloqueoCarpeta::~BloqueoCarpeta() = default;

// ---- CARPETASEMPRESAS

std::string textoCambioNumeroFallido() {
  return "No se han podido llevar a cabo el cambio de número, pruebe mas tarde";
}

CARPETASEMPRESAS::CARPETASEMPRESAS(GESTOREMPRESAS& gestor, PREGUNTASCARPETAS& preguntas, ui::Window* dueno)
    : gestor_(gestor), preguntas_(preguntas), dueno_(dueno) {}

bool CARPETASEMPRESAS::RECUPERAR() {
  JSERVER& lista = gestor_.lista();
  // A creation that never finished is no deleted company. The test
  // company's number is never listed with other data: the next test
  // company would replace it.
  std::vector<CarpetaEmpresa> huerfanas = carpetasHuerfanas(gestor_.LISTAEMPRESAS());
  std::erase_if(huerfanas, [](const CarpetaEmpresa& c) {
    return c.numero == kEmpresaPruebas || creacionSinTerminar(os::join(GDIRPROGRAMA, c.nombre));
  });
  bool anadida = false;
  if (huerfanas.empty()) {
    MENSAJE(dueno_, "No hay ninguna empresa recuperable");
  } else {
    std::vector<std::string> lineas;
    for (const CarpetaEmpresa& c : huerfanas) lineas.push_back("Empresa nº " + std::to_string(c.numero));
    const int elegida = preguntas_.ELIGE(lineas, 30, "Elige la empresa a recuperar");
    if (elegida >= 1 && elegida <= static_cast<int>(huerfanas.size())) {
      const CarpetaEmpresa& c = huerfanas[static_cast<std::size_t>(elegida - 1)];
      const std::string carpeta = os::join(GDIRPROGRAMA, c.nombre);
      const std::string nombre = gestor_.LEENOMBRE("");
      if (nombre.empty()) {
        // nothing asked for
      } else if (!os::exists(os::join(carpeta, "param.dbf"))) {
        MUESTRAERROR(dueno_, "Esta empresa no es recuperable ya que no tiene el fichero de parámetros");
      } else {
        const std::string moneda = monedaDe(carpeta);
        // Nothing of this system reads the marker; it stays for whatever
        // next works on the company.
        escribeMarca(carpeta);
        if (!lista.APPEND()) throw Error(EG_WRITE, "APPEND", "No se puede añadir el registro", "Empresas");
        lista.FIELDPUT("NUMERO", Value(static_cast<double>(c.numero)));
        lista.FIELDPUT("NOMBRE", Value(nombre));
        lista.FIELDPUT("MONEDA", Value(moneda));
        lista.COMMIT();
        anadida = true;
      }
    }
  }
  lista.GOTOP();
  return anadida;
}

bool CARPETASEMPRESAS::BORRADODEFINITIVO() {
  if (!PREGUNTA(dueno_,
                "¿ Borramos definitivamente las empresas que previamente han sido borradas, liberando espacio en el "
                "disco ?"))
    return false;
  std::vector<std::string> fallidas;
  for (const CarpetaEmpresa& c : carpetasHuerfanas(gestor_.LISTAEMPRESAS())) {
    const std::string carpeta = os::join(GDIRPROGRAMA, c.nombre);
    bool ida = false;
    if (!esEmpresaAbierta(c.numero)) {
      BloqueoCarpeta bloqueo(carpeta);
      ida = bloqueo.bloqueada() && carpetaAPapelera(carpeta);
    }
    if (!ida) fallidas.push_back(c.nombre);
  }
  if (!fallidas.empty()) {
    std::string texto = "No se han podido borrar: ";
    for (std::size_t i = 0; i < fallidas.size(); ++i) texto += (i ? ", " : "") + fallidas[i];
    MUESTRAERROR(dueno_, texto);
  }
  gestor_.lista().GOTOP();
  return true;
}

bool CARPETASEMPRESAS::CAMBIONUMERO() {
  JSERVER& lista = gestor_.lista();
  if (!lista.ESTAENUNREGISTRO()) return false;
  const std::vector<FilaEmpresa> filas = gestor_.LISTAEMPRESAS();
  const Value v = lista.FIELDGET("NUMERO");
  const unsigned actual = v.isNumber() ? static_cast<unsigned>(std::lround(v.asNumber())) : 0;
  long nuevo = 0;
  while (true) {
    nuevo = preguntas_.LEENUMERO("Nuevo número de empresa");
    if (nuevo <= 0) return false;
    if (nuevo > 949) {
      MUESTRAERROR(dueno_, "El número de empresa no puede exceder de 949");
      continue;
    }
    const auto usada =
        std::find_if(filas.begin(), filas.end(), [&](const FilaEmpresa& f) { return f.numero == nuevo; });
    if (usada != filas.end()) {
      MUESTRAERROR(dueno_, "Este número de empresa ya está usado por " + RTrim(usada->nombre));
      continue;
    }
    break;
  }
  const std::string origen = carpetaDe(actual);
  const std::string destino = carpetaDe(static_cast<unsigned>(nuevo));
  const bool conDatos = os::exists(os::join(destino, "param.dbf"));
  if (conDatos &&
      !PREGUNTA(dueno_,
                "Este número de empresa contiene datos de una empresa borrada anteriormente (y recuperable desde "
                "Otros-Empresas borradas-Recuperar).\r\n¿ Seguimos con el cambio a este número ?"))
    return false;
  // Refusals that no later try would change say what stands in the way.
  if (esEmpresaAbierta(actual)) {
    MUESTRAERROR(dueno_, "No se puede cambiar el número de la empresa que está abierta en el programa");
    return false;
  }
  if (!os::isDirectory(origen)) {
    MUESTRAERROR(dueno_, "No existe la carpeta de la empresa " + origen + ": no se cambia el número");
    return false;
  }
  if (!conDatos && os::exists(destino)) {
    MUESTRAERROR(dueno_, "Ya existe la carpeta " + destino + ", que no es de ninguna empresa: no se cambia el número");
    return false;
  }
  // The company keeps its tables while it moves: neither the host nor
  // another program may have them open. With nobody to ask, a program that
  // holds one is waited for, and named when it does not let go.
  BloqueoCarpeta bloqueo(origen, true);
  if (!bloqueo.bloqueada()) {
    MUESTRAERROR(dueno_, textoCambioNumeroFallido());
    return false;
  }
  if (conDatos) {
    MENSESPERA(dueno_, "Borrando los datos antiguos ...", false, 0);
    bool borrada = false;
    try {
      BloqueoCarpeta viejos(destino, true);
      borrada = viejos.bloqueada() && !esEmpresaAbierta(static_cast<unsigned>(nuevo)) && carpetaAPapelera(destino);
    } catch (const Error&) {
      FINMENSESPERA();
      throw;
    }
    if (!borrada) {
      MUESTRAERROR(dueno_, "No se han podido eliminar los datos de la empresa borrada");
      FINMENSESPERA();
      return false;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(300));
    FINMENSESPERA();
  }
  escribeIntencion(actual, static_cast<unsigned>(nuevo));
  if (!SHRENAME(origen, destino)) {
    quitaIntencion();
    MUESTRAERROR(dueno_, textoCambioNumeroFallido());
    return false;
  }
  // The list's commit must not reach the disk before the rename does.
  os::syncFolder(GDIRPROGRAMA);
  try {
    lista.FIELDPUT("NUMERO", Value(static_cast<double>(nuevo)));
    lista.COMMIT();
  } catch (const Error&) {
    // The list keeps the old number: so does the folder.
    try {
      lista.rollbackUnit();
    } catch (const Error&) {
      // The next open of the list rolls it back.
    }
    if (SHRENAME(destino, origen)) {
      os::syncFolder(GDIRPROGRAMA);
      quitaIntencion();
    }
    throw;
  }
  quitaIntencion();
  return true;
}
