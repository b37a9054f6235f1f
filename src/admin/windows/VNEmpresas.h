#pragma once
// VNEMPRESAS, "Nueva empresa": the number and list name of a new company
// (or of a copy). Its logic is admin/VNEmpresasLogica.h; the window shows
// the status of the number whenever an edit gains or loses the focus once
// the dialog is active, walks its edits with Enter (the name edit first,
// as the resource creates it) and accepts on the number, the last edit.
// GUI thread only.

#include <QLabel>
#include <string>

#include "admin/VNEmpresasLogica.h"
#include "controls/windows/Jddw.h"
#include "controls/windows/KestralSle.h"

gui::DialogResource vNEmpresas();

class VNEMPRESAS : public JDDWUMSLE {
  Q_OBJECT
 public:
  VNEMPRESAS(QWidget* parent, ui::Window* owner = nullptr);

  VNEMPRESAS& SETUP2(FEMPRESAS& lista, const std::string& nombrePropuesto);
  VNEMPRESAS& PONTEXTONUMERO();
  std::optional<bool> CONTROLERRORES() override;
  void GRABADATOS_() override;
  bool ESCAPE() override;

  UMSLE* edicionNumero() const { return numero_; }
  UMSLE* edicionNombre() const { return nombre_; }
  QLabel* textoNumero() const;
  const LogicaVNEmpresas& logica() const { return logica_; }

 protected:
  bool eventFilter(QObject* objeto, QEvent* evento) override;

 private:
  LogicaVNEmpresas logica_;
  UMSLE* numero_;
  UMSLE* nombre_;
};

// The dialog as the company manager runs it (data dialog 101, help topic
// "EmpresaNueva"): {number, name} when accepted, {} otherwise.
Array PIDENUEVAEMPRESA(ui::Window* owner, FEMPRESAS& lista, const std::string& nombrePropuesto);
