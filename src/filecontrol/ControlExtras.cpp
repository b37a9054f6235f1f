// The checks of miscellaneous entries: their headers with the balance of
// their lines, then the lines with their numbers and due dates, and the
// renumbering of repeated lines (flag 20).

#include "core/Globals.h"
#include "core/Listas.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Numeros.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "filecontrol/ControlComun.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/TablasLedger.h"
#include "platform/dbf/CommitGroup.h"
#include "platform/dbf/DbfTable.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"

using namespace controlfich;

namespace {

constexpr double kMaximoLinea = 999999;

std::string etiquetaExtra(const std::string& texto, Date fecha) {
  return "el mov. Extra " + AllTrim(texto) + " de " + DToC(fecha);
}

// A line's label: its header's (blank text and date when it is missing)
// and its description. Moves the extras table.
std::string etiquetaLinea(FEXTRAS& extras, double extra, const std::string& ayuda) {
  const bool hay = extras.SEEK(Value(extra));
  return etiquetaExtra(hay ? extras.TEXTO() : std::string(), hay ? extras.FECHA() : Date{}) + " apunte " +
         AllTrim(ayuda);
}

// Writes the new numbers as one unit of a commit group: a kill leaves every
// listed line renumbered or none.
void renumera(FEXAPUNTES& lineas, LISTANUMEROS& registros, double mayor) {
  lineas.COMMIT();  // what others left pending is not ours
  dbf::CommitGroup grupo(os::parentDir(lineas.FILESPEC()));
  lineas.joinGroup(grupo);
  try {
    for (long p = 1; p <= registros.ELEMENTOS(); ++p) {
      lineas.GOTO(static_cast<long>(registros.NUMERO(p)));
      lineas.NUMERO(++mayor);
    }
    lineas.COMMIT();
    grupo.commit();
  } catch (...) {
    try {
      lineas.rollbackUnit();
    } catch (const Error&) {
      // Left to the journal's recovery on the next open.
    }
    throw;
  }
  if (DbfTable* d = lineas.dbfTable())
    if (dbf::Journal* j = d->journal())
      if (grupo.contains(*j)) grupo.drop(*j);
}

}  // namespace

void CONTROLFICHEROS::EXTRAS() {
  MENSESPERATEXTO("Comprobando el fichero de mov. Extras");
  CTITULO = "Mov. Extras";
  auto lineas = GSERVIDORES->N<FEXAPUNTES>(kExapuntes, Value(2));
  auto extras = GSERVIDORES->N<FEXTRAS>(kExtras, Value(1));
  extras->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(extras->RECCOUNT()));
  // Labels are made only for an entry; the previous one is kept as its parts.
  double anterior = 0;
  bool hayAnterior = false;
  std::string textoAnterior;
  Date fechaAnterior;
  std::int32_t i = 0;
  while (!extras->EOF_()) {
    avance.registro(++i);
    const double numero = extras->NUMERO();
    const std::string texto = extras->TEXTO();
    const Date fecha = extras->FECHA();
    std::string hecha;
    const auto etiqueta = [&]() -> const std::string& {
      if (hecha.empty()) hecha = etiquetaExtra(texto, fecha);
      return hecha;
    };
    if (numero == anterior)
      ERROR(etiqueta(),
            "está repetido con " +
                (hayAnterior ? etiquetaExtra(textoAnterior, fechaAnterior) : std::string(kAnteriorCero)),
            "intentar borrar uno de las dos");
    if (fecha.isEmpty()) ERROR(etiqueta(), "no tiene fecha", "modificarlo");
    if (RTrim(texto).empty()) ERROR(etiqueta(), "no tiene descripción", "modificarlo");
    double saldo = 0;
    if (lineas->SEEK(Value(numero))) {
      for (; !lineas->EOF_() && lineas->EXTRA() == numero; lineas->SKIP(1)) {
        const std::string cuenta = lineas->CUENTA();
        const std::string ayuda = lineas->AYUDA();
        if (RTrim(ayuda).empty()) ERROR(etiqueta() + " apunte " + cuenta, "no tiene descripción", "modificarlo");
        OCUENTAS->SEEK(Value(cuenta));
        if (OCUENTAS->EOF_())
          ERROR(etiqueta() + " apunte " + ayuda, "tiene la cuenta inexistente = " + cuenta, "modificarlo");
        // The entry engine posts any side but "H" as a debit; the balance
        // keeps its own reading, so such a line is named here.
        const std::string dh = lineas->DH();
        if (dh != "D" && dh != "H")
          ERROR(etiqueta() + " apunte " + AllTrim(ayuda), "tiene un tipo de apunte no válido = " + dh, "modificarlo");
        saldo += dh == "D" ? lineas->IMPORTE() : -lineas->IMPORTE();
      }
    }
    if (NOCERO3(saldo)) ERROR(etiqueta(), "no está cuadrado", "modificarlo");
    anterior = numero;
    hayAnterior = true;
    textoAnterior = texto;
    fechaAnterior = fecha;
    extras->SKIP(1);
  }
  extras->CLOSE();
  lineas->CLOSE();
}

