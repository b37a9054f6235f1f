#pragma once
// DECLTERCEROS: binds a dialog's combo box to a declaration-class field
// (DECLTERC): fills it with the named classes {text, letter}, shows a
// stored letter and reads the chosen one back, falling back to the default
// class. The rules are ledger/DeclaracionTerceros.h. The texts are those of
// GPARGEN when INIT runs. GUI thread only; the box outlives the object.

#include <QComboBox>
#include <optional>

#include "ledger/DeclaracionTerceros.h"

class DECLTERCEROS {
 public:
  // REQUIRES: combo is not null.
  DECLTERCEROS(int claseDefecto, QComboBox* combo) { INIT(claseDefecto, combo); }
  void INIT(int claseDefecto, QComboBox* combo);

  DECLTERCEROS& CBPONVALOR(const std::string& letra);
  void CBPONDEFECTO();
  std::string CBLEEVALOR() const;
  std::string CDEFECTO() const { return clases_ ? clases_->CDEFECTO() : std::string(); }
  QComboBox* OCOMBO() const { return combo_; }

 private:
  // A value no item carries leaves no item chosen.
  void ponValor(const std::string& letra);
  std::optional<ClasesDeclaracion> clases_;
  QComboBox* combo_ = nullptr;
};
