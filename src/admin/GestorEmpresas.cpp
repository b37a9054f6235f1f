/*
 * Runs the company manager's actions on the open list: searching, renaming, deleting, reordering
 * and the "Otros" menu, whose folder work is handed to trabajos_. These methods act on the list's
 * current record, so the caller positions it first. The scans that only read put the record
 * pointer back, while a successful search, a reorder and the printout leave it moved. The
 * parameter cache is indexed by record number and filled on the first request. An action that can
 * change which company sits in which record must therefore empty it, or the columns would show
 * another company's data.
 */
#include "admin/GestorEmpresas.h"

#include <algorithm>
#include <cmath>

#include "admin/CarpetaEnObra.h"
#include "admin/RecuperaEmpresas.h"
#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Mensajes.h"
#include "core/ParGen.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Rounds, because a plain cast would turn 11.9999 into 11. A value that is not a number gives 0,
// which llenaCache rejects as a company number.
int numeroDe(const Value& v) { return v.isNumber() ? static_cast<int>(std::lround(v.asNumber())) : 0; }

// The stored names compare as the files hold them: Windows-1252 bytes,
// trailing blanks included.
std::string claveNombre(const std::string& nombre) { return utf8ToAnsi(nombre); }

}  // namespace

// The position of each leaf is its command, so this order and OtrosEmpresas must change together.
// A submenu's first element is its title and takes no number: "Recuperar" is 8, "Borrar
// definitivamente" 9 and the last entry 10.
Array MENUOTROSEMPRESAS() {
  return Array{"Copiar la empresa",
               "Copiar y vaciar la empresa",
               "Empresa de pruebas",
               "%Ordenar por número",
               "Ordenar por número descendente",
               "Ordenar por nombre",
               "Ordenar a mano",
               Array{"%Empresas borradas", "Recuperar", "Borrar definitivamente"},
               "%Cambiar el número de la empresa"};
}

GESTOREMPRESAS::GESTOREMPRESAS(JSERVER& lista, PREGUNTASEMPRESAS& preguntas, TRABAJOSEMPRESAS* trabajos,
                               ui::Window* dueno)
    : lista_(lista),
      preguntas_(preguntas),
      trabajos_(trabajos),
      dueno_(dueno),
      numero_(lista.FIELDPOS("NUMERO")),
      nombre_(lista.FIELDPOS("NOMBRE")),
      moneda_(lista.FIELDPOS("MONEDA")) {
  // Refusing the list here lets the other methods use the three positions without checking them
  // again.
  if (numero_ <= 0 || nombre_ <= 0 || moneda_ <= 0)
    throw Error(EG_ARG, "VEMPRESAS", "La lista de empresas no tiene los campos NUMERO, NOMBRE y MONEDA",
                lista.FILESPEC());
  // Before anything of the manager reads the list: a renumbering killed
  // halfway must not show its company as missing.
  asientaCambioNumero(lista_);
  asientaCreaciones(lista_);
}

bool GESTOREMPRESAS::BUSCA(const std::string& texto) {
  const std::string buscado = Upper(texto);
  const long inicio = lista_.RECNO();
  if (buscado.empty() || lista_.RECCOUNT() == 0) return false;
  // From the phantom every record is tested once; from a record, every other.
  const bool enRegistro = lista_.ESTAENUNREGISTRO();
  // With five records and the list on 3, four are pending: 4, 5, 1 and 2.
  long pendientes = enRegistro ? lista_.RECCOUNT() - 1 : lista_.RECCOUNT();
  lista_.SKIP(1);
  if (lista_.EOF_()) lista_.GOTOP();
  // The count is an upper limit. Coming back to the starting record ends the lap too, for when
  // hidden records make it shorter than RECCOUNT.
  while (pendientes-- > 0 && !lista_.EOF_() && lista_.RECNO() != inicio) {
    // A hit leaves the list on the found record, which is how the caller learns which one it is.
    if (At(buscado, Upper(lista_.FIELDGET(nombre_).asText())) > 0) return true;
    lista_.SKIP(1);
    if (lista_.EOF_()) lista_.GOTOP();
  }
  lista_.GOTO(inicio);
  return false;
}

std::vector<FilaEmpresa> GESTOREMPRESAS::LISTAEMPRESAS() {
  const long recno = lista_.RECNO();
  std::vector<FilaEmpresa> filas;
  for (lista_.GOTOP(); !lista_.EOF_(); lista_.SKIP(1))
    filas.push_back({lista_.RECNO(), numeroDe(lista_.FIELDGET(numero_)), lista_.FIELDGET(nombre_).asText(),
                     lista_.FIELDGET(moneda_).asText()});
  lista_.GOTO(recno);
  return filas;
}

