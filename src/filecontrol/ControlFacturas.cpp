// The checks of issued and received invoices: one pass in number order over
// the invoices against their customer or supplier, operation type,
// accounts, adjustment lines, VAT lines and due dates, then a pass in
// series order for gaps in the numbering. Both sides run the same loop;
// LadoFacturas holds everything in which they differ.

#include <cmath>

#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Numeros.h"
#include "core/Parametros.h"
#include "core/Plantillas.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "filecontrol/ControlComun.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/BaseApunteSer.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Number.h"

using namespace controlfich;

struct LadoFacturas {
  int slot;
  const char* nombre;                 // "Emitidas": progress text and section title
  const char* campoTercero;           // CLIENTE / PROVEEDOR
  const char* campoCuenta;            // CLCUENTA / PRCUENTA
  bool autofacturas;                  // a negative CLIENTE names a supplier
  const char* sinFecha;               // test b
  const char* letraTipoOp;            // key letter of the operation type
  const char* tipoAjustes;            // kind of the adjustment reader
  double signoAjusteIva;              // SUMAAFECTAIVA added to (or taken from) the total
  const char* letraIva;               // kind of the VAT lines
  const char* letraVto;               // kind of the due dates
  const char* contraVto;              // counterpart letter summed against the due dates
  double signoVto;                    // sign of that sum and of each due date
  bool CONTROLFICHEROS::*numeracion;  // flag of the numbering pass
  std::string (*plantilla)(DataServer&);
  const char* tercero;          // "cliente" / "proveedor"
  const char* preguntaTercero;  // the question's closing line
  bool cuentaOpAntes;           // the income account goes before the invoice account
  const char* cuentaOp;         // "tiene una cuenta de ingreso inexistente = "
};

namespace {

// numeracion is set by each check: the flags are the object's own.
const LadoFacturas kLadoEmitidas{
    .slot = kEmitidas,
    .nombre = "Emitidas",
    .campoTercero = "CLIENTE",
    .campoCuenta = "CLCUENTA",
    .autofacturas = true,
    .sinFecha = "no tiene fecha",
    .letraTipoOp = "E",
    .tipoAjustes = "E",
    .signoAjusteIva = 1,
    .letraIva = "R",
    .letraVto = "E",
    .contraVto = "C",
    .signoVto = -1,
    .numeracion = nullptr,
    .plantilla = PLANTEMI,
    .tercero = "cliente",
    .preguntaTercero = "¿ Ponemos la cuenta del cliente a todas las facturas con el mismo problema ?",
    .cuentaOpAntes = true,
    .cuentaOp = "tiene una cuenta de ingreso inexistente = "};

const LadoFacturas kLadoRecibidas{
    .slot = kRecibidas,
    .nombre = "Recibidas",
    .campoTercero = "PROVEEDOR",
    .campoCuenta = "PRCUENTA",
    .autofacturas = false,
    .sinFecha = "no tiene fecha contable",
    .letraTipoOp = "R",
    .tipoAjustes = "R",
    .signoAjusteIva = -1,
    .letraIva = "S",
    .letraVto = "R",
    .contraVto = "P",
    .signoVto = 1,
    .numeracion = nullptr,
    .plantilla = PLANTREC,
    .tercero = "proveedor",
    .preguntaTercero = "¿ Ponemos la cuenta del proveedor a todas las facturas con el mismo problema ?",
    .cuentaOpAntes = false,
    .cuentaOp = "tiene una cuenta de gasto inexistente = "};

const char* const kPreguntaAutofacturas =
    "¿ Ponemos la cuenta del cliente (o proveedor en autofacturas) a todas las facturas con el mismo problema ?";

bool falta(FCUENTAS& cuentas, const std::string& codigo) {
  cuentas.SEEK(Value(codigo));
  return cuentas.EOF_();
}

std::string cuentaDe(const Value& v) { return Left(v.toText(), GDIGITOSCUENTA); }

}  // namespace

double CONTROLFICHEROS::toleranciaIva() const { return GPARAMETROS && GPARAMETROS->ENEUROS() ? 0.05 : 5; }

