#pragma once
// VEINFOADICIONAL: the page on which the additional information of one
// document is seen and edited, placed inside the window that shows the
// document: a grid of the 26 letters with their label ("Etiqueta") and the
// document's text ("Información"), and "Editar etiquetas", which unlocks
// the labels. Edits stay in the page's table until the owner calls GRABA,
// which writes them as one unit (admin/InfoAdicional.h). GUI thread only.

#include <QWidget>
#include <memory>

#include "admin/InfoAdicional.h"
#include "core/JTabla.h"
#include "grid/PropietarioGrid.h"
#include "platform/gui/DialogResource.h"

class JGRIDE;
class QCheckBox;

gui::DialogResource vEInfoAdicional();

class VEINFOADICIONAL : public QWidget, public PROPIETARIOGRID {
  Q_OBJECT
 public:
  explicit VEINFOADICIONAL(QWidget* parent);
  ~VEINFOADICIONAL() override;

  void SETUP(const std::string& cTipo, double nNumero);
  void ACTIVAGRID();
  // Ends an open cell edit keeping its text, then writes.
  void GRABA(double nNumero);

  JGRIDE* ODCDLV() const { return grid_; }
  QCheckBox* ODCEDITARETIQUETAS() const { return editarEtiquetas_; }
  JTABLA* OTABLA() const { return tabla_.get(); }
  CLINFOADICIONAL* OINFO() const { return info_.get(); }

  // PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
  std::optional<bool> GRIDSIEDITAMOS(const std::string& grid, long recno, const std::string& campo) override;

 private:
  gui::BuiltDialog controles_;
  JGRIDE* grid_;
  QCheckBox* editarEtiquetas_;
  std::unique_ptr<JTABLA> tabla_;
  std::unique_ptr<CLINFOADICIONAL> info_;
  COLUMNASDLV definiciones_;
};
