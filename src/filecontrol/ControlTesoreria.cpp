// The checks of treasury movements against their banks and the sum of their
// payment lines, and of the payment lines against their movement, the due
// dates and the accounts they pay directly. Movements without a bank and
// lines without a movement are internal errors.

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

namespace {

constexpr int kMovBancos = 9;
constexpr int kPagos = 11;

// A movement's label from its bank (empty name when missing), text and
// date. Moves the banks table.
std::string etiquetaMovimiento(FBANCOS& bancos, double banco, const std::string& texto, Date fecha) {
  const std::string nombre = bancos.SEEK(Value(banco)) ? AllTrim(bancos.NOMBRE()) : std::string();
  return nombre + " -> el mov. Tesorería " + AllTrim(texto) + " de " + DToC(fecha);
}

}  // namespace

void CONTROLFICHEROS::MOVBANCOS() {
  MENSESPERATEXTO("Comprobando el fichero de mov. de Tesorería");
  CTITULO = "Mov. de Tesorería";
  auto pagos = GSERVIDORES->N<FPAGOS>(kPagos, Value(1));
  auto bancos = GSERVIDORES->N<FBANCOS>(kBancos, Value(1));
  auto mov = GSERVIDORES->N<FMOVBANCOS>(kMovBancos, Value(1));
  mov->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(mov->RECCOUNT()));
  INTERNOSINICIO(mov);
  // Labels are made only for an entry; the previous one is kept as its parts.
  double anterior = 0;
  bool hayAnterior = false;
  double bancoAnterior = 0;
  std::string textoAnterior;
  Date fechaAnterior;
  std::int32_t i = 0;
  while (!mov->EOF_()) {
    avance.registro(++i);
    const double banco = mov->BANCO();
    if (!bancos->SEEK(Value(banco)))
      INTERNOSERROR("Registro : " + digitos(mov->RECNO()), "no existe el banco " + digitos(banco));
    const std::string texto = mov->TEXTO();
    const Date fecha = mov->FECHA();
    std::string hecha;
    const auto etiqueta = [&]() -> const std::string& {
      if (hecha.empty()) hecha = etiquetaMovimiento(*bancos, banco, texto, fecha);
      return hecha;
    };
    const double numero = mov->NUMERO();
    if (numero == anterior)
      ERROR(
          etiqueta(),
          "está repetido con " + (hayAnterior ? etiquetaMovimiento(*bancos, bancoAnterior, textoAnterior, fechaAnterior)
                                              : std::string(kAnteriorCero)),
          "intentar borrar uno de las dos");
    if (fecha.isEmpty()) ERROR(etiqueta(), "no tiene fecha", "modificarlo");
    if (RTrim(texto).empty()) ERROR(etiqueta(), "no tiene descripción", "modificarlo");
    double saldo = mov->TOTAL();
    if (pagos->SEEK(Value(numero)))
      for (; !pagos->EOF_() && pagos->NUMERO() == numero; pagos->SKIP(1)) saldo -= pagos->IMPORTE();
    if (NOCERO3(saldo)) ERROR(etiqueta(), "no está cuadrado", "modificarlo");
    anterior = numero;
    hayAnterior = true;
    bancoAnterior = banco;
    textoAnterior = texto;
    fechaAnterior = fecha;
    mov->SKIP(1);
  }
  INTERNOSFINAL();
  mov->CLOSE();
  pagos->CLOSE();
}

void CONTROLFICHEROS::PAGOS() {
  MENSESPERATEXTO("Comprobando el fichero de pagos de mov. de Tesorería");
  CTITULO = "Pagos de mov. de Tesorería";
  auto bancos = GSERVIDORES->N<FBANCOS>(kBancos, Value(1));
  auto mov = GSERVIDORES->N<FMOVBANCOS>(kMovBancos, Value(1));
  auto vtos = GSERVIDORES->N<FVENCIMIENTOS>(kVencimientos, Value(1));
  auto pagos = GSERVIDORES->N<FPAGOS>(kPagos);
  pagos->GOTOP();
  AvanceControl avance(static_cast<std::int32_t>(pagos->RECCOUNT()));
  INTERNOSINICIO(pagos);
  std::int32_t i = 0;
  for (; !pagos->EOF_(); pagos->SKIP(1)) {
    avance.registro(++i);
    if (!mov->SEEK(Value(pagos->NUMERO()))) {
      INTERNOSERROR("Registro : " + digitos(pagos->RECNO()), "no existe el mov. tesorería" + digitos(pagos->BANCO()));
      continue;
    }
    // The movement's bank is looked up as the label's; the label is made
    // only for an entry.
    bancos->SEEK(Value(mov->BANCO()));
    const auto etiqueta = [&] { return etiquetaMovimiento(*bancos, mov->BANCO(), mov->TEXTO(), mov->FECHA()); };
    const double vto = pagos->VTO();
    if (vto < 0) {
      const std::string codigo = digitos(-vto);
      OCUENTAS->SEEK(Value(codigo));
      if (OCUENTAS->EOF_())
        ERROR(etiqueta() + " directo a subcuenta " + codigo, "no existe la cuenta",
              "modificar movimiento o crear la cuenta");
    } else if (vto > 0 && !vtos->SEEK(Value(vto))) {
      ERROR(etiqueta(), "no existe un vencimiento", "modificar el movimiento");
    }
  }
  INTERNOSFINAL();
  bancos->CLOSE();
  mov->CLOSE();
  vtos->CLOSE();
  pagos->CLOSE();
}
