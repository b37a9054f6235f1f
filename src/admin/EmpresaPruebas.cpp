#include "admin/EmpresaPruebas.h"

#include <cmath>
#include <map>
#include <optional>
#include <vector>

#include "admin/CarpetaEnObra.h"
#include "admin/EmpresaNuevaCopia.h"
#include "admin/RecuperaEmpresas.h"
#include "core/AbreEmpresa.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "platform/os/ExchangePaths.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/FolderName.h"

namespace {

// Registry slots of the overwritten tables.
enum Slot {
  kBancos = 1,
  kClientes = 2,
  kCuentas = 3,
  kEmi = 4,
  kExapun = 5,
  kExtra = 7,
  kMovbanco = 9,
  kProveed = 13,
  kRec = 14,
  kTiporef = 15,
  kDiatxt = 18,
  kLbi = 26,
  kFArtc = 29,
  kFAlbEmi = 30,
  kFAlbRec = 31,
  kFAlbRep = 32,
  kFAlbPre = 33,
  kFAlbInv = 34,
  kFApu = 35,
  kFApuPre = 36,
  kFFam = 37,
  kFFamc = 38,
  kFAlbPed = 40,
  kEtiDat = 42,
};

// Records written per unit: the test company is not listed until it is
// whole, so the unit only bounds the journal.
constexpr long kPorUnidad = 2000;

// A pass: the table, the fields with an X-run, and the label field with its
// word (none when the table has none).
struct Pase {
  int slot;
  std::vector<const char*> equis;
  const char* campoEtiqueta = nullptr;
  const char* palabra = nullptr;
};

using ListaCuentas = std::map<std::string, std::string>;  // first pair wins

std::string numeroSinBlancos(JSERVER& t) {
  const Value v = t.FIELDGET("NUMERO");
  if (!v.isNumber()) return AllTrim(v.asText());
  return std::to_string(std::llround(v.asNumber()));
}

void pasa(const Pase& p, ListaCuentas* cuentas) {
  std::shared_ptr<JSERVER> t = PRIVSERVER(p.slot);
  MENSESPERATEXTO(GSERVIDORES->TITFICHERO(p.slot));
  const bool bancos = p.slot == kBancos;
  const bool terceros = p.slot == kClientes || p.slot == kProveed;
  long hechos = 0;
  for (; !t->EOF_(); t->SKIP(1)) {
    if (bancos && std::lround(t->FIELDGET("NUMERO").toNumber()) == -1) continue;
    if (p.campoEtiqueta) PRIVATIZAN(*t, p.campoEtiqueta, std::string(p.palabra) + numeroSinBlancos(*t));
    for (const char* campo : p.equis) PRIVATIZA(*t, campo);
    if (terceros) {
      const std::string cuenta = Left(t->FIELDGET("CUENTA").asText(), GDIGITOSCUENTA);
      if (cuentas && !RTrim(cuenta).empty()) cuentas->emplace(cuenta, t->FIELDGET("NOMBRE").asText());
      if (!t->FIELDGET("CONTACTOS").asText().empty()) t->FIELDPUT("CONTACTOS", Value(std::string()));
    }
    if (++hechos % kPorUnidad == 0) t->COMMIT();
  }
  t->COMMIT();
  t->CLOSE();
}

void titulosDeCuentas(const ListaCuentas& cuentas) {
  std::shared_ptr<JSERVER> t = PRIVSERVER(kCuentas);
  long hechos = 0;
  for (; !t->EOF_(); t->SKIP(1)) {
    const auto it = cuentas.find(Left(t->FIELDGET("CUENTA").asText(), GDIGITOSCUENTA));
    if (it == cuentas.end()) continue;
    if (RTrim(t->FIELDGET("TEXTO").asText()) != RTrim(it->second)) t->FIELDPUT("TEXTO", Value(it->second));
    if (++hechos % kPorUnidad == 0) t->COMMIT();
  }
  t->COMMIT();
  t->CLOSE();
}

void parametrosPrivados() {
  RPARAMETROS& p = *GPARAMETROS;
  p.LEER();
  p.EMPRESA(kNombreEmpresaPruebas);
  const auto x = [](const std::string& v) { return Replicate("X", static_cast<long>(Len(RTrim(v)))); };
  p.IDNOMBRE(x(p.IDNOMBRE()));
  p.IDCOMERCIAL(x(p.IDCOMERCIAL()));
  p.IDDOMICILIO(x(p.IDDOMICILIO()));
  p.IDLOCALIDAD(x(p.IDLOCALIDAD()));
  p.IDPROVINCIA(x(p.IDPROVINCIA()));
  p.IDCOD_POSTAL(x(p.IDCOD_POSTAL()));
  p.IDAP_CORREOS(x(p.IDAP_CORREOS()));
  p.IDEMAIL(x(p.IDEMAIL()));
  p.IDTELEFONO(x(p.IDTELEFONO()));
  p.IDCOLONIA(x(p.IDCOLONIA()));
  p.IDESTADO(x(p.IDESTADO()));
  p.IDNIF(x(p.IDNIF()));
  p.IDADMINISTRADOR(x(p.IDADMINISTRADOR()));
  p.GRABAR(false);
}

// The copy brings no order files: every table's index is built once the
// names have changed.
void reordenaPruebas() {
  GSERVIDORES->CERRAR();
  MENSESPERATEXTO("Reordenando datos ...");
  for (int slot = 1; slot <= GSERVIDORES->NUMDBFS(); ++slot) {
    if (!GSERVIDORES->registrado(slot)) continue;
    GSERVIDORES->N(slot)->REINDEXA();
    GSERVIDORES->DBFCIERRA(slot);
  }
}

std::string textoFalloPruebas(const std::string& paso, const Error& e) {
  std::string t = "No se ha podido crear la empresa de pruebas: fallo al " + paso + ".";
  if (!e.FILENAME.empty() && e.DESCRIPTION.find(e.FILENAME) == std::string::npos) t += "\r\nFichero: " + e.FILENAME;
  if (!e.DESCRIPTION.empty()) t += "\r\n" + e.DESCRIPTION;
  return t;
}

}  // namespace

