#pragma once
// The checks of the entry-password dialog (VPASSWORD) and of the password
// change (VCAMBIAPASSWORD), without their windows. The password edits turn
// letters to upper case as they are typed, so the expected password is
// compared upper-cased by the same rule (Windows-1252 letters): a stored
// password with lower-case letters can still be matched. Trailing blanks of
// what was typed are ignored, leading ones kept. A password never reaches a
// message, a log or the screen.

#include <cstdint>
#include <optional>
#include <string>

#include "platform/ui/Window.h"

// What the edits do to each typed letter.
std::string MAYUSCULASPASS(const std::string& texto);

class LOGICAPASSWORD {
 public:
  enum class Resultado {
    ACEPTA,   // the right password
    FALLA,    // wrong; the dialog stays open
    TERMINA,  // wrong for the fourth time: the application ends
  };

  // Count to 0, expected password kept.
  void SETUP1(const std::string& esperada);
  // The check of one acceptance. A wrong password shows "Contraseña
  // errónea" over owner and then puts the focus in edit with its text
  // selected, except the fourth time, which leaves the focus alone.
  Resultado CONTROLERRORES(ui::Window* owner, const std::string& tecleada, ui::Control* edit = nullptr);
  std::uint16_t NFALLOS() const { return fallos_; }

 private:
  std::string esperada_;
  std::uint16_t fallos_ = 0;
};

class LOGICACAMBIAPASSWORD {
 public:
  void SETUP1(const std::string& actual) { actual_ = actual; }
  // True when the change is accepted. Otherwise the first failure is shown
  // over owner with the focus in its edit (the current password, or the
  // new one), or the user refused to enter without a password.
  bool CONTROLERRORES(ui::Window* owner, const std::string& antigua, const std::string& nueva,
                      const std::string& repite, ui::Control* editAntigua = nullptr,
                      ui::Control* editNueva = nullptr);
  // The answer of an accepted change: the new password without trailing blanks.
  static std::string NUEVA(const std::string& nueva);

 private:
  std::string actual_;
};
