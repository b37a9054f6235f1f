#include "core/BaseParametros.h"

#include <cstdint>
#include <memory>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/File.h"
#include "platform/os/OwnerAndMode.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

constexpr long kPieza = 64;  // the width of TEXTO

AntesDeSustituir& ganchoAntesDeSustituir() {
  static AntesDeSustituir gancho;
  return gancho;
}

// Keys are stored upper case as Windows-1252 has them (the parameter tables
// are ANSI), so a letter that page lacks in the other case stays as it is.
std::string mayusculas(std::string_view clave) { return Upper(clave, CodePage::Windows1252); }

// The open table of a read or a save and its closing, whatever happens.
class TablaAbierta {
 public:
  explicit TablaAbierta(int slot) : slot_(slot) {
    if (slot_ > 0) {
      if (!GSERVIDORES) throw Error(EG_ARG, "BASEPARAMETROS", "No hay ninguna empresa abierta");
      registro_ = GSERVIDORES->N(slot_);
      tabla_ = registro_.get();
    } else {
      propia_ = abreTabla("FPARGEN");
      tabla_ = propia_.get();
    }
  }
  ~TablaAbierta() {
    try {
      cierra();
    } catch (const Error&) {
      // A failure to close after a read loses nothing that was read.
    }
  }
  TablaAbierta(const TablaAbierta&) = delete;
  TablaAbierta& operator=(const TablaAbierta&) = delete;

  JSERVER& operator*() const { return *tabla_; }
  JSERVER* operator->() const { return tabla_; }
  // The registry's instance is closed through the registry, which opens it
  // again on its next use.
  void cierra() {
    if (!tabla_) return;
    tabla_ = nullptr;
    if (slot_ > 0) {
      registro_.reset();
      if (GSERVIDORES) GSERVIDORES->DBFCIERRA(slot_);
    } else if (propia_ && propia_->isOpen()) {
      propia_->CLOSE();
    }
  }

 private:
  int slot_;
  std::shared_ptr<JSERVER> registro_;
  std::unique_ptr<JSERVER> propia_;
  JSERVER* tabla_ = nullptr;
};

int campoObligado(JSERVER& t, std::string_view nombre) {
  const int pos = t.FIELDPOS(nombre);
  if (pos == 0)
    throw Error(EG_ARG, "LEERCOMANDOS", "La tabla de parámetros no tiene el campo " + std::string(nombre),
                t.FILESPEC());
  return pos;
}

void escribeMarcaActualiza() {
  os::File f(GDIRCOMUN + "actualiza.dat", os::OpenOptions{true, os::LockMode::None, true, true}, "LEERCOMANDOS");
  f.writeAt("XX", 2, 0);
  f.close();
}

// Writes the pairs into a new table at `provisional` with the structure and
// code page of the table at `ruta`, and makes it durable.
void escribeProvisional(const std::string& ruta, const std::string& provisional, const std::vector<FieldDef>& campos,
                        CodePage pagina, const std::vector<std::pair<std::string, std::string>>& pares) {
  DbfTable::create(provisional, campos, pagina);
  {
    DbfTable t(provisional, TableOptions{ShareMode::Exclusive, false});
    const int etiqueta = t.FIELDPOS("ETIQUETA"), texto = t.FIELDPOS("TEXTO"), mas = t.FIELDPOS("MAS");
    for (const auto& [claveMemoria, valorMemoria] : pares) {
      const std::string clave = mayusculas(claveMemoria);
      const std::string valor = RTrim(valorMemoria);
      const long n = static_cast<long>(Len(valor));
      for (long desde = 0; desde < n; desde += kPieza) {
        t.APPEND();
        t.FIELDPUT(etiqueta, Value(clave));
        t.FIELDPUT(texto, Value(SubStr(valor, desde + 1, kPieza)));
        t.FIELDPUT(mas, Value(desde + kPieza < n));
      }
    }
    t.COMMIT();
    t.CLOSE();
  }
  // The code-page mark byte for byte as the old table had it (0x03 and 0x57
  // both mean Windows-1252, and other programs may tell them apart).
  std::uint8_t marca = 0;
  {
    os::File viejo(ruta, os::OpenOptions{}, "GRABARCOMANDOS");
    if (viejo.readAt(&marca, 1, 29) != 1) throw Error(EG_READ, "GRABARCOMANDOS", "Cabecera incompleta", ruta);
  }
  os::File nuevo(provisional, os::OpenOptions{true, os::LockMode::None, false, false}, "GRABARCOMANDOS");
  std::uint8_t suya = 0;
  nuevo.readAt(&suya, 1, 29);
  if (suya != marca) nuevo.writeAt(&marca, 1, 29);
  if (settings().syncCommits) nuevo.sync();
  nuevo.close();
}

}  // namespace

void ponAntesDeSustituirParametros(AntesDeSustituir gancho) { ganchoAntesDeSustituir() = std::move(gancho); }

BASEPARAMETROS::BASEPARAMETROS(int slot, std::string prefijo) : slot_(slot), prefijo_(std::move(prefijo)) {}

bool BASEPARAMETROS::LEERCOMANDOS() {
  pares_.clear();
  formatoAntiguo_ = false;
  TablaAbierta t(slot_);
  if (slot_ == 0 && mayusculas(RTrim(t->FIELDNAME(1))) != "ETIQUETA") {
    formatoAntiguo_ = true;
    t.cierra();
    escribeMarcaActualiza();
    return false;
  }
  const int etiqueta = campoObligado(*t, "ETIQUETA"), texto = campoObligado(*t, "TEXTO"),
            mas = campoObligado(*t, "MAS");
  t->GOTOP();
  while (!t->EOF_()) {
    std::string clave = t->FIELDGET(etiqueta).asText();
    std::string valor = t->FIELDGET(texto).asText();
    // The keys of the continuation records are not looked at.
    while (t->FIELDGET(mas).asLogic()) {
      t->SKIP(1);
      if (t->EOF_()) break;
      valor += t->FIELDGET(texto).asText();
    }
    ESCRIBIRCOMANDO(RTrim(clave), RTrim(valor));
    if (!t->EOF_()) t->SKIP(1);
  }
  t.cierra();
  return true;
}

