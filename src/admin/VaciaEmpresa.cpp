/*
 * Empties a company by clearing whole tables through the registry and picking records out of those
 * that are kept in part. VACIAEMPRESA first enters the company through TrabajoEnEmpresa, since
 * every later step works on whatever company GSERVIDORES and GPARAMETROS then stand for. Movements
 * go first, then the parameters are saved, the delivery notes reduced and the bank balances set.
 * The registry is closed last, before the host's state comes back.
 */
#include "admin/VaciaEmpresa.h"

#include <algorithm>
#include <cmath>
#include <memory>
#include <set>
#include <vector>

#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Numeros.h"
#include "core/Parametros.h"
#include "core/Servidores.h"
#include "core/TrabajoEnEmpresa.h"
#include "platform/runtime/Text.h"

namespace {

// Registry slots (the company's slot table).
constexpr int kSlotBancos = 1, kSlotEmi = 4, kSlotExapun = 5, kSlotExtra = 7, kSlotMovbanco = 9, kSlotPagos = 11,
              kSlotRec = 14, kSlotTiporef = 15, kSlotTiporefa = 16, kSlotDiario = 17, kSlotDiatxt = 18, kSlotVtos = 21,
              kSlotEriva = 22, kSlotLbi = 26, kSlotAjustes = 27, kSlotArticulos = 28, kSlotAlbEmi = 30,
              kSlotAlbRec = 31, kSlotAlbRep = 32, kSlotAlbPre = 33, kSlotAlbInv = 34, kSlotApu = 35, kSlotApuPre = 36,
              kSlotAlbPed = 40, kSlotEtiDat = 42, kSlotAnalitica = 46;

// Visits every record of the table once while some are removed: the
// successor is noted before the record is looked at, since removing blanks
// its keys and moves it within the order.
template <class F>
void recorreSucesorPrimero(JSERVER& t, F&& mira) {
  t.GOTOP();
  while (!t.EOF_()) {
    const long actual = t.RECNO();
    t.SKIP(1);
    // Record numbers start at 1, so 0 can mark that there is no successor.
    const long siguiente = t.EOF_() ? 0 : t.RECNO();
    t.GOTO(actual);
    mira(t);
    if (siguiente == 0) break;
    t.GOTO(siguiente);
  }
}

// Removes the invoiced notes of one kind and their lines of that kind.
void quitaFacturados(int slotNotas, const char* tipoLinea) {
  // Works in two passes: the invoiced records are collected first and removed afterwards, so that
  // removal cannot disturb the walk. The note numbers are kept to find their lines.
  std::shared_ptr<JSERVER> notas = GSERVIDORES->N(slotNotas);
  std::vector<long> registros;
  for (notas->GOTOP(); !notas->EOF_(); notas->SKIP(1))
    if (notas->FIELDGET("FACTURA").toNumber() > 0) registros.push_back(notas->RECNO());
  // Without invoiced notes there are no lines to look for, and both tables are left unpacked.
  if (registros.empty()) return;
  std::set<double> numeros;
  for (long r : registros) {
    notas->GOTO(r);
    numeros.insert(notas->FIELDGET("NUMERO").toNumber());
    notas->BORRAREGISTRO();
  }
  notas->PACK();
  std::shared_ptr<JSERVER> lineas = GSERVIDORES->N(kSlotApu);
  recorreSucesorPrimero(*lineas, [&](JSERVER& l) {
    // Number and kind must both match, as all kinds share this line table: removing note 12 of
    // kind E must leave the lines of note 12 of kind R.
    if (RTrim(l.FIELDGET("TALBARAN").toText()) == tipoLinea && numeros.count(l.FIELDGET("ALBARAN").toNumber()))
      l.BORRAREGISTRO();
  });
  lineas->PACK();
}

}  // namespace