// The number only tells a new company (0) from a rename; it does not move the list, which must
// already be on the record to rename.
bool GESTOREMPRESAS::EDITA(long recno) {
  if (recno == 0) {
    const bool hecho = trabajos_ && trabajos_->NUEVA();
    VACIACACHE();
    return hecho;
  }
  if (!lista_.ESTAENUNREGISTRO()) return false;
  const std::string nombre = LEENOMBRE(lista_.FIELDGET(nombre_).asText());
  // Cancelling and accepting an empty name both arrive as "", so a company cannot be left without
  // a name here.
  if (nombre.empty()) return false;
  // Only the list name: the registered name stays in the company's parameters.
  if (RTrim(nombre) != RTrim(lista_.FIELDGET(nombre_).asText())) {
    // The cache stays: it holds the folder's parameters, and neither the record nor its company
    // number changes.
    lista_.FIELDPUT(nombre_, Value(nombre));
    lista_.COMMIT();
  }
  return true;
}

std::string GESTOREMPRESAS::LEENOMBRE(const std::string& nombre) {
  // The stored name comes padded to the field's width; trimmed, it leaves the user room to type
  // within the 64 characters.
  return preguntas_.LEETEXTO("Indica el nombre del apartado de la empresa", "Empresa :", RTrim(nombre), 64);
}

bool GESTOREMPRESAS::BORRA() {
  if (!PREGUNTA(dueno_, "¿ Borramos esta empresa ?")) return false;
  if (lista_.BORRAREGISTRO()) lista_.PACK();  // PACK commits the unit
  // PACK closes the gap and shifts the later records down, so entries cached by record number
  // would belong to their neighbours.
  VACIACACHE();
  return false;
}

bool GESTOREMPRESAS::ORDENAR(int modo) {
  lista_.COMMIT();  // nothing of before may go back with a failed rewrite
  const std::vector<FilaEmpresa> viejas = LISTAEMPRESAS();
  std::vector<FilaEmpresa> nuevas = viejas;
  // With fewer than two rows, or a read-only list, nothing is written, but the list still ends on
  // its first record.
  if (viejas.size() < 2 || lista_.SOLOLECTURA()) modo = 0;
  // Strict comparisons and a stable sort: equal keys keep their list order.
  switch (modo) {
    case 1:
      std::stable_sort(nuevas.begin(), nuevas.end(),
                       [](const FilaEmpresa& a, const FilaEmpresa& b) { return a.numero < b.numero; });
      break;
    case 2:
      std::stable_sort(nuevas.begin(), nuevas.end(),
                       [](const FilaEmpresa& a, const FilaEmpresa& b) { return a.numero > b.numero; });
      break;
    case 3:
      std::stable_sort(nuevas.begin(), nuevas.end(), [](const FilaEmpresa& a, const FilaEmpresa& b) {
        // Byte order, not alphabetical order: capitals come before small letters, and "Ávila"
        // comes after "Zamora" because its first byte is higher.
        return claveNombre(a.nombre) < claveNombre(b.nombre);
      });
      break;
    case 4: {
      // For three rows, {3, 1, 2} puts the third row first. {1, 1, 2} is refused at its second
      // element, already seen, and the empty answer of a cancel fails on its size.
      const std::vector<int> orden = preguntas_.ORDENAMANO(viejas);
      // Anything but a permutation of the rows is taken as no change.
      std::vector<int> visto(viejas.size() + 1, 0);
      bool valido = orden.size() == viejas.size();
      for (std::size_t i = 0; valido && i < orden.size(); ++i) {
        const int o = orden[i];
        // The range tests must come before the look into visto, which has one element more than
        // the rows because row numbers start at 1.
        valido = o >= 1 && o <= static_cast<int>(viejas.size()) && !visto[static_cast<std::size_t>(o)]++;
        if (valido) nuevas[i] = viejas[static_cast<std::size_t>(o - 1)];
      }
      if (!valido || nuevas == viejas) modo = 0;
      break;
    }
    default:
      modo = 0;
  }
  if (modo > 0) {
    reescribe(viejas, nuevas);
    VACIACACHE();
  }
  lista_.GOTOP();
  return modo > 0;
}

// Each visible record takes the row of its new position: the same records,
// so the rewrite is one unit of the table's journal, not an empty list
// followed by appends.
void GESTOREMPRESAS::reescribe(const std::vector<FilaEmpresa>& viejas, const std::vector<FilaEmpresa>& nuevas) {
  // Record numbers stay put and the contents move: if record 1 holds company 7 and record 2
  // company 3, ascending order writes 3 into record 1 and 7 into record 2. A new list field must
  // be added to FilaEmpresa and to this loop to travel with its company.
  try {
    for (std::size_t i = 0; i < viejas.size(); ++i) {
      const FilaEmpresa& fila = nuevas[i];
      if (fila.numero == viejas[i].numero && fila.nombre == viejas[i].nombre && fila.moneda == viejas[i].moneda)
        continue;
      lista_.GOTO(viejas[i].recno);
      lista_.FIELDPUT(numero_, Value(static_cast<double>(fila.numero)));
      lista_.FIELDPUT(nombre_, Value(fila.nombre));
      lista_.FIELDPUT(moneda_, Value(fila.moneda));
    }
    lista_.COMMIT();
  } catch (const Error&) {
    // ORDENAR committed before starting, so this takes back the reorder alone.
    lista_.rollbackUnit();
    throw;
  }
}

