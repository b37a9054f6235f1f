/*
 * Imports customers or suppliers from one source file, updating those whose account exists and
 * adding the others. The entry function checks the defaults and collects the account prefixes of
 * the requested kind before it opens the source. The shared template then walks the live records,
 * converts each account, skips those with other prefixes and has Destino write the party and its
 * ledger account as one unit of the group. The first error ends the walk, and the message states
 * how many units were finished.
 */
#include <cmath>

#include "core/Comandos.h"
#include "core/ConsultasEmpresa.h"
#include "core/Globals.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "transfer/Conversion.h"
#include "transfer/FicheroOrigen.h"
#include "transfer/Importadores.h"

namespace {

constexpr int kSlotClientes = 2;
constexpr int kSlotCuentasCliProv = 3;
constexpr int kSlotProveedores = 13;

struct Ficha {
  std::string cuenta, nombre, nif, domicilio, localidad, provincia, postal;
};

// Writes one customer or supplier and its account as one unit.
template <class T>
class Destino {
 public:
  Destino(int slot, std::shared_ptr<FCUENTAS> cuentas) : tabla_(GSERVIDORES->N<T>(slot)), cuentas_(std::move(cuentas)) {
    tabla_->SETORDER("NUMERO");
    tabla_->GOBOTTOM();
    // An empty table starts at 1; otherwise numbering goes on from the last record in NUMERO
    // order, which is why that order is set first.
    siguiente_ = tabla_->EOF_() ? 1 : std::lround(tabla_->NUMERO()) + 1;
    // The accounts are listed once in NUMERO order, so when several records share an account the
    // one with the lowest number is updated.
    for (tabla_->GOTOP(); !tabla_->EOF_(); tabla_->SKIP()) existentes_.emplace_back(tabla_->CUENTA(), tabla_->RECNO());
  }
  std::shared_ptr<JSERVER> tabla() const { return tabla_; }

  void escribe(const Ficha& f, double operacion, double iva) {
    long recno = 0;
    for (const auto& [cuenta, r] : existentes_)
      if (cuenta == f.cuenta) {
        recno = r;
        break;
      }
    // Record numbers start at 1, so 0 can stand for not found.
    if (recno) {
      tabla_->GOTO(recno);
    } else {
      agregaRegistro(*tabla_);
      // The number and account are set only on a new record. The fields below are overwritten on
      // existing ones too, including the operation and VAT defaults, so importing again replaces
      // edits made to them.
      tabla_->NUMERO(static_cast<double>(siguiente_++));
      tabla_->CUENTA(f.cuenta);
    }
    tabla_->NOMBRE(f.nombre);
    tabla_->NIF(f.nif);
    tabla_->DOMICILIO(f.domicilio);
    tabla_->LOCALIDAD(f.localidad);
    tabla_->PROVINCIA(f.provincia);
    tabla_->COD_POSTAL(f.postal);
    tabla_->OPERACION(operacion);
    tabla_->IVA(iva);
    if (!cuentas_->SEEK(Value(PadR(f.cuenta, 12)))) {
      agregaRegistro(*cuentas_);
      cuentas_->CUENTA(f.cuenta);
    }
    // Set for accounts already present as well, so the ledger name follows the imported one; the
    // journal import leaves existing names alone.
    cuentas_->TEXTO(f.nombre);
  }