void VACIAFACTURACION(bool completo, const Date& fecha) {
  if (completo) {
    // Full mode needs no selection: notes and lines of every kind go together, and no inventory
    // note is written.
    for (int slot :
         {kSlotAlbEmi, kSlotAlbRec, kSlotAlbRep, kSlotAlbPed, kSlotAlbPre, kSlotAlbInv, kSlotApu, kSlotApuPre})
      GSERVIDORES->ZAP(slot);
    return;
  }
  quitaFacturados(kSlotAlbEmi, "E");
  quitaFacturados(kSlotAlbRec, "R");

  GSERVIDORES->ZAP(kSlotAlbInv);
  std::shared_ptr<JSERVER> lineas = GSERVIDORES->N(kSlotApu);
  // The old T lines must go before the new note is written. It takes number 1 again, and lines
  // left from an earlier inventory under that number would count as its own.
  recorreSucesorPrimero(*lineas, [](JSERVER& l) {
    const std::string tipo = RTrim(l.FIELDGET("TALBARAN").toText());
    if (tipo == "T" || tipo == "%") l.BORRAREGISTRO();
  });
  lineas->PACK();

  std::shared_ptr<JSERVER> inventario = GSERVIDORES->N(kSlotAlbInv);
  inventario->APPEND();
  inventario->FIELDPUT("NUMERO", Value(1));
  inventario->FIELDPUT("TIPO", Value("T"));
  inventario->FIELDPUT("CNUMERO", Value(1));
  inventario->FIELDPUT("FECHA", Value(fecha));
  // Remembered because the line count is known only after the articles have been gone through.
  const long nota = inventario->RECNO();

  int apuntes = 0;
  std::shared_ptr<JSERVER> articulos = GSERVIDORES->N(kSlotArticulos);
  for (articulos->GOTOP(); !articulos->EOF_(); articulos->SKIP(1)) {
    // Stock is inventory plus purchases less sales: 10 + 5 - 3 gives a line with quantity 12.
    const double existencias = articulos->FIELDGET("QINVENT").toNumber() +
                               articulos->FIELDGET("QCOMPRAS").toNumber() -
                               articulos->FIELDGET("QVENTAS").toNumber();
    // Articles without stock get no line and are not counted in APUNTES.
    if (!NOCERO3(existencias)) continue;
    lineas->APPEND();
    lineas->FIELDPUT("ALBARAN", Value(1));
    lineas->FIELDPUT("TALBARAN", Value("T"));
    lineas->FIELDPUT("FECHA", Value(fecha));
    lineas->FIELDPUT("TIPO", Value("0"));
    lineas->FIELDPUT("ARTICULO", articulos->FIELDGET("NUMERO"));
    lineas->FIELDPUT("TEXTO", articulos->FIELDGET("NOMBRE"));
    lineas->FIELDPUT("CANTIDAD", Value(existencias));
    ++apuntes;
  }
  inventario->GOTO(nota);
  inventario->FIELDPUT("APUNTES", Value(apuntes));
  GSERVIDORES->ZAP(kSlotAlbRep);
}

void VACIAEMPRESA(std::uint16_t empresa, bool completo, const Date& fecha) {
  VACIAEMPRESA(carpetaEmpresa(GDIRPROGRAMA, empresa), empresa, completo, fecha);
}

void VACIAEMPRESA(const std::string& carpeta, std::uint16_t empresa, bool completo, const Date& fecha) {
  // Has to live until the end of the function: its destructor gives the host its own company back.
  TrabajoEnEmpresa trabajo(carpeta, empresa);
  for (int slot : {kSlotEmi, kSlotRec, kSlotEriva, kSlotAjustes, kSlotExtra, kSlotExapun, kSlotMovbanco, kSlotPagos,
                   kSlotTiporef, kSlotTiporefa, kSlotVtos, kSlotDiario, kSlotDiatxt, kSlotEtiDat, kSlotAnalitica})
    GSERVIDORES->ZAP(slot);

  // The company's parameters are read before they are changed, so that GRABAR does not save those
  // of the company used before.
  GPARAMETROS->LEER();
  GPARAMETROS->SOLOLECTURA(false);
  GPARAMETROS->FECHAFINAL(Date{});
  GPARAMETROS->FECHAINICIO(Date{});
  GPARAMETROS->GRABAR(false);

  VACIAFACTURACION(completo, fecha);
  if (completo) GSERVIDORES->ZAP(kSlotLbi);

  std::shared_ptr<JSERVER> bancos = GSERVIDORES->N(kSlotBancos);
  for (bancos->GOTOP(); !bancos->EOF_(); bancos->SKIP(1)) {
    // With an opening balance of 1000 and a current one of -250, carry-over mode opens at 750 and
    // full mode at 0. The current balance ends at 0 in both, so a second carry-over does not add
    // it twice.
    const double inicial = completo ? 0.0
                                    : bancos->FIELDGET("SALDOINI").toNumber() + bancos->FIELDGET("SALDOACT").toNumber();
    bancos->FIELDPUT("SALDOINI", Value(inicial));
    bancos->FIELDPUT("SALDOACT", Value(0.0));
  }
  // Closed while the emptied company is still the current one, before trabajo is destroyed.
  GSERVIDORES->CERRAR();
}
