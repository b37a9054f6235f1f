#pragma once
// VIMPORTA, "Importación de datos de otras empresas": the source buttons,
// the source's rows of one kind with check boxes, "Marcar todo" and
// "Desmarcar"; accepting (the data dialog's accept command) copies the
// ticked rows into the open company. The logic is
// admin/ImportaConfiguracion.h. GUI thread only.

#include <QLabel>
#include <QPushButton>
#include <functional>
#include <optional>

#include "admin/EligeEmpresa.h"
#include "admin/ImportaConfiguracion.h"
#include "controls/windows/JListView.h"
#include "controls/windows/Jddw.h"

gui::DialogResource vImporta();

class VIMPORTA : public JDDW, public PropietarioLista {
  Q_OBJECT
 public:
  VIMPORTA(QWidget* parent, ui::Window* owner = nullptr);

  // Error for a kind it does not serve (LogicaImporta::SETUP2).
  VIMPORTA& SETUP2(const std::string& titulo, int slot, const std::string& tipo);
  void EMPRESA();
  void BASE();
  void MODBASE() { BASE(); }
  void MODELOS();
  void MODCOMUN();
  void TODO();
  void NADA();
  void ESCRIBELV();
  void GRABADATOS_() override;

  // The company chooser it uses; ELIGEEMPRESA with ALTLISTA unless a test
  // puts another.
  using Elector = std::function<std::optional<EmpresaElegida>(ui::Window*)>;
  void ponElector(Elector e) { elector_ = std::move(e); }

  JLISTVIEW* lista() const { return lista_; }
  QLabel* textoOrigen() const;
  QPushButton* boton(const std::string& nombre) const;
  const LogicaImporta& logica() const { return logica_; }

 private:
  void ponOrigen(int origen, const std::string& texto);

  LogicaImporta logica_;
  JLISTVIEW* lista_;
  Elector elector_;
};

// The dialog as an owner runs it; the number of records copied.
int IMPORTACONFIGURACION(ui::Window* owner, const std::string& titulo, int slot, const std::string& tipo);
