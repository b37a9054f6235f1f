/*
 * Copies a chosen range of journal entries from the source files into the company's Extra, line
 * and account tables, posting each entry as one unit. It first asks for the range, reads the
 * source and checks that the new numbers fit, so that a refusal comes before any record is added.
 * Then the writer joins the three tables and each entry is stored and posted inside enUnidad. The
 * first failure stops the loop, but units already finished are still committed by CIERRA. The
 * result counts the units the writer reports as committed.
 */
#include <algorithm>
#include <cmath>
#include <map>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Registros.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/AsientosOrigen.h"
#include "transfer/Conversion.h"
#include "transfer/EscritorAsientos.h"
#include "transfer/FicheroOrigen.h"
#include "transfer/Importadores.h"

namespace {

constexpr int kSlotCuentas = 3;
constexpr int kSlotExapuntes = 5;
constexpr int kSlotExtras = 7;

// The first NOM of each subaccount code (trailing blanks cut).
std::map<std::string, std::string> nombresSubcuentas(FicheroOrigen& f) {
  std::map<std::string, std::string> m;
  const int cCta = f.campo("CTA"), cNom = f.campo("NOM");
  // emplace keeps the entry already present, so a repeated code does not replace the first name.
  for (f.primero(); !f.fin(); f.siguiente()) m.emplace(RTrim(f.texto(cCta)), RTrim(f.texto(cNom)));
  return m;
}

// Empty when `ultimo` fits the table's NUMERO; otherwise the message.
std::string sinSitio(JSERVER& t, long ultimo) {
  const DbfTable* d = t.dbfTable();
  // Without a DBF table behind the server there is no field width to compare, so no limit is
  // applied.
  if (!d) return {};
  const FieldDef& campo = d->fieldDef(t.FIELDPOS("NUMERO"));
  long tope = 0;
  // Builds the largest whole number the field can show, leaving out the decimals and their point.
  // Length 7 with no decimals gives 9999999; length 9 with 2 decimals leaves 9 - 2 - 1 = 6 digits,
  // 999999.
  for (int i = 0; i < campo.length - campo.decimals - (campo.decimals ? 1 : 0); ++i) tope = tope * 10 + 9;
  if (ultimo <= tope) return {};
  return "Los asientos no caben en la numeración de " + os::fileName(t.FILESPEC()) + ":\r\nel último número sería " +
         std::to_string(ultimo) + " y el mayor posible es " + std::to_string(tope);
}

}  // namespace

