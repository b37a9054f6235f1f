/*
 * Decides whether a typed password is accepted, at entry and when it is changed. Each class needs
 * SETUP1 first with the password in force, and both compare through coincide; the entry check also
 * counts failures across calls.
 */
#include "admin/Password.h"

#include "core/Mensajes.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

std::string MAYUSCULASPASS(const std::string& texto) { return Upper(texto, CodePage::Windows1252); }

namespace {
bool coincide(const std::string& tecleada, const std::string& esperada) {
  return MAYUSCULASPASS(RTrim(tecleada)) == MAYUSCULASPASS(esperada);
}
}  // namespace

void LOGICAPASSWORD::SETUP1(const std::string& esperada) {
  esperada_ = esperada;
  fallos_ = 0;
}

LOGICAPASSWORD::Resultado LOGICAPASSWORD::CONTROLERRORES(ui::Window* owner, const std::string& tecleada,
                                                         ui::Control* edit) {
  if (coincide(tecleada, esperada_)) return Resultado::ACEPTA;
  // Read before the count goes up: with fallos_ at 0, 1 or 2 the answer is FALLA, and at 3 this is
  // the fourth failure, TERMINA. Only SETUP1 resets the count.
  const bool ultimo = fallos_ >= 3;
  MUESTRAERRORF(owner, "Contraseña errónea", ultimo ? nullptr : edit);
  ++fallos_;
  return fallos_ > 3 ? Resultado::TERMINA : Resultado::FALLA;
}

bool LOGICACAMBIAPASSWORD::CONTROLERRORES(ui::Window* owner, const std::string& antigua, const std::string& nueva,
                                          const std::string& repite, ui::Control* editAntigua,
                                          ui::Control* editNueva) {
  if (!coincide(antigua, actual_)) {
    MUESTRAERRORF(owner, "La contraseña antigua no es correcta", editAntigua);
    return false;
  }
  // Unlike coincide this keeps case, so "abc" and "ABC" do not match.
  if (RTrim(nueva) != RTrim(repite)) {
    MUESTRAERRORF(owner, "No coinciden las nuevas contraseñas", editNueva);
    return false;
  }
  // Blanks alone count as no password, and the user's answer decides the result.
  if (AllTrim(nueva).empty())
    return PREGUNTA(owner, "No se ha introducido una nueva contraseña.\r\n¿ Quiere que la entrada sea sin contraseña ?");
  return true;
}

std::string LOGICACAMBIAPASSWORD::NUEVA(const std::string& nueva) { return RTrim(nueva); }
