#pragma once
// VJIMPQUEIMPRIMIR: the column chooser "Indica que columnas imprimir",
// modal. The lists, their moves and the column changes are
// LOGICAQUEIMPRIMIR (printing/LogicaQueImprimir.h); this window builds the
// controls, wires the buttons and the two list views, and asks for a
// heading, a width or an alignment. Create it with the engine's owner,
// SETUP, SHOW; GRESPUESTA then holds {} (cancelled), {1, printed,
// available}, {2} ("Por defecto") or {3} ("Reinicializar").
// GUI thread only; the caller owns the dialog, the engine's lists outlive it.

#include <QPushButton>
#include <cstdint>

#include "controls/windows/JListView.h"
#include "core/windows/LanzaMenu.h"
#include "platform/gui/DataDialog.h"
#include "printing/LogicaQueImprimir.h"

gui::DialogResource vJImpQueImprimir();

class VJIMPQUEIMPRIMIR : public gui::DATADIALOG, public PropietarioLista, public PropietarioMenu {
  Q_OBJECT
 public:
  explicit VJIMPQUEIMPRIMIR(ui::Window* owner);

  void SETUP(std::vector<COLUMNAINFORME>& columnas, const std::vector<int>& impresas,
             const std::vector<int>& disponibles, const std::string& ficheroUsuario, std::vector<Array>& filas);
  // Both lists filled again; `seleccionada` (from 1) selected in the printed list.
  void ACTUALIZARLV(int seleccionada = 0);

  void ARRIBA();
  void ABAJO();
  void MENOSTODOS();
  void MENOS();
  void MAS();
  void MASTODOS();
  void SEGUIR();
  void SUMA();
  void CABECERA();
  void GRABAR();
  void ALINEACION();
  void PORDEFECTO();
  void RELEER();
  void CANCELAR();
  void ANCHO();

  void MENUCOMMAND(int comando) override;
  void MENUCOMMAND(std::uint16_t comando) override { MENUCOMMAND(static_cast<int>(comando)); }
  // The keypad's "+" and "-" in either list.
  bool MAS(const std::string& lista) override;
  bool MENOS(const std::string& lista) override;

  JLISTVIEW* LVDISPONIBLES() const { return disponibles_; }
  JLISTVIEW* LVIMPRIMIR() const { return imprimir_; }
  QPushButton* boton(const std::string& nombre) const;
  const LOGICAQUEIMPRIMIR& logica() const { return logica_; }

 protected:
  void helpKey() override { MENUCOMMAND(7200); }

 private:
  int seleccionada() const { return imprimir_->UNSELECCIONADO(); }
  // The column of the selected printed row changed: the rows again, the row kept.
  void cambiada(int s);

  LOGICAQUEIMPRIMIR logica_;
  JLISTVIEW* disponibles_;
  JLISTVIEW* imprimir_;
};