 private:
  std::shared_ptr<T> tabla_;
  std::shared_ptr<FCUENTAS> cuentas_;
  long siguiente_ = 1;
  std::vector<std::pair<std::string, long>> existentes_;
};

// The kind's text fields cut to their width by the table; text as decoded.
template <class T>
ResultadoImportacion importa(const OpcionesImportacion& opciones, TablasDeImportacion& tablas, int slot,
                             const std::string& rotulo, const std::string& fichero, double operacion, double iva,
                             const std::vector<std::string>& prefijos, FicheroOrigen& origen) {
  ResultadoImportacion r;
  r.ejecutada = true;
  const int cCta = origen.campo("CTA"), cNom = origen.campo("NOM"), cCif = origen.campo("CIF"),
            cDom = origen.campo("DOM"), cPob = origen.campo("POB"), cPro = origen.campo("PRO"),
            cCod = origen.campo("COD");
  // The header's count includes deleted records, and so does recno(), so position and maximum
  // share one scale even when records are skipped.
  MENSESPERA(opciones.owner, "Importando " + rotulo + " ...", false,
             static_cast<std::int32_t>(origen.cabeceraRegistros()));
  try {
    std::shared_ptr<FCUENTAS> cuentas = GSERVIDORES->N<FCUENTAS>(kSlotCuentasCliProv);
    Destino<T> destino(slot, cuentas);
    // SEEK in escribe needs this order. Setting it after destino is built is in time, since its
    // constructor only keeps the pointer.
    cuentas->SETORDER("CUENTA");
    // Declared last, so the group is destroyed first, while destino and cuentas still hold their
    // tables.
    GrupoImportacion grupo({destino.tabla(), cuentas});
    for (origen.primero(); !origen.fin(); origen.siguiente()) {
      MENSESPERAPOSICION(static_cast<std::int32_t>(origen.recno()));
      try {
        Ficha f;
        f.cuenta = cuentaConvertida(origen.texto(cCta));
        bool delTipo = false;
        // Compared after conversion, because the prefixes come from the company's own accounts:
        // with prefix 430, 43000012 is kept and 40000012 is skipped.
        for (const std::string& p : prefijos) delTipo = delTipo || Left(f.cuenta, 3) == p;
        if (!delTipo) continue;
        f.nombre = origen.texto(cNom);
        f.nif = origen.texto(cCif);
        f.domicilio = origen.texto(cDom);
        f.localidad = origen.texto(cPob);
        f.provincia = origen.texto(cPro);
        f.postal = origen.texto(cCod);
        grupo.unidad([&] {
          destino.escribe(f, operacion, iva);
          if (opciones.antesDeConfirmar) opciones.antesDeConfirmar(r.unidades + 1);
        });
        // Raised only once the unit has returned, so a failed record is not counted in the
        // message.
        ++r.unidades;
        dejaPintar();
      } catch (const Error& e) {
        r.mensaje = mensajeInterrumpida(
            r.unidades, rotulo, "el registro " + std::to_string(origen.recno()) + " de " + fichero, INFORMAERROR(e));
        // Nothing after a failed record is tried. The outer catch serves errors outside a single
        // record, such as opening the tables.
        break;
      }
    }
  } catch (const Error& e) {
    r.mensaje = mensajeInterrumpida(r.unidades, rotulo, fichero, INFORMAERROR(e));
  }
  // By now the group and the table handles made in the try are gone, so closing comes last.
  if (const std::string fallo = tablas.cierra(); !fallo.empty() && r.mensaje.empty())
    r.mensaje = mensajeInterrumpida(r.unidades, rotulo, fichero, fallo);
  FINMENSESPERA();
  if (!r.mensaje.empty()) MUESTRAERROR(opciones.owner, r.mensaje);
  return r;
}

}  // namespace

ResultadoImportacion IMPORTARCLIPROVFENTORIX(const OpcionesImportacion& opciones, const std::string& tipoPedido) {
  // The VAT and operation types its lookups open go too.
  TablasDeImportacion tablas;
  // Let go before the message, which waits for the user.
  const auto rechazada = [&](const std::string& mensaje) {
    tablas.cierra();
    return rechaza(opciones, mensaje);
  };
  // Any value other than C is taken as suppliers.
  const std::string tipo = tipoPedido == "C" ? "C" : "P";
  const bool clientes = tipo == "C";
  const std::string fichero = ficheroOrigen(opciones.carpeta, "pscu2", opciones.empresa);
  if (!os::exists(fichero)) return rechazada("No existe el fichero de cuentas en FENTORIX :\r\n" + fichero);
  IVAPORDEFECTO(clientes ? "R" : "S");
  if (!GR_CONDATOS()) return rechazada("Es necesario crear el IVA por defecto de las facturas");
  // Copied out before the next lookup, which leaves its own answer in the same GRESULTADO.
  const double iva = GRESULTADO.at(3).toNumber();
  OPERACIONPORDEFECTO(clientes ? "E" : "R");
  if (!GR_CONDATOS()) return rechazada("Es necesario crear la operación por defecto de las facturas");
  const double operacion = GRESULTADO.at(3).toNumber();
  GR_LIMPIA();
  std::vector<std::string> prefijos;
  {
    std::shared_ptr<FOPERACIONES> ops = GSERVIDORES->N<FOPERACIONES>(kSlotOperaciones);
    ops->SETORDER("TEXTO");
    for (ops->GOTOP(); !ops->EOF_(); ops->SKIP())
      if (ops->TIPO() == tipo) prefijos.push_back(Left(ops->CUENTA(), 3));
  }
  if (prefijos.empty()) return rechazada("Hay que definir primero las operaciones");
  std::unique_ptr<FicheroOrigen> origen;
  try {
    origen = std::make_unique<FicheroOrigen>(fichero, camposClientesProveedores());
  } catch (const Error& e) {
    return rechazada(INFORMAERROR(e));
  }
  // The kind fixes the table type and its slot; the unique_ptr here keeps the source file open
  // until importa returns.
  if (clientes)
    return importa<FCLIENTES>(opciones, tablas, kSlotClientes, "clientes", fichero, operacion, iva, prefijos,
                              *origen);
  return importa<FPROVEEDORES>(opciones, tablas, kSlotProveedores, "proveedores", fichero, operacion, iva, prefijos,
                               *origen);
}
