#pragma once
// The entry password and its change: SLEMIRAENTERPASS, the password edit
// (mask characters on screen, letters turned to upper case as typed;
// Enter, Tab and Shift+Tab report PULSADOENTER to its owner, Esc
// PULSADOESCAPE), VPASSWORD ("Entrada en la aplicación", which ends at the
// fourth wrong password) and VCAMBIAPASSWORD ("Cambio de contraseña"). The
// checks are LOGICAPASSWORD and LOGICACAMBIAPASSWORD (admin/Password.h).
// No typed text ever leaves the edits but for the checks and the answer.
// GUI thread only; the caller owns the dialogs.

#include <QLineEdit>
#include <string>

#include "admin/Password.h"
#include "controls/windows/Jddw.h"

class SLEMIRAENTERPASS;

// What a password edit calls on its owner.
class PropietarioPass {
 public:
  virtual ~PropietarioPass() = default;
  virtual void PULSADOENTER(SLEMIRAENTERPASS* edit) = 0;
  virtual void PULSADOESCAPE() = 0;
};

class SLEMIRAENTERPASS : public QLineEdit {
  Q_OBJECT
 public:
  SLEMIRAENTERPASS(QWidget* parent, PropietarioPass* owner);

 protected:
  bool event(QEvent* ev) override;

 private:
  PropietarioPass* owner_;
};

// The walk shared by both dialogs: Enter or Tab moves to the next password
// edit and accepts in the last one; Esc cancels.
class DIALOGOPASS : public JDDWUMSLE, public PropietarioPass {
  Q_OBJECT
 public:
  using JDDWUMSLE::JDDWUMSLE;
  void PULSADOENTER(SLEMIRAENTERPASS* edit) override;
  void PULSADOESCAPE() override { JDDWUMSLE::PULSADOESCAPE(); }
  using JDDWUMSLE::PULSADOENTER;
};

gui::DialogResource vPassword();
gui::DialogResource vCambiaPassword();

class VPASSWORD : public DIALOGOPASS {
  Q_OBJECT
 public:
  // The dialog's result when the fourth wrong password ended it.
  static constexpr int kTerminada = 4;

  explicit VPASSWORD(QWidget* parent, ui::Window* owner = nullptr);
  // GRESPUESTA {0}, count 0, the expected password kept, set up as window 200.
  void SETUP1(const std::string& esperada);
  std::optional<bool> CONTROLERRORES() override;
  void GRABADATOS_() override;
  SLEMIRAENTERPASS* PASSWORD() const { return edit_; }
  bool TERMINADA() const { return terminada_; }

 private:
  LOGICAPASSWORD logica_;
  SLEMIRAENTERPASS* edit_;
  bool terminada_ = false;
};

class VCAMBIAPASSWORD : public DIALOGOPASS {
  Q_OBJECT
 public:
  explicit VCAMBIAPASSWORD(QWidget* parent, ui::Window* owner = nullptr);
  // GRESPUESTA {0}, the current password kept, set up as window 201, ANTIGUA emptied.
  void SETUP1(const std::string& actual);
  std::optional<bool> CONTROLERRORES() override;
  void GRABADATOS_() override;
  SLEMIRAENTERPASS* ANTIGUA() const { return antigua_; }
  SLEMIRAENTERPASS* NUEVA() const { return nueva_; }
  SLEMIRAENTERPASS* REPITE() const { return repite_; }

 private:
  LOGICACAMBIAPASSWORD logica_;
  SLEMIRAENTERPASS* antigua_;
  SLEMIRAENTERPASS* nueva_;
  SLEMIRAENTERPASS* repite_;
};

enum class EntradaPassword { ACEPTADA, CANCELADA, TERMINADA };

// VPASSWORD over owner with the expected password.
EntradaPassword PIDEPASSWORD(ui::Window* owner, const std::string& esperada);
// The entry to the administration: asks for GPARGEN's PASS when it is not
// empty; true when the user may go on (no password, or the right one).
bool ENTRADAADMINISTRACION(ui::Window* owner);
// VCAMBIAPASSWORD with GPARGEN's PASS; an accepted new password is stored
// in PASS and the general parameters saved. True when it was changed.
bool CAMBIAPASSWORD(ui::Window* owner);