std::string BASEPARAMETROS::rutaTabla() {
  TablaAbierta t(slot_);
  if (slot_ > 0) t->SOLOLECTURA(false);
  const std::string ruta = t->FILESPEC();
  t.cierra();
  return ruta;
}

void BASEPARAMETROS::GRABARCOMANDOS() {
  if (formatoAntiguo_) return;  // the product's update step converts that table first
  const std::string ruta = rutaTabla();
  // The old table stays open, shared, until it is replaced: its read lock
  // keeps every other writer out meanwhile, and opening it asks again while
  // another program holds it.
  JSERVER viejo(ruta, TableOptions{ShareMode::Shared, true});
  std::vector<FieldDef> campos;
  for (int i = 1; i <= viejo.FCOUNT(); ++i) campos.push_back(viejo.table().fieldDef(i));
  const CodePage pagina = viejo.table().codePage();
  // The new table is written in a work folder beside the old one, which
  // only a save killed before its rename leaves behind, for the next save
  // to remove: nothing of the user's there is taken for a leftover.
  const std::string carpeta = os::parentDir(ruta);
  os::ScratchFolder::sweep(carpeta, os::kWorkFolderPrefix);
  os::ScratchFolder obra(carpeta, os::kWorkFolderPrefix, "GRABARCOMANDOS");
  const std::string provisional = obra.path() + os::fileName(ruta) + ".tmp";
  escribeProvisional(ruta, provisional, campos, pagina, pares_);
  if (ganchoAntesDeSustituir()) ganchoAntesDeSustituir()(provisional);
  {
    // From the old table as this job holds it, never by its name.
    os::OpenOptions sinSeguir;
    sinSeguir.noFollow = true;
    os::File nueva(provisional, sinSeguir, "GRABARCOMANDOS");
    os::keepOwnerAndMode(viejo.table().file(), nueva);
  }
  // Through the folder the work folder was made in, held since.
  if (!os::renamePath(provisional, obra.parentPath() + os::fileName(ruta)))
    throw Error(EG_WRITE, "GRABARCOMANDOS", "No se puede sustituir la tabla de parámetros", ruta, os::lastOsError());
  viejo.CLOSE();
  if (settings().syncCommits) {
    os::syncFolder(obra.path());
    dbf::journal::syncFolder(carpeta);
  }
}

std::string BASEPARAMETROS::VALORCOMANDO(const std::string& clave) const {
  const std::string buscada = mayusculas(clave);
  for (const auto& [k, v] : pares_)
    if (k == buscada) return v;
  return {};
}

void BASEPARAMETROS::ESCRIBIRCOMANDO(const std::string& clave, const std::string& valor) {
  const std::string k = mayusculas(clave);
  for (auto& par : pares_)
    if (par.first == k) {
      par.second = valor;
      return;
    }
  pares_.emplace_back(k, valor);
}

void BASEPARAMETROS::ESCRIBIRCOMANDOL(const std::string& clave, bool valor) {
  ESCRIBIRCOMANDO(clave, valor ? "S" : "N");
}

std::string BASEPARAMETROS::claveEtiqueta(int n) const {
  std::string dos = std::to_string(n);
  if (dos.size() < 2) dos = "0" + dos;
  return prefijo_ + dos;
}

const std::vector<EtiquetaParametro>& BASEPARAMETROS::ETIQUETAS() {
  etiquetas_.clear();
  for (int n = 1; n <= 99; ++n) {
    const std::string clave = claveEtiqueta(n);
    const std::string valor = VALORCOMANDO(clave);
    if (valor.empty()) continue;
    const std::size_t punto = valor.find(kSeparadorParametros);
    etiquetas_.push_back({punto == std::string::npos ? "Etiqueta " + std::to_string(n) : valor.substr(0, punto), clave});
  }
  return etiquetas_;
}

std::vector<std::string> BASEPARAMETROS::TODASETIQUETAS() const {
  std::vector<std::string> todas;
  for (int n = 1; n <= 99; ++n) todas.push_back(VALORCOMANDO(claveEtiqueta(n)));
  return todas;
}

std::string BASEPARAMETROS::LEERETIQUETA(const std::string& clave) const {
  const std::string valor = VALORCOMANDO(clave);
  const std::size_t punto = valor.find(kSeparadorParametros);
  return punto == std::string::npos ? valor : valor.substr(punto + std::string(kSeparadorParametros).size());
}

std::string BASEPARAMETROS::LEERCLAVEETIQUETA(const std::string& clave) const {
  const std::string valor = VALORCOMANDO(clave);
  const std::size_t punto = valor.find(kSeparadorParametros);
  return punto == std::string::npos ? "Etiqueta " + SubStr(clave, 3) : valor.substr(0, punto);
}

bool BASEPARAMETROS::BUSCARCLAVEETIQUETA(const std::string& rotulo) const {
  const long m = static_cast<long>(Len(rotulo));
  for (int n = 1; n <= 99; ++n) {
    const std::string valor = VALORCOMANDO(claveEtiqueta(n));
    if (valor.empty() || mayusculas(Left(valor, m)) != rotulo) continue;
    GRESULTADO = Array{Value(SubStr(valor, m + 2))};
    return true;
  }
  return false;
}