void CONTROLFICHEROS::EXAPUNTES() {
  MENSESPERATEXTO("Comprobando el fichero de apuntes de mov. Extras");
  CTITULO = "Apuntes de mov. Extras";
  std::unique_ptr<LISTANUMEROS> repetidos;
  if (SICORRAPEXTRAS) repetidos = std::make_unique<LISTANUMEROS>(8, 0);
  auto extras = GSERVIDORES->N<FEXTRAS>(kExtras, Value(1));
  auto vtos = GSERVIDORES->N<FVENCIMIENTOS>(kVencimientos, Value(2));
  auto lineas = GSERVIDORES->N<FEXAPUNTES>(kExapuntes, Value(1));
  const std::string solucion =
      SICORRAPEXTRAS ? "se corrige asignando nuevo número, comprobad posteriormente que los dos registros están "
                       "correctos, en especial si han tenido vencimientos asignados"
                     : "corregirlo usando la opción correspondiente en la pantalla de control manual";
  // Whether the new numbers fit in six digits must be known before the
  // first entry is written, as its solution text says what happens. The
  // record count bounds the repeats; only a table near the limit has its
  // repeats counted first.
  bool cabe = true;
  if (SICORRAPEXTRAS) {
    lineas->GOBOTTOM();
    const double mayor = lineas->EOF_() ? 0 : lineas->NUMERO();
    if (mayor + static_cast<double>(lineas->RECCOUNT()) > kMaximoLinea) {
      double repetidas = 0;
      double previo = -1;
      for (lineas->GOTOP(); !lineas->EOF_(); lineas->SKIP(1)) {
        const double n = lineas->NUMERO();
        if (n == previo) ++repetidas;
        previo = n;
      }
      cabe = mayor + repetidas <= kMaximoLinea;
    }
  }
  const std::string solucionRepetido =
      cabe ? solucion : "corregirlo usando la opción correspondiente en la pantalla de control manual";

  lineas->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(lineas->RECCOUNT()));
  double anterior = 0;
  bool hayAnterior = false;
  double extraAnterior = 0;
  std::string ayudaAnterior;
  std::int32_t i = 0;
  while (!lineas->EOF_()) {
    avance.registro(++i);
    const double numero = lineas->NUMERO();
    const double extra = lineas->EXTRA();
    const std::string ayuda = lineas->AYUDA();
    if (numero == anterior) {
      const std::string antes =
          hayAnterior ? etiquetaLinea(*extras, extraAnterior, ayudaAnterior) : std::string(kAnteriorCero);
      ERROR(etiquetaLinea(*extras, extra, ayuda), "está repetido con " + antes, solucionRepetido);
      if (repetidos && cabe) repetidos->NUEVO(static_cast<double>(lineas->RECNO()));
    }
    double importe = lineas->IMPORTE();
    if (lineas->DH() == "H") importe = -importe;
    if (SIVTOSEXTRAS && vtos->SEEK(Value(clave("X", numero, 6)))) {
      for (; !vtos->EOF_() && vtos->TIPO() == "X" && vtos->TPNUMERO() == numero && RTrim(vtos->CUENTA()).empty();
           vtos->SKIP(1))
        importe -= vtos->IMPORTE();
      if (NOCERO3(importe))
        ERROR(etiquetaLinea(*extras, extra, ayuda),
              "la suma de vencimientos no coincide con el total (puede no ser un error)",
              "modificar el apunte si realmente es un error");
    }
    anterior = numero;
    hayAnterior = true;
    extraAnterior = extra;
    ayudaAnterior = ayuda;
    lineas->SKIP(1);
  }

  if (repetidos) {
    if (!cabe) {
      MUESTRAERROR(owner_, kNoSeRenumera);
    } else if (repetidos->ELEMENTOS() > 0) {
      compruebaInforme();  // the new numbers only where the report says so
      lineas->GOBOTTOM();
      renumera(*lineas, *repetidos, lineas->NUMERO());
    }
    repetidos->CERRAR();
  }
  extras->CLOSE();
  lineas->CLOSE();
}