void CONTROLFICHEROS::EMITIDAS() {
  LadoFacturas lado = kLadoEmitidas;
  lado.numeracion = &CONTROLFICHEROS::SINUMEROSEMI;
  facturas(lado);
}

void CONTROLFICHEROS::RECIBIDAS() {
  LadoFacturas lado = kLadoRecibidas;
  lado.numeracion = &CONTROLFICHEROS::SINUMEROSREC;
  facturas(lado);
}

void CONTROLFICHEROS::facturas(const LadoFacturas& lado) {
  MENSESPERATEXTO(std::string("Comprobando el fichero de facturas ") + lado.nombre);
  CTITULO = std::string("Facturas ") + lado.nombre;
  const std::string eti = etiIva();
  const double tolerancia = toleranciaIva();
  BASEAPUNTESER ajustes(lado.tipoAjustes);
  // Each side's own class: the registry checks what the slot holds.
  std::shared_ptr<JSERVER> fac = lado.autofacturas
                                     ? std::shared_ptr<JSERVER>(GSERVIDORES->N<FEMITIDAS>(lado.slot, Value(1)))
                                     : std::shared_ptr<JSERVER>(GSERVIDORES->N<FRECIBIDAS>(lado.slot, Value(1)));
  auto clientes = lado.autofacturas ? GSERVIDORES->N<FCLIENTES>(kClientes, Value(1)) : nullptr;
  auto proveedores = GSERVIDORES->N<FPROVEEDORES>(kProveedores, Value(1));
  auto ops = GSERVIDORES->N<FOPERACIONES>(kOperaciones, Value(1));
  auto eriva = GSERVIDORES->N<FERIVA>(kEriva, Value(1));
  auto vtos = GSERVIDORES->N<FVENCIMIENTOS>(kVencimientos, Value(2));

  const int pNumero = fac->FIELDPOS("NUMERO");
  const int pCnumero = fac->FIELDPOS("CNUMERO");
  const int pFecha = fac->FIELDPOS("FECHA");
  const int pTercero = fac->FIELDPOS(lado.campoTercero);
  const int pCuenta = fac->FIELDPOS(lado.campoCuenta);
  const int pTipoOp = fac->FIELDPOS("TIPOOP");
  const int pToCuenta = fac->FIELDPOS("TOCUENTA");
  const int pTotal = fac->FIELDPOS("TOTAL");
  const int pTiponum = fac->FIELDPOS("TIPONUM");
  const std::string tercero = lado.tercero;

  fac->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(fac->RECCOUNT()));
  // Labels are made only for an entry: most invoices need none. The
  // previous invoice's is kept as the values it is made of.
  const auto etiquetaDe = [](double cnumero, Date fecha, bool autofactura) {
    return "la factura " + digitos(cnumero) + " de " + DToC(fecha) + (autofactura ? " (autofactura)" : "");
  };
  double anterior = 0;
  bool hayAnterior = false;
  double cnumeroAnterior = 0;
  Date fechaAnterior;
  bool autoAnterior = false;
  bool preguntado = false;
  bool corrige = false;
  std::int32_t i = 0;
  while (!fac->EOF_()) {
    avance.registro(++i);
    const double numero = fac->FIELDGET(pNumero).toNumber();
    const double cnumero = fac->FIELDGET(pCnumero).toNumber();
    const Date fecha = fac->FIELDGET(pFecha).toDate();
    const double nTercero = fac->FIELDGET(pTercero).toNumber();
    const bool autofactura = lado.autofacturas && nTercero < 0;
    std::string etiquetaHecha;
    const auto etiqueta = [&]() -> const std::string& {
      if (etiquetaHecha.empty()) etiquetaHecha = etiquetaDe(cnumero, fecha, autofactura);
      return etiquetaHecha;
    };

    if (numero == anterior)
      ERROR(etiqueta(),
            "está repetida con " +
                (hayAnterior ? etiquetaDe(cnumeroAnterior, fechaAnterior, autoAnterior) : std::string(kAnteriorCero)),
            "intentar borrar una de las dos y comprobar la otra");
    if (fecha.isEmpty()) ERROR(etiqueta(), lado.sinFecha, "modificar la factura");
    // The master whose account the invoice should carry, when found.
    std::string cuentaMaestro;
    bool hayMaestro = false;
    if (autofactura || (!lado.autofacturas && nTercero > 0)) {
      hayMaestro = proveedores->SEEK(Value(std::fabs(nTercero)));
      if (hayMaestro)
        cuentaMaestro = proveedores->CUENTA();
      else
        ERROR(etiqueta(), "le falta el número de proveedor", "modificar la factura");
    } else if (lado.autofacturas && nTercero > 0) {
      hayMaestro = clientes->SEEK(Value(nTercero));
      if (hayMaestro)
        cuentaMaestro = clientes->CUENTA();
      else
        ERROR(etiqueta(), "le falta el número de cliente", "modificar la factura");
    }
    const double tipoOp = fac->FIELDGET(pTipoOp).toNumber();
    if (tipoOp > 0 && !ops->SEEK(Value(clave(lado.letraTipoOp, tipoOp, 3))))
      ERROR(etiqueta(), "tiene un tipo de Factura asignado erróneo", "modificar la factura");

    const std::string toCuenta = cuentaDe(fac->FIELDGET(pToCuenta));
    const auto pruebaCuentaOp = [&] {
      if (lado.cuentaOpAntes && RTrim(toCuenta).empty()) return;
      if (falta(*OCUENTAS, toCuenta)) ERROR(etiqueta(), lado.cuentaOp + toCuenta, "modificar la factura");
    };
    if (lado.cuentaOpAntes) pruebaCuentaOp();
    const std::string cuenta = cuentaDe(fac->FIELDGET(pCuenta));
    const std::string clase = autofactura ? "proveedor" : tercero;
    if (falta(*OCUENTAS, cuenta))
      ERROR(etiqueta(), "tiene una cuenta de " + clase + " inexistente = " + cuenta, "modificar la factura");
    if (hayMaestro && cuenta != cuentaMaestro) {
      if (!preguntado) {
        preguntado = true;
        corrige = SIINTERNOS && preguntaCuentas(kPreguntaCuentas + tercero + "\r\n" +
                                                     (autofactura ? kPreguntaAutofacturas : lado.preguntaTercero));
      }
      if (corrige) {
        compruebaInforme();
        // One field of one record, committed with it: a kill leaves the old
        // account or the new one.
        fac->FIELDPUT(pCuenta, Value(cuentaMaestro));
        fac->COMMIT();
      } else {
        ERROR(etiqueta(),
              "tiene una cuenta de " + clase + " = " + cuenta + ", diferente a la del " + clase + " = " + cuentaMaestro,
              "modificar la factura");
      }
    }
    if (!lado.cuentaOpAntes) pruebaCuentaOp();

    ajustes.LEE(numero, true);
    for (std::size_t l = 1; l <= ajustes.NUMAPUNTES(); ++l) {
      const std::string c = ajustes.CUENTA(l);
      if (!RTrim(c).empty() && falta(*OCUENTAS, c))
        ERROR(etiqueta(), "tiene una cuenta de ajuste inexistente = " + c, "modificar la factura");
    }

    if (!autofactura) {
      const double total = fac->FIELDGET(pTotal).toNumber();
      // An open end of the period reaches every later invoice.
      const bool enPeriodo = DDESDE_.isEmpty() || (fecha >= DDESDE_ && (DHASTA_.isEmpty() || fecha <= DHASTA_));
      if (enPeriodo) {
        double diferencia = total + lado.signoAjusteIva * ajustes.SUMAAFECTAIVA();
        if (eriva->SEEK(Value(clave(lado.letraIva, numero, 6)))) {
          while (!eriva->EOF_() && eriva->TIPO() == lado.letraIva && eriva->FACTURA() == numero) {
            const double base = eriva->BASE();
            const double ivaTotal = eriva->IVA_TOTAL();
            const double reTotal = eriva->RE_TOTAL();
            diferencia -= base + ivaTotal + reTotal;
            if (std::fabs(base * eriva->IVA() / 100 - ivaTotal) > tolerancia)
              ERROR(etiqueta(),
                    "el cálculo del " + eti + " no es correcto (Base=" + PNUMERO(base) + " x " + eti + "=" +
                        PNUMERO(eriva->IVA()) + "% es distinto a " + PNUMERO(ivaTotal) + ")",
                    "modificar el " + eti + " factura");
            if (std::fabs(base * eriva->RE() / 100 - reTotal) > tolerancia)
              ERROR(etiqueta(),
                    "el cálculo del Req. Equiv. no es correcto (Base=" + PNUMERO(base) +
                        " x RE=" + PNUMERO(eriva->RE()) + "% es distinto a " + PNUMERO(reTotal),
                    "modificar el Req. Equiv. de la factura");
            eriva->SKIP(1);
          }
        }
        if (NOCERO3(diferencia) && SIIVA)
          ERROR(etiqueta(),
                "la suma de bases imponibles de " + eti + " mas el importe de " + eti +
                    " no coinciden con el total de la factura (puede no ser un error)",
                "modificar la factura si realmente es un error");
      }

      double diferencia = total + lado.signoVto * ajustes.SUMATIPO(lado.contraVto);
      if (vtos->SEEK(Value(clave(lado.letraVto, numero, 6)))) {
        // The walk stops at the first due date that carries an account.
        while (!vtos->EOF_() && vtos->TIPO() == lado.letraVto && vtos->TPNUMERO() == numero &&
               RTrim(vtos->CUENTA()).empty()) {
          diferencia += lado.signoVto * vtos->IMPORTE();
          vtos->SKIP(1);
        }
      }
      if (NOCERO3(diferencia) && SIVTOSFACTURAS)
        ERROR(etiqueta(), "la suma de vencimientos no coincide con el total (puede no ser un error)",
              "modificar la factura si realmente es un error");
    }

    anterior = numero;
    hayAnterior = true;
    cnumeroAnterior = cnumero;
    fechaAnterior = fecha;
    autoAnterior = autofactura;
    fac->SKIP(1);
  }

  if (this->*lado.numeracion) {
    fac->SETORDER(2);
    fac->GOTOP();
    // Series "9" numbers are free text: they take no part in the count.
    while (!fac->EOF_() && fac->FIELDGET(pTiponum).toText() == "9") fac->SKIP(1);
    if (!fac->EOF_()) {
      const auto etiquetaNumero = [&] {
        return "la factura " + lado.plantilla(*fac) + " de " + DToC(fac->FIELDGET(pFecha).toDate());
      };
      double refNumero = fac->FIELDGET(pCnumero).toNumber();
      int refAnio = fac->FIELDGET(pFecha).toDate().year();
      std::string refSerie = fac->FIELDGET(pTiponum).toText();
      long refRegistro = fac->RECNO();
      for (fac->SKIP(1); !fac->EOF_(); fac->SKIP(1)) {
        const std::string serie = fac->FIELDGET(pTiponum).toText();
        if (serie == "9") continue;
        const double cnumero = fac->FIELDGET(pCnumero).toNumber();
        const int anio = fac->FIELDGET(pFecha).toDate().year();
        if (serie == refSerie && anio == refAnio && cnumero - refNumero != 1) {
          // The reference's label is read from its record, then the pass
          // goes on from this one.
          const std::string aqui = etiquetaNumero();
          const long registro = fac->RECNO();
          fac->GOTO(refRegistro);
          const std::string referencia = etiquetaNumero();
          fac->GOTO(registro);
          ERROR(aqui, "no es consecutiva con " + referencia, "comprobar si es correcto");
        }
        refNumero = cnumero;
        refAnio = anio;
        refSerie = serie;
        refRegistro = fac->RECNO();
      }
    }
  }

  fac->CLOSE();
  if (clientes) clientes->CLOSE();
  if (!lado.autofacturas) proveedores->CLOSE();
  ops->CLOSE();
  vtos->CLOSE();
  eriva->CLOSE();
}
