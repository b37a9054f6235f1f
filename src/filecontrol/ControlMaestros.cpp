// The checks of the master tables every posting depends on: the chart of
// accounts, the operation types of one kind and the VAT types of one kind.

#include "core/ConsultasEmpresa.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "filecontrol/Avance.h"
#include "filecontrol/ControlComun.h"
#include "filecontrol/ControlFicheros.h"
#include "ledger/TablasLedger.h"
#include "platform/runtime/Number.h"

using namespace controlfich;

namespace {

// The code every text of the accounts check shows: the stored code without
// trailing blanks read as a number, in digits without leading zeros.
std::string codigoNormalizado(const std::string& guardado) {
  // Codes stored as "0430" and "430" both come out as "430", which is how CUENTAS finds two
  // accounts that merely read alike.
  return digitos(std::trunc(Val(RTrim(guardado))));
}

}  // namespace

// Each record is compared only with the one before it, so repeated codes are found when the
// table's current order puts them side by side. OCUENTAS stays open at the end because the later
// checks look their accounts up in it.
void CONTROLFICHEROS::CUENTAS() {
  MENSESPERATEXTO("Comprobando el fichero de cuentas");
  CTITULO = "Cuentas";
  INTERNOSINICIO(OCUENTAS);
  OCUENTAS->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(OCUENTAS->RECCOUNT()));
  const std::string noTiene = "no tiene " + digitos(GDIGITOSCUENTA) + " dígitos";
  // Only a record whose stored code repeats the one before is a copy to
  // delete; codes that merely read alike are two accounts the user tells apart.
  std::string anteriorGuardado;
  std::string anterior;
  // Without this flag, a first record with a blank code would equal the empty anteriorGuardado and
  // be taken for a copy.
  bool primero = true;
  std::int32_t i = 0;
  while (!OCUENTAS->EOF_()) {
    avance.registro(++i);
    const std::string guardado = RTrim(OCUENTAS->FIELDGET("CUENTA").toText());
    const std::string codigo = codigoNormalizado(guardado);
    const std::string titulo = RTrim(OCUENTAS->TEXTO());
    const std::string donde = "cuenta " + codigo + " " + titulo;
    // The exact test has to come first, since equal stored codes also have equal normalized ones.
    // "4300001" stored twice makes the second record an internal error, while "04300001" followed
    // by "4300001" is only an entry for the user. The first record of a run of copies is never the
    // one collected.
    if (!primero && guardado == anteriorGuardado)
      INTERNOSERROR(donde, "está repetida");
    else if (!primero && codigo == anterior)
      ERROR(donde, "está repetida", "borrarla o cambiar el nº de cuenta");
    // The length is that of the normalized code, so leading zeros don't count: with GDIGITOSCUENTA
    // at 7, a stored "0430001" becomes "430001" and is reported as too short.
    if (static_cast<long>(Len(codigo)) != GDIGITOSCUENTA) ERROR(donde, noTiene, "borrarla o cambiar el nº de cuenta");
    if (titulo.empty()) ERROR("cuenta " + codigo, "le falta el texto descriptivo", "escribir el texto");
    const double entidad = OCUENTAS->PENTIDAD();
    // Zero means that no default was chosen, so there is nothing to look up; the test also keeps
    // negative values out of the unsigned cast.
    if (entidad > 0 && LEEBANCO(static_cast<std::uint16_t>(entidad), 3).isEmpty())
      ERROR("cuenta " + codigo, "tiene una entidad de pago asociada por defecto inexistente", "modificarla");
    const double tipo = OCUENTAS->PTIPO();
    if (tipo > 0 && LEETIPOVTO(static_cast<std::uint16_t>(tipo), 3).isEmpty())
      ERROR("cuenta " + codigo, "tiene una forma de pago por defecto inexistente", "modificarla");
    OCUENTAS->SKIP(1);
    anteriorGuardado = guardado;
    anterior = codigo;
    primero = false;
  }
  INTERNOSFINAL();
}

