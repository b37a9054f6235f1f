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

// The movement's label; the bank table stands on its bank or at the end.
std::string etiquetaMovimiento(FBANCOS& bancos, bool hayBanco, FMOVBANCOS& mov) {
  return (hayBanco ? AllTrim(bancos.NOMBRE()) : std::string()) + " -> el mov. Tesorería " + AllTrim(mov.TEXTO()) +
         " de " + DToC(mov.FECHA());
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
  double anterior = 0;
  std::string etiquetaAnterior = kAnteriorCero;
  std::int32_t i = 0;
  while (!mov->EOF_()) {
    avance.registro(++i);
    const double banco = mov->BANCO();
    const bool hayBanco = bancos->SEEK(Value(banco));
    if (!hayBanco) INTERNOSERROR("Registro : " + digitos(mov->RECNO()), "no existe el banco " + digitos(banco));
    const std::string etiqueta = etiquetaMovimiento(*bancos, hayBanco, *mov);
    const double numero = mov->NUMERO();
    if (numero == anterior) ERROR(etiqueta, "está repetido con " + etiquetaAnterior, "intentar borrar uno de las dos");
    if (mov->FECHA().isEmpty()) ERROR(etiqueta, "no tiene fecha", "modificarlo");
    if (RTrim(mov->TEXTO()).empty()) ERROR(etiqueta, "no tiene descripción", "modificarlo");
    double saldo = mov->TOTAL();
    if (pagos->SEEK(Value(numero)))
      for (; !pagos->EOF_() && pagos->NUMERO() == numero; pagos->SKIP(1)) saldo -= pagos->IMPORTE();
    if (NOCERO3(saldo)) ERROR(etiqueta, "no está cuadrado", "modificarlo");
    anterior = numero;
    etiquetaAnterior = etiqueta;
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
    const bool hayBanco = bancos->SEEK(Value(mov->BANCO()));
    const std::string etiqueta = etiquetaMovimiento(*bancos, hayBanco, *mov);
    const double vto = pagos->VTO();
    if (vto < 0) {
      const std::string codigo = digitos(-vto);
      OCUENTAS->SEEK(Value(codigo));
      if (OCUENTAS->EOF_())
        ERROR(etiqueta + " directo a subcuenta " + codigo, "no existe la cuenta", "modificar movimiento o crear la cuenta");
    } else if (vto > 0 && !vtos->SEEK(Value(vto))) {
      ERROR(etiqueta, "no existe un vencimiento", "modificar el movimiento");
    }
  }
  INTERNOSFINAL();
  bancos->CLOSE();
  mov->CLOSE();
  vtos->CLOSE();
  pagos->CLOSE();
}
