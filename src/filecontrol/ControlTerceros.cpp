// The checks of customers, suppliers, banks and investment goods: each
// record against the chart of accounts and the types it names.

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

// Reading by field name lets terceros use one body for customers and suppliers through the common
// JSERVER base.
std::string texto(JSERVER& t, const char* campo) { return t.FIELDGET(t.FIELDPOS(campo)).toText(); }
double numero(JSERVER& t, const char* campo) { return t.FIELDGET(t.FIELDPOS(campo)).toNumber(); }
// An account field as its read property gives it: the first GDIGITOSCUENTA characters.
std::string cuenta(JSERVER& t, const char* campo) { return Left(texto(t, campo), GDIGITOSCUENTA); }

// Moves the chart to the sought code and answers true when it ends past the last record. A blank
// code is looked up like any other, so callers with an optional account must test for blank first.
bool faltaCuenta(FCUENTAS& cuentas, const std::string& codigo) {
  cuentas.SEEK(Value(codigo));
  return cuentas.EOF_();
}

}  // namespace

void CONTROLFICHEROS::CLIENTES() { terceros(true); }

void CONTROLFICHEROS::PROVEEDORES() { terceros(false); }

// One pass serves both tables; the flag picks the texts, the table and the kind letters. Faults
// are only reported here, as nothing is collected for deletion.
void CONTROLFICHEROS::terceros(bool clientes) {
  const std::string nombreTabla = clientes ? "Clientes" : "Proveedores";
  const std::string p = clientes ? "el cliente " : "el proveedor ";
  const std::string q = clientes ? "al cliente " : "al proveedor ";
  // These letters start the search keys of the VAT and operation tables. "R" is used for customers
  // in the first and for suppliers in the second, so the two must not be swapped.
  const std::string tipoIva = clientes ? "R" : "S";
  const std::string tipoOp = clientes ? "E" : "R";
  const std::string s = clientes ? "editar el cliente y cambiarlo" : "editar el proveedor y cambiarlo";
  MENSESPERATEXTO("Comprobando el fichero de " + nombreTabla);
  CTITULO = nombreTabla;
  auto iva = GSERVIDORES->N<FIVA>(kIva, Value(1));
  auto ops = GSERVIDORES->N<FOPERACIONES>(kOperaciones, Value(1));
  // Both branches are converted to the base pointer because the conditional needs a single type.
  std::shared_ptr<JSERVER> t = clientes ? std::shared_ptr<JSERVER>(GSERVIDORES->N<FCLIENTES>(kClientes, Value(1)))
                                        : std::shared_ptr<JSERVER>(GSERVIDORES->N<FPROVEEDORES>(kProveedores, Value(1)));
  t->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(t->RECCOUNT()));
  double anterior = 0;
  std::string nombreAnterior = kAnteriorCero;
  std::int32_t i = 0;
  while (!t->EOF_()) {
    avance.registro(++i);
    const double n = numero(*t, "NUMERO");
    const std::string nombre = texto(*t, "NOMBRE");
    // Comparing with the previous record is enough as long as the index keeps equal numbers
    // together.
    if (n == anterior) ERROR(p + nombre, "está repetido con " + nombreAnterior, "intentar borrar uno de los dos");
    if (RTrim(nombre).empty()) ERROR(q + digitos(n), "le falta el nombre", "ponerle el título");
    // This account is compulsory, so a blank one is looked up and reported too, unlike the IRPF
    // account below.
    const std::string cta = cuenta(*t, "CUENTA");
    if (faltaCuenta(*OCUENTAS, cta))
      ERROR(p + nombre, "tiene una cuenta inexistente = " + cta, "crear/cambiar la cuenta");
    // CTAIRPF is read for suppliers only, and a blank one is accepted as not assigned.
    if (!clientes) {
      const std::string irpf = cuenta(*t, "CTAIRPF");
      if (!RTrim(irpf).empty() && faltaCuenta(*OCUENTAS, irpf))
        ERROR(p + nombre, "tiene una cuenta IRPF inexistente = " + irpf, "crear/cambiar la cuenta");
    }
    const double tIva = numero(*t, "IVA");
    // The key is the kind letter plus the number padded to three places: type 5 of a customer is
    // sought as "R  5". Without the padding the key would not match the index. Zero means no type
    // assigned and is skipped.
    if (tIva > 0 && !iva->SEEK(Value(tipoIva + Str(tIva, 3))))
      ERROR(p + nombre, "tiene un tipo de " + etiIva() + " erróneo", s);
    // Built the same way, so operation type 12 of a supplier is sought as "R 12".
    const double tOp = numero(*t, "OPERACION");
    if (tOp > 0 && !ops->SEEK(Value(tipoOp + Str(tOp, 3))))
      ERROR(p + nombre, "tiene un tipo de Factura asignado erróneo", s);
    t->SKIP(1);
    anterior = n;
    nombreAnterior = nombre;
  }
  t->CLOSE();
  iva->CLOSE();
  ops->CLOSE();
}

void CONTROLFICHEROS::BANCOS() {
  MENSESPERATEXTO("Comprobando el fichero de Bancos");
  CTITULO = "Bancos";
  auto t = GSERVIDORES->N<FBANCOS>(kBancos);
  t->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(t->RECCOUNT()));
  std::int32_t i = 0;
  while (!t->EOF_()) {
    avance.registro(++i);
    const std::string nombre = t->NOMBRE();
    // Reported through ERROR, so it is left for the user to act on although the text speaks of an
    // internal error.
    if (t->NUMERO() == 0) ERROR("al banco " + RTrim(nombre), "no tiene número interno", "error interno, se debe de borrar");
    // With no name to show, the record number is what identifies the bank.
    if (RTrim(nombre).empty()) ERROR("al banco en " + digitos(t->RECNO()), "le falta el nombre", "ponerle el nombre");
    const std::string cta = t->CUENTA();
    if (faltaCuenta(*OCUENTAS, cta))
      ERROR("el banco " + nombre, "tiene una cuenta inexistente = " + cta, "crear/cambiar la cuenta");
    t->SKIP(1);
  }
  t->CLOSE();
}

void CONTROLFICHEROS::LBI() {
  MENSESPERATEXTO("Comprobando el fichero de bienes de inversión");
  CTITULO = "Libro de Bienes de Inversión";
  auto t = GSERVIDORES->N<FLBI>(kLbi);
  t->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(t->RECCOUNT()));
  std::int32_t i = 0;
  while (!t->EOF_()) {
    avance.registro(++i);
    // Each of the three accounts may be blank, and each is tested on its own, so one asset can
    // give up to three entries.
    for (const std::string& cta : {t->CUENBIEN(), t->CUENDOTA(), t->CUENAMORT()})
      if (!RTrim(cta).empty() && faltaCuenta(*OCUENTAS, cta))
        ERROR("el bien " + t->NOMBRE(), "tiene una cuenta asignada inexistente = " + cta, "crear/cambiar la cuenta");
    t->SKIP(1);
  }
  t->CLOSE();
}