std::shared_ptr<JSERVER> PRIVSERVER(int slot) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot);
  t->SETORDER(0);
  t->GOTO(1);
  return t;
}

void PRIVATIZA(JSERVER& tabla, const std::string& campo) {
  const std::string viejo = RTrim(tabla.FIELDGET(campo).asText());
  if (viejo.empty()) return;
  tabla.FIELDPUT(campo, Value(Replicate("X", static_cast<long>(Len(viejo)))));
}

std::string etiquetaPrivada(const std::string& texto, long longitud) {
  const std::string etiqueta = " " + texto;
  const long largo = static_cast<long>(Len(etiqueta));
  if (largo >= longitud) return Left(etiqueta, longitud);
  return Replicate("X", longitud - largo) + etiqueta;
}

void PRIVATIZAN(JSERVER& tabla, const std::string& campo, const std::string& texto) {
  const std::string viejo = RTrim(tabla.FIELDGET(campo).asText());
  if (viejo.empty()) return;
  tabla.FIELDPUT(campo, Value(etiquetaPrivada(texto, static_cast<long>(Len(viejo)))));
}

bool CREAEMPRESAPRUEBAS(ui::Window* owner, JSERVER& lista) {
  if (!lista.ESTAENUNREGISTRO()) return false;
  const unsigned origen = static_cast<unsigned>(std::lround(lista.FIELDGET("NUMERO").toNumber()));
  const std::string moneda = lista.FIELDGET("MONEDA").asText();
  if (origen == kEmpresaPruebas) return false;

  const std::string destino = ui::withoutTrailingSeparator(carpetaEmpresa(GDIRPROGRAMA, kEmpresaPruebas));
  const std::string carpetaOrigen = carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(origen));
  MENSESPERA(owner, "Creando la empresa de pruebas, copia de la actual....", false, 0);
  barreCarpetasEnObra();
  std::optional<ObraEmpresa> enObra;
  std::string obra, apartada;
  std::string paso = "retirar la empresa de pruebas anterior";
  bool hecha = false;     // the scratch folder is this run's: a failure sends it to the trash
  bool enSuSitio = false;  // the new one under its name, not yet listed
  bool aparte = false;     // the earlier one set aside
  std::string vieja;       // where it is then
  const auto enUso = [&] {
    return Error(EG_SHARED, "CREAEMPRESAPRUEBAS", "La empresa de pruebas anterior está en uso", destino, 32);
  };
  try {
    // Told before the work, and checked again before the swap.
    if (os::isDirectory(destino)) {
      BloqueoCarpeta bloqueo(destino, true);  // a run with nobody to ask waits for it
      if (esEmpresaAbierta(kEmpresaPruebas) || !bloqueo.bloqueada()) throw enUso();
    }
    // Built apart and anonymised before anything can see it under the
    // company's name.
    paso = "crear la carpeta de la empresa";
    enObra.emplace(kEmpresaPruebas);
    obra = enObra->nueva();
    apartada = enObra->vieja();
    {
      TrabajoEnEmpresa trabajo(obra, kEmpresaPruebas);
      if (const int codigo = HAZDIRECTORIO(obra); codigo != 0)
        throw Error(EG_CREATE, "HAZDIRECTORIO", "No se puede crear la carpeta " + obra, obra, codigo);
      hecha = true;
      ponMarcaCreacion(obra);
      pasoCreacion("carpeta");
      paso = "copiar los ficheros";
      if (!os::isDirectory(carpetaOrigen))
        throw Error(EG_OPEN, "COPIAEMPRESA", "No existe la carpeta " + carpetaOrigen, carpetaOrigen, 3);
      copiaCarpetaEmpresa(carpetaOrigen, obra);
      pasoCreacion("copia");

      MENSESPERA(owner, "Privatizando...", false, 0);
      paso = "privatizar los datos";
      GPARAMETROS->LEER();  // the account length of the copy
      ListaCuentas cuentas;
      const std::vector<Pase> pases = {
          {kBancos, {"SUCURSAL", "NUMCTA", "NOTAS"}, "NOMBRE", "BANCO "},
          {kClientes,
           {"COMERCIAL", "DOMICILIO", "LOCALIDAD", "PROVINCIA", "COD_POSTAL", "AP_CORREOS", "NIF", "BANCO_NOM",
            "BANCO_SUC", "BANCO_DIG", "BANCO_TIT", "NOTAS"},
           "NOMBRE",
           "CLIENTE "},
          {kEmi, {"NOTAS"}},
          {kExapun, {"AYUDA"}},
          {kExtra, {"TEXTO", "NOTAS"}},
          {kMovbanco, {"TEXTO", "NOTAS"}},
          {kProveed,
           {"COMERCIAL", "DOMICILIO", "LOCALIDAD", "PROVINCIA", "COD_POSTAL", "AP_CORREOS", "NIF", "NOTAS"},
           "NOMBRE",
           "PROVEEDOR "},
          {kRec, {"NOTAS"}},
          {kTiporef, {"TEXTO"}},
          {kDiatxt, {"TEXTO", "NOTAS"}},
          {kLbi, {"NOMBRE", "NOTAS"}},
          {kFApu, {"TEXTO", "TEXTO2"}},
          {kFApuPre, {"TEXTO", "TEXTO2"}},
          {kFArtc, {"DATO"}},
          {kFAlbEmi, {"NOTAS"}},
          {kFAlbRec, {"NOTAS"}},
          {kFAlbRep, {"NOTAS"}},
          {kFAlbPre, {"NOTAS"}},
          {kFAlbPed, {"NOTAS"}},
          {kFAlbInv, {"NOTAS"}},
          {kFFam, {}, "TEXTO", "FAM "},
          {kFFamc, {"TEXTO"}},
          {kEtiDat, {"TEXTO"}},
      };
      for (const Pase& p : pases) pasa(p, &cuentas);
      titulosDeCuentas(cuentas);
      pasoCreacion("privatizada");
      paso = "grabar los parámetros";
      parametrosPrivados();
      paso = "reordenar los ficheros";
      reordenaPruebas();
      GSERVIDORES->CERRAR();
      pasoCreacion("reordenada");
      paso = "asegurar los ficheros en el disco";
      aseguraCarpetaEmpresa(obra);
      pasoCreacion("asegurada");
    }
    // The new one is whole: it takes the folder's name. An earlier one
    // swaps places with it in one step, so that the listed number never
    // lacks its folder; where the file system cannot swap, it steps aside
    // first.
    paso = "retirar la empresa de pruebas anterior";
    if (os::isDirectory(destino)) {
      BloqueoCarpeta bloqueo(destino, true);  // a run with nobody to ask waits for it
      if (esEmpresaAbierta(kEmpresaPruebas) || !bloqueo.bloqueada()) throw enUso();
      if (os::exchangePaths(obra, destino)) {
        vieja = obra;
        enSuSitio = true;
      } else {
        if (!SHRENAME(destino, apartada))
          throw Error(EG_WRITE, "SHRENAME", "No se puede renombrar la carpeta " + destino, destino, os::lastOsError());
        vieja = apartada;
        pasoCreacion("apartada");
      }
      aparte = true;
    }
    paso = "poner la empresa en su carpeta";
    if (!enSuSitio) {
      ponEnSuCarpeta(obra, destino);
      enSuSitio = true;
    }
    aseguraNombres(enObra->carpeta(), "CREAEMPRESAPRUEBAS");
    aseguraNombres(GDIRPROGRAMA, "CREAEMPRESAPRUEBAS");
    pasoCreacion("en su carpeta");
    // Last, in one unit: the earlier record goes as the new one comes.
    paso = "añadir la empresa a la lista";
    bool quitado = false;
    for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1)) {
      if (std::lround(lista.FIELDGET("NUMERO").toNumber()) != kEmpresaPruebas) continue;
      quitado = lista.BORRAREGISTRO();
      break;
    }
    if (!lista.APPEND()) throw Error(EG_WRITE, "APPEND", "No se puede añadir el registro", "Empresas");
    lista.FIELDPUT("NUMERO", Value(static_cast<double>(kEmpresaPruebas)));
    lista.FIELDPUT("NOMBRE", Value(std::string(kNombreEmpresaPruebas)));
    lista.FIELDPUT("MONEDA", Value(moneda));
    lista.COMMIT();
    pasoCreacion("listada");
    if (quitado) {
      try {
        lista.PACK();
      } catch (const Error&) {
        // The removed record stays deleted and hidden until the next pack.
      }
    }
  } catch (const Error& e) {
    try {
      lista.rollbackUnit();
    } catch (const Error&) {
      // The next open of the list rolls it back.
    }
    FINMENSESPERA();
    MUESTRAERROR(owner, textoFalloPruebas(paso, errorEnOrigen(e, obra, carpetaOrigen)));
    // Everything back where it was, the list included.
    if (enSuSitio && aparte && vieja == obra) {
      if (os::exchangePaths(obra, destino)) enSuSitio = aparte = false;
    } else {
      if (enSuSitio && SHRENAME(destino, obra)) enSuSitio = false;
      if (aparte && !enSuSitio && SHRENAME(apartada, destino)) aparte = false;
    }
    if (!enSuSitio && hecha) carpetaAPapelera(obra);
    lista.GOTOP();
    return false;
  }
  quitaMarcaCreacion(destino);
  if (aparte) {
    // The earlier test company goes to the trash under the name of a folder
    // set aside, not under the scratch name of a new one it swapped with.
    if (vieja == obra && SHRENAME(obra, apartada)) vieja = apartada;
    carpetaAPapelera(vieja);
  }
  FINMENSESPERA();
  lista.GOBOTTOM();
  return true;
}