ResultadoImportacion IMPORTARASIENTOSFENTORIX(const OpcionesImportacion& opciones, EleccionesImportacion& elecciones,
                                              const FabricaEscritor& fabrica) {
  // Declared first, so it is destroyed after the source file, the reader and the writer on every
  // way out.
  TablasDeImportacion tablas;
  // Selection.
  const std::optional<int> que = elecciones.queImportar();
  // A cancelled choice returns a default result with no message, unlike the refusals further down.
  if (!que) return {};
  SeleccionAsientos sel;
  std::string limite1, limite2;
  if (*que == 1) {
    const auto f = elecciones.fechas();
    if (!f) return {};
    sel.desde = f->first;
    sel.hasta = f->second;
    limite1 = DToC(f->first);
    limite2 = DToC(f->second);
  } else {
    const auto n = elecciones.numeros();
    if (!n || n->first < 1 || n->second < 1) return {};
    sel.porFechas = false;
    sel.desdeNumero = n->first;
    sel.hastaNumero = n->second;
    limite1 = std::to_string(n->first);
    limite2 = std::to_string(n->second);
  }

  // Every check of the source before anything is written.
  const std::string carpeta = RTrim(opciones.carpeta);
  const std::string diario = ficheroOrigen(carpeta, "pscon", opciones.empresa);
  if (!os::exists(diario)) return rechaza(opciones, "No existe el fichero Diario :[" + diario + "]");
  // origen comes before lectura so that the file outlives the reader built over it.
  std::unique_ptr<FicheroOrigen> origen;
  LecturaAsientos::Resumen resumen;
  std::unique_ptr<LecturaAsientos> lectura;
  try {
    origen = std::make_unique<FicheroOrigen>(diario, camposDiario());
    // The company's decimals, which the entry lines' IMPORTE (two) can hold.
    lectura = std::make_unique<LecturaAsientos>(*origen, sel, cuentaConvertida, std::min<int>(GDECIMALES, 2));
    resumen = lectura->comprueba();
  } catch (const Error& e) {
    return rechaza(opciones, INFORMAERROR(e));
  }
  if (resumen.entradas == 0)
    return rechaza(opciones, "No hay ningún asiento entre estos límites\r\nDesde " + limite1 + " hasta " + limite2);
  const std::string subcuentas = ficheroOrigen(carpeta, "pscue", opciones.empresa);
  if (!os::exists(subcuentas)) return rechaza(opciones, "No existe el fichero de subcuentas :[" + subcuentas + "]");
  std::map<std::string, std::string> nombres;
  try {
    // f lives only in this block, so the subaccounts file is closed again before writing starts;
    // the journal file stays open through the import.
    FicheroOrigen f(subcuentas, camposSubcuentas());
    nombres = nombresSubcuentas(f);
  } catch (const Error& e) {
    return rechaza(opciones, INFORMAERROR(e));
  }

  // The numbers to come must fit the company's NUMERO fields: a wider one
  // would be stored as asterisks.
  long numeroExtra = 0, numeroLinea = 0;
  try {
    auto extras = GSERVIDORES->N<FEXTRAS>(kSlotExtras, Value(1));
    auto apuntes = GSERVIDORES->N<FEXAPUNTES>(kSlotExapuntes, Value(1));
    numeroExtra = NUEVONUMERO(*extras);
    apuntes->GOBOTTOM();
    // This is the last number in use, while numeroExtra is the next free one. Lines therefore
    // raise their number before storing it, and Extras after.
    numeroLinea = apuntes->EOF_() ? 0 : std::lround(apuntes->NUMERO());
    // The first Extra takes numeroExtra itself, hence the - 1: from 120, 5 entries end at 124.
    // Lines start one above numeroLinea: from 300, 14 lines end at 314.
    std::string falta = sinSitio(*extras, numeroExtra + resumen.entradas - 1);
    if (falta.empty()) falta = sinSitio(*apuntes, numeroLinea + resumen.lineas);
    if (!falta.empty()) {
      // The tables are let go before the refusal is reported.
      tablas.cierra();
      return rechaza(opciones, falta);
    }
  } catch (const Error& e) {
    tablas.cierra();
    return rechaza(opciones, INFORMAERROR(e));
  }

  ResultadoImportacion r;
  r.ejecutada = true;
  MENSESPERA(opciones.owner, "Importando asientos", false,
             static_cast<std::int32_t>(resumen.ultimoRecno - resumen.primerRecno + 1));
  std::int64_t fuente = 0;
  std::uint32_t registro = 0;
  std::unique_ptr<EscritorAsientos> escritorPropio;
  // What stopped the import (where and why); the message is made at the
  // end, when the units committed are known.
  std::string donde, porque;
  long hechas = 0;  // units finished, committed or not yet
  try {
    // Made inside the try so that a failing factory ends in the same report; the closing steps
    // therefore test the pointer for null.
    escritorPropio = fabrica();
    EscritorAsientos& escritor = *escritorPropio;
    escritor.CONFIRMARCADA(opciones.unidadesPorConfirmacion, opciones.intervaloConfirmacion);
    auto extras = GSERVIDORES->N<FEXTRAS>(kSlotExtras, Value(1));
    auto apuntes = GSERVIDORES->N<FEXAPUNTES>(kSlotExapuntes, Value(1));
    auto cuentas = GSERVIDORES->N<FCUENTAS>(kSlotCuentas, Value(1));
    escritor.UNEALGRUPO(extras);
    escritor.UNEALGRUPO(apuntes);
    escritor.UNEALGRUPO(cuentas);
    long procesadas = 0;
    lectura->primero();
    while (auto leido = lectura->siguiente()) {
      AsientoOrigen a = std::move(*leido);
      fuente = a.numero;
      registro = a.lineas.front().recno;
      equilibra(a);
      // An exception in the unit takes back the Extra, its lines and any new accounts together.
      // numeroLinea is not restored, which does not matter because the exception also ends the
      // loop.
      escritor.enUnidad([&] {
        agregaRegistro(*extras);
        extras->NUMERO(static_cast<double>(numeroExtra));
        extras->FECHA(a.fecha);
        extras->TIPO("M");
        extras->TEXTO(a.texto);
        extras->TIPONUM("0");
        extras->CNUMERO(static_cast<double>(NUEVOCNUMERO(*extras, "0", a.fecha.year())));
        for (const LineaOrigen& l : a.lineas) {
          // Followed line by line so that an error message names the record being stored, not just
          // the entry's first one.
          registro = l.recno;
          MENSESPERAPOSICION(static_cast<std::int32_t>(++procesadas));
          agregaRegistro(*apuntes);
          apuntes->NUMERO(static_cast<double>(++numeroLinea));
          apuntes->EXTRA(static_cast<double>(numeroExtra));
          apuntes->DH(l.dh);
          apuntes->IMPORTE(l.importe);
          const std::string codigo = cuentaConvertida(l.cta);
          apuntes->CUENTA(codigo);
          // The key is padded to 12 characters for the search. Whether found or added, the account
          // is then the current record, which the AYUDA line below reads. An account already
          // present keeps its TEXTO.
          if (!cuentas->SEEK(Value(PadR(codigo, 12)))) {
            agregaRegistro(*cuentas);
            cuentas->CUENTA(codigo);
            // The names are keyed by the source's own codes, so the lookup uses l.cta and not the
            // converted codigo. A code without a name gets an empty text.
            const auto n = nombres.find(RTrim(l.cta));
            cuentas->TEXTO(n == nombres.end() ? std::string() : n->second);
          }
          apuntes->AYUDA(cuentas->TEXTO());
        }
        // The Extra just written is still the current record, which the
        // writer posts.
        escritor.UNEXTRA();
        // Called inside the unit, so an exception thrown here undoes the entry as well.
        if (opciones.antesDeConfirmar) opciones.antesDeConfirmar(hechas + 1);
      });
      ++numeroExtra;
      ++hechas;
      dejaPintar();
    }
  } catch (const Error& e) {
    donde = "el asiento " + std::to_string(fuente) + " (registro " + std::to_string(registro) + ") de " + diario;
    porque = INFORMAERROR(e);
  }
  try {
    // The finished units left pending commit here.
    if (escritorPropio) escritorPropio->CIERRA();
  } catch (const Error& e) {
    if (porque.empty()) {
      donde = diario;
      porque = INFORMAERROR(e);
    }
  }
  // Read after CIERRA, which may raise the count, and before the writer is destroyed.
  if (escritorPropio) r.unidades = escritorPropio->CONFIRMADAS();
  // The writer goes first: its group rolls back any unit still open (a failed
  // CIERRA), which the joined tables would otherwise commit alone on closing.
  escritorPropio.reset();
  // The tables are closed in any case; only the report of a closing failure gives way to an
  // earlier cause.
  if (const std::string fallo = tablas.cierra(); !fallo.empty() && porque.empty()) {
    donde = diario;
    porque = fallo;
  }
  if (!porque.empty()) r.mensaje = mensajeInterrumpida(r.unidades, "asientos", donde, porque);
  FINMENSESPERA();
  if (!r.mensaje.empty()) MUESTRAERROR(opciones.owner, r.mensaje);
  return r;
}