void GESTOREMPRESAS::OTROS(int n) {
  switch (static_cast<OtrosEmpresas>(n)) {
    case OtrosEmpresas::Copiar:
    case OtrosEmpresas::CopiarYVaciar: {
      if (!lista_.ESTAENUNREGISTRO()) return;
      const int origen = numeroDe(lista_.FIELDGET(numero_));
      // The name is trimmed first, or the suffix would follow the padding: "Taller" proposes
      // "Taller - 1".
      const std::string propuesto = RTrim(lista_.FIELDGET(nombre_).asText()) + " - 1";
      if (trabajos_) trabajos_->COPIA(origen, propuesto, n == static_cast<int>(OtrosEmpresas::CopiarYVaciar));
      VACIACACHE();
      return;
    }
    case OtrosEmpresas::Pruebas:
      if (trabajos_) trabajos_->CREAEMPRESAPRUEBAS();
      VACIACACHE();
      return;
    case OtrosEmpresas::OrdenNumero:
    case OtrosEmpresas::OrdenNumeroDescendente:
    case OtrosEmpresas::OrdenNombre:
    case OtrosEmpresas::OrdenMano:
      // Commands 4 to 7 become the modes 1 to 4 of ORDENAR.
      ORDENAR(n - 3);
      return;
    case OtrosEmpresas::Recuperar:
      if (trabajos_) trabajos_->RECUPERAR();
      VACIACACHE();
      return;
    case OtrosEmpresas::BorradoDefinitivo:
      if (trabajos_) trabajos_->BORRADODEFINITIVO();
      return;
    case OtrosEmpresas::CambioNumero:
      // The folder and its parameters move with the number: the cache holds.
      if (trabajos_) trabajos_->CAMBIONUMERO();
      return;
  }
}

Value GESTOREMPRESAS::COLUMNA(const std::string& simbolo) {
  if (simbolo == "MONEDA") {
    const bool euros = RTrim(lista_.FIELDGET(moneda_).asText()) == "E";
    if (!GPARGEN) return Value(std::string());
    return Value(euros ? GPARGEN->MONEDA2() : GPARGEN->MONEDA0());
  }
  if (simbolo == "EMPRESA") return LEEPARAMETROS("IDNOMBRE");
  if (simbolo == "ADMINISTRADOR") return LEEPARAMETROS("IDADMINISTRADOR");
  return Value();
}

Value GESTOREMPRESAS::LEEPARAMETROS(const std::string& simbolo) {
  const long recno = lista_.RECNO();
  if (!cache_) llenaCache();
  std::string clave;
  if (simbolo == "IDNOMBRE")
    clave = "ID_NOMBRE";
  else if (simbolo == "IDADMINISTRADOR")
    clave = "ID_ADMINISTRADOR";
  else
    return Value();
  // The phantom's number lies past the last element and gives an empty text. An unreadable folder
  // and a missing key give the same, so callers cannot tell these cases apart.
  if (recno < 1 || static_cast<std::size_t>(recno) >= cache_->size()) return Value(std::string());
  const auto& claves = (*cache_)[static_cast<std::size_t>(recno)];
  if (!claves) return Value(std::string());
  const auto it = claves->find(clave);
  return Value(it == claves->end() ? std::string() : it->second);
}

void GESTOREMPRESAS::llenaCache() {
  const long recno = lista_.RECNO();
  // One element more than the records, so that RECNO is the index directly: three records need
  // elements 0 to 3.
  cache_.emplace(static_cast<std::size_t>(lista_.RECCOUNT()) + 1);
  for (lista_.GOTOP(); !lista_.EOF_(); lista_.SKIP(1)) {
    const int numero = numeroDe(lista_.FIELDGET(numero_));
    const auto r = static_cast<std::size_t>(lista_.RECNO());
    // The range is checked before the number is narrowed to 16 bits; a company outside 1 to 999
    // keeps an empty entry and no folder is read for it.
    if (r < cache_->size() && numero > 0 && numero <= 999)
      (*cache_)[r] = leeParametrosCarpeta(carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(numero)));
  }
  lista_.GOTO(recno);
}

// Walks the list itself and does not restore the pointer, so nothing else may move the list
// between two rows of the printout.
int GESTOREMPRESAS::IMPNUEVOREGISTRO(bool primero) {
  if (primero)
    lista_.GOTOP();
  else
    lista_.SKIP(1);
  return lista_.EOF_() ? 0 : 1;
}
