/*
 * Answers small questions about the open company by moving a shared table to a record and copying
 * that record into an array. The table reads take their servers from GSERVIDORES, so they move the
 * same cursor other code may be using. The backup search goes through the file system instead, and
 * its newest entry feeds the text that MOVIMIENTOPELIGROSO shows. The support address comes from a
 * file, with a global as fallback.
 */
#include "core/ConsultasEmpresa.h"

#include <algorithm>
#include <cmath>
#include <fstream>
#include <iterator>
#include <vector>

#include "core/Fechas.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Mensajes.h"
#include "core/Parametros.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "core/Texto.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace {

long enteroLargo(const Value& v) { return std::lround(v.toNumber()); }

void porDefecto(int slot, const std::string& tipo) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(slot, Value(1));
  t->SEEK(Value(tipo));
  if (t->EOF_()) {
    GRESULTADO = Array{0};
    return;
  }
  // Remembered because the search below runs past the last row of the kind when none is marked.
  const long primero = t->RECNO();
  // Compares only as many characters as tipo has, so "A" also accepts a row of kind "AB". The loop
  // stops at the first row that differs, which relies on the rows of a kind standing together in
  // the order in use.
  const auto delTipo = [&] { return !t->EOF_() && Left(t->FIELDGET("TIPO").toText(), Len(tipo)) == tipo; };
  bool marcado = false;
  for (; delTipo(); t->SKIP()) {
    if (t->FIELDGET("PORDEFECTO").toLogic()) {
      marcado = true;
      break;
    }
  }
  if (!marcado) t->GOTO(primero);
  GRESULTADO = ADBF2ARRAY(*t);
}

// Shared by both quick reads: 0 asks for the whole record, and an index past the last field gives
// an empty Value instead of an error.
Value elemento(DataServer& t, std::uint16_t indice) {
  const Array fila = ADBF2ARRAY(t);
  if (indice == 0) return fila;
  return indice <= fila.size() ? fila.at(indice) : Value();
}

Array entrada(const std::string& carpeta, const os::DirEntry& e) {
  return Array{os::join(carpeta, e.name), static_cast<double>(e.size), e.date, e.time,
               e.isDirectory ? "D" : "A"};
}

}  // namespace

void IVAPORDEFECTO(const std::string& tipo) { porDefecto(kSlotIva, tipo); }
void OPERACIONPORDEFECTO(const std::string& tipo) { porDefecto(kSlotOperaciones, tipo); }

Value LEEBANCO(std::uint16_t banco, std::uint16_t indice) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotBancos);
  // The table stays on the bank of the previous call, so repeated reads of one bank skip the seek.
  // The order set for the seek is taken off again right after it.
  if (enteroLargo(t->FIELDGET("NUMERO")) != banco) {
    t->PONORDEN(Value(1));
    t->SEEK(Value(static_cast<int>(banco)));
    t->POPORDER();
  }
  return elemento(*t, indice);
}

Value LEETIPOVTO(std::uint16_t tipo, std::uint16_t indice) {
  std::shared_ptr<JSERVER> t = GSERVIDORES->N(kSlotTiposVto);
  t->SEEK(Value(static_cast<int>(tipo)));
  return elemento(*t, indice);
}

Array ULTIMACOPIASEGURIDAD() {
  if (!GPARAMETROS) return {};
  const std::string carpeta = GPARAMETROS->PATH();
  std::vector<Array> copias;
  for (const os::DirEntry& e : os::listDir(carpeta, "_vrk*.zip"))
    if (!e.isDirectory) copias.push_back(entrada(carpeta, e));
  const std::string cseg = os::join(carpeta, "cseg");
  // The pattern is a plain file name, so the listing serves as an existence test that also brings
  // size, date and time.
  const std::vector<os::DirEntry> rapida = os::listDir(cseg, "ultcop.zip");
  if (rapida.size() == 1) copias.push_back(entrada(cseg, rapida.front()));
  if (copias.empty()) return {};
  // Newest first: by date, then by time compared as text, which follows the clock as long as the
  // hours have a fixed width ("09:30" before "10:15"). On a full tie the stable sort keeps an
  // internal backup ahead of the quick one, which was added last.
  std::stable_sort(copias.begin(), copias.end(), [](const Array& a, const Array& b) {
    if (a.at(3).toDate() != b.at(3).toDate()) return a.at(3).toDate() > b.at(3).toDate();
    return a.at(4).toText() > b.at(4).toText();
  });
  return copias.front();
}

std::string textoMovimientoPeligroso(const std::string& proceso) {
  const Array copia = ULTIMACOPIASEGURIDAD();
  std::string ultima = "No se ha hecho";
  if (!copia.empty()) {
    const Date fecha = copia.at(3).toDate();
    ultima = PRIMERAMAYUSCULA(CDoW(fecha)) + ", " + FULLDATE(fecha) + " (" + copia.at(4).toText() + ")" + " - " +
             (copia.at(1).toText().find("_vrk") != std::string::npos ? "Copia de seguridad interna"
                                                                     : "Resguardo rápido");
  }
  const std::string crlf = "\r\n";
  return "PROCESO MUY PELIGROSO : " + Upper(proceso) + crlf + crlf +
         "Este proceso conlleva el riesgo que se produzca algún resultado inesperado, " +
         "por tanto es conveniente salvaguardar los datos previamente." + crlf + crlf +
         "Existen varias opciones de salvaguarda :" + crlf +
         "     1. Realizar una copia de seguridad (en el menú general)." + crlf +
         "     2. Crear un Resguardo rápido de datos (menú Otros -> Seguridad), que normalmente es la más "
         "apropiada en estos casos." +
         crlf +
         "     3. Crear una copia de seguridad interna (menú Otros -> Seguridad), dándole un nombre y "
         "disponible hasta que se borre manualmente." +
         crlf + crlf + "Ultima copia disponible : " + ultima + crlf + crlf + "¿ CANCELAMOS el proceso de " +
         proceso + "?";
}

bool MOVIMIENTOPELIGROSO(ui::Window* owner, const std::string& proceso) {
  if (!GPARAMETROS || GPARAMETROS->NUMEMPRESA() == 0) return true;
  // The question is whether to cancel, so "yes" must come back as false.
  return !PREGUNTA(owner, textoMovimientoPeligroso(proceso));
}

std::string EMAILVRK() {
  const std::string fichero = os::join(os::join(GDIRPROGRAMA, "bin"), "eMail");
  if (!os::exists(fichero)) return gEmailSoporte;
  std::ifstream f(os::native(os::resolve(fichero)), std::ios::binary);
  // The bytes are taken as ANSI and converted to UTF-8; a line end in the file stays in the
  // address.
  return ansiToUtf8(std::string(std::istreambuf_iterator<char>(f), {}));
}
