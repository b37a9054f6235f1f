// The check of due dates: each belongs to an invoice or a line of a
// miscellaneous entry (else it is an internal error), has a number of its
// own, an amount and, when it names one, an existing account.

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Numeros.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "filecontrol/ControlComun.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/TablasLedger.h"

using namespace controlfich;

void CONTROLFICHEROS::VENCIMIENTOS() {
  MENSESPERATEXTO("Comprobando el fichero de vencimientos");
  CTITULO = "Vencimientos";
  auto vtos = GSERVIDORES->N<FVENCIMIENTOS>(kVencimientos, Value(1));
  auto emitidas = GSERVIDORES->N<FEMITIDAS>(kEmitidas, Value(1));
  auto recibidas = GSERVIDORES->N<FRECIBIDAS>(kRecibidas, Value(1));
  auto lineas = GSERVIDORES->N<FEXAPUNTES>(kExapuntes, Value(1));
  auto extras = GSERVIDORES->N<FEXTRAS>(kExtras, Value(1));
  vtos->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(vtos->RECCOUNT()));
  INTERNOSINICIO(vtos);
  // The document of a due date: found or not, the table stands where its
  // label is read. Labels are made only for an entry.
  const auto busca = [&](const std::string& tipo, double documento) {
    if (tipo == "E") return emitidas->SEEK(Value(documento));
    if (tipo == "R") return recibidas->SEEK(Value(documento));
    if (tipo == "X") {
      const bool hay = lineas->SEEK(Value(documento));
      if (hay) extras->SEEK(Value(lineas->EXTRA()));
      return hay;
    }
    return false;
  };
  const auto etiquetaDe = [&](const std::string& tipo, double documento) -> std::string {
    busca(tipo, documento);
    if (tipo == "E") return "la factura emitida " + digitos(emitidas->CNUMERO()) + " de " + DToC(emitidas->FECHA());
    if (tipo == "R") return "la factura recibida " + digitos(recibidas->CNUMERO()) + " de " + DToC(recibidas->FECHA());
    return "el mov. Extra " + AllTrim(extras->TEXTO()) + " de " + DToC(extras->FECHA());
  };
  double anterior = 0;
  bool hayAnterior = false;
  std::string tipoAnterior;
  double documentoAnterior = 0;
  std::int32_t i = 0;
  while (!vtos->EOF_()) {
    avance.registro(++i);
    const std::string tipo = vtos->TIPO();
    const double documento = vtos->TPNUMERO();
    if (!busca(tipo, documento)) {
      // The previous number stays the last assigned one's.
      INTERNOSERROR("Registro : " + digitos(vtos->RECNO()), "no asignado a facturas ni extras");
      vtos->SKIP(1);
      continue;
    }
    const double numero = vtos->NUMERO();
    if (numero == anterior) {
      const std::string antes = hayAnterior ? etiquetaDe(tipoAnterior, documentoAnterior) : std::string(kAnteriorCero);
      ERROR(etiquetaDe(tipo, documento), "está repetido en " + antes, "intentar borrar uno de los dos");
    }
    if (ESCERO3(vtos->IMPORTE())) ERROR(etiquetaDe(tipo, documento), "tiene un importe cero", "intentar borrarlo");
    const std::string cuenta = vtos->CUENTA();
    if (!RTrim(cuenta).empty()) {
      OCUENTAS->SEEK(Value(cuenta));
      if (OCUENTAS->EOF_())
        ERROR(etiquetaDe(tipo, documento), "tiene una cuenta asignada inexistente = " + cuenta,
              "modificar el vencimiento");
    }
    anterior = numero;
    hayAnterior = true;
    tipoAnterior = tipo;
    documentoAnterior = documento;
    vtos->SKIP(1);
  }
  INTERNOSFINAL();
  recibidas->CLOSE();
  emitidas->CLOSE();
  lineas->CLOSE();
  extras->CLOSE();
  vtos->CLOSE();
}
