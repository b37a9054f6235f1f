#pragma once
// The pages General, Facturas, Moneda, Advertencias and Copias Seguridad of
// the general-parameters dialog: each built from its control table, shows
// the values of its form (MUESTRA) and hands back what the user changed
// (TOMA). The General page also shows its declaration table in a grid and
// answers the grid's callbacks. The forms belong to the dialog and outlive
// the pages. GUI thread only.

#include <QComboBox>
#include <QLineEdit>

#include "admin/ParGenDialogo.h"
#include "admin/windows/PaginaParGen.h"
#include "controls/windows/KestralSle.h"
#include "grid/PropietarioGrid.h"
#include "grid/windows/JGride.h"

gui::DialogResource vParGenBase();
gui::DialogResource vParGenFacturas();
gui::DialogResource vParGenMoneda();
gui::DialogResource vParGenAdvierte();
gui::DialogResource vParGenCS();

class VPARGENBASE : public PAGINAPARGEN, public PROPIETARIOGRID {
  Q_OBJECT
 public:
  VPARGENBASE(QWidget* parent, FORMPARGENBASE& formulario);
  // The check boxes; the grid over the form's table once LEER made it.
  void MUESTRA();
  void TOMA();
  void DEFECTO();
  JGRIDE* ODCDLV() const { return grid_; }

  // PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return {}; }
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return {}; }
  std::optional<bool> GRIDSIEDITAMOS(const std::string& grid, long recno, const std::string& campo) override;

 private:
  FORMPARGENBASE& f_;
  JGRIDE* grid_;
  COLUMNASDLV columnas_;
};

class VPARGENFACTURAS : public PAGINAPARGEN, public PropietarioEdicion {
  Q_OBJECT
 public:
  VPARGENFACTURAS(QWidget* parent, FORMPARGENFACTURAS& formulario);
  void MUESTRA();
  void TOMA();
  void DEFECTO();
  KESTRALSLE* ODCIVA(int trimestre) const { return iva_[static_cast<std::size_t>(trimestre - 1)]; }

 private:
  FORMPARGENFACTURAS& f_;
  QComboBox* emiAjuste_;
  QComboBox* recAjuste_;
  QComboBox* recAjusteIrpf_;
  std::array<KESTRALSLE*, 4> iva_{};
};

class VPARGENMONEDA : public PAGINAPARGEN {
  Q_OBJECT
 public:
  VPARGENMONEDA(QWidget* parent, FORMPARGENMONEDA& formulario);
  void MUESTRA();
  void TOMA();
  QLineEdit* edicion(FALLOPARGEN::Campo campo) const;

 private:
  FORMPARGENMONEDA& f_;
  QComboBox* separador_;
};

class VPARGENADVIERTE : public PAGINAPARGEN {
  Q_OBJECT
 public:
  VPARGENADVIERTE(QWidget* parent, FORMPARGENADVIERTE& formulario);
  void MUESTRA();
  void TOMA();
  void DEFECTO();

 private:
  FORMPARGENADVIERTE& f_;
};

class VPARGENCS : public PAGINAPARGEN, public PropietarioEdicion {
  Q_OBJECT
 public:
  VPARGENCS(QWidget* parent, FORMPARGENCS& formulario);
  void MUESTRA();
  void TOMA();

 private:
  FORMPARGENCS& f_;
  std::array<KESTRALSLE*, 5> copias_{};
};

// A drop-down list of {caption, value} items (no typing).
void llenaLista(QComboBox* lista, const ListaValores& items);
// Chooses the item of that value; none when no item has it.
void eligeValor(QComboBox* lista, const std::string& valor);
std::string valorElegido(const QComboBox* lista);