// Walks the operation types of one kind and looks their accounts up in OCUENTAS, which must be
// open and is left on another record.
void CONTROLFICHEROS::TIPOSOP(const std::string& tipo, const std::string& nombre) {
  MENSESPERATEXTO("Comprobando el fichero de tipos de " + nombre);
  CTITULO = "Tipos de " + nombre + " :";
  // For kinds "C" and "P" the account is a three-character root, so only its length is checked;
  // the other kinds must name an account that exists in the chart.
  const bool raiz = tipo == "C" || tipo == "P";
  auto t = GSERVIDORES->N<FOPERACIONES>(kOperaciones, Value(1));
  // Top and bottom scope are the same kind, so GOTOP lands on its first record and EOF_ comes
  // after its last. Both must be set before GOTOP.
  t->ORDERSCOPE(0, Value(tipo));
  t->ORDERSCOPE(1, Value(tipo));
  t->GOTOP();
  MENSESPERATOTAL(0);
  // Starting from 0 means that a first type numbered 0 is also reported as repeated, with
  // kAnteriorCero standing in for the previous title.
  double anterior = 0;
  std::string tituloAnterior = kAnteriorCero;
  while (!t->EOF_()) {
    const std::string texto = t->TEXTO();
    const double numero = t->NUMERO();
    if (numero == anterior)
      ERROR("el tipo " + texto, "está repetido con " + tituloAnterior, "intentar borrar uno de los dos");
    if (RTrim(texto).empty()) ERROR("el tipo " + digitos(numero), "le falta el título", "ponerle el título");
    const std::string cuenta = t->CUENTA();
    if (raiz) {
      if (Len(RTrim(cuenta)) != 3)
        ERROR("el tipo " + texto, "la cuenta no es correcta = " + cuenta, "modificar el tipo");
    } else {
      OCUENTAS->SEEK(Value(cuenta));
      if (OCUENTAS->EOF_()) ERROR("el tipo " + texto, "tiene una cuenta inexistente = " + cuenta, "crear la cuenta");
    }
    t->SKIP(1);
    anterior = numero;
    tituloAnterior = texto;
  }
  t->CLOSE();
}

// Follows the same scoped pass as TIPOSOP, but which accounts are looked up depends on the rates
// each type carries.
void CONTROLFICHEROS::TIPOSIVA(const std::string& tipo, const std::string& nombre) {
  const std::string eti = etiIva();
  MENSESPERATEXTO("Comprobando el fichero de tipos de " + eti + " " + nombre);
  CTITULO = "Tipos de " + eti + " " + nombre + " :";
  auto t = GSERVIDORES->N<FIVA>(kIva, Value(1));
  t->ORDERSCOPE(0, Value(tipo));
  t->ORDERSCOPE(1, Value(tipo));
  t->GOTOP();
  MENSESPERATOTAL(0);
  double anterior = 0;
  std::string tituloAnterior = kAnteriorCero;
  while (!t->EOF_()) {
    const std::string texto = t->TEXTO();
    const double numero = t->NUMERO();
    if (numero == anterior)
      ERROR("el tipo " + texto, "está repetido con " + tituloAnterior, "intentar borrar uno de los dos");
    if (RTrim(texto).empty()) ERROR("el tipo " + digitos(numero), "le falta el título", "ponerle el título");
    // A type with a zero rate posts no tax, so its account may be blank or missing without an
    // entry.
    if (t->IVA() != 0) {
      const std::string cuenta = t->CTA_IVA();
      OCUENTAS->SEEK(Value(cuenta));
      if (OCUENTAS->EOF_())
        ERROR("el tipo " + texto, "tiene una cuenta de " + eti + " inexistente = " + cuenta, "crear/cambiar la cuenta");
    }
    // Tested apart from the VAT rate, so one type can give an entry for each of its two accounts.
    if (t->IVA_RE() != 0) {
      const std::string cuenta = t->CTA_IVA_RE();
      OCUENTAS->SEEK(Value(cuenta));
      if (OCUENTAS->EOF_())
        ERROR("el tipo " + texto, "tiene una cuenta de req. eq. inexistente = " + cuenta, "crear/cambiar la cuenta");
    }
    t->SKIP(1);
    anterior = numero;
    tituloAnterior = texto;
  }
  t->CLOSE();
}
