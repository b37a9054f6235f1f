#pragma once
// VCIGENERAL: the "Datos" page of the print control dialog: titles, printer
// and orientation, date, page numbering and page list. The page holds the
// values; the dialog's logic reads and sets them as ControlesDatos
// (printing/DatosImpresion.h). Checking "Con fecha" or "Con número de
// página" shows the edits that go with it; hiding changes no value.
// The printer (not owned) must outlive the page. GUI thread only.

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QWidget>

#include "controls/windows/KestralSle.h"
#include "platform/gui/DialogResource.h"
#include "printing/DatosImpresion.h"
#include "printing/windows/ImpresoraDialogo.h"

gui::DialogResource vCIGeneral();

class VCIGENERAL : public QWidget {
  Q_OBJECT
 public:
  VCIGENERAL(QWidget* parent, ImpresoraDialogo& impresora);

  const gui::BuiltDialog& controles() const { return built_; }
  ControlesDatos valores() const;
  // Every value but the orientation, which is the printer's (PONORIENTACION).
  void ponValores(const ControlesDatos& c);

  void IMPRESORA();
  void PONNOMBREIMPRESORA();
  void PONORIENTACION();
  // The check boxes' own handling: the edits of a box shown or hidden.
  void BUTTONCLICK(QWidget* control);

  QLineEdit* TITULOGENERAL() const { return tituloGeneral_; }
  QLineEdit* TITULOTRABAJO() const { return tituloTrabajo_; }
  QCheckBox* CBFECHA() const { return cbFecha_; }
  KESTRALSLE* FECHA() const { return fecha_; }
  QCheckBox* CBPAGINA() const { return cbPagina_; }
  QLineEdit* PAGINA() const { return pagina_; }
  QCheckBox* CBTOTALPAGINAS() const { return cbTotalPaginas_; }
  QLineEdit* QUEPAGINAS() const { return quePaginas_; }
  QLabel* NOMBREIMPRESORA() const { return nombreImpresora_; }
  QRadioButton* ORINORMAL() const { return oriNormal_; }
  QRadioButton* ORIAPAISADO() const { return oriApaisado_; }

 private:
  ImpresoraDialogo& impresora_;
  gui::BuiltDialog built_;
  QLineEdit *tituloGeneral_, *tituloTrabajo_, *pagina_, *quePaginas_;
  QCheckBox *cbFecha_, *cbPagina_, *cbTotalPaginas_;
  KESTRALSLE* fecha_;
  QLabel* nombreImpresora_;
  QRadioButton *oriNormal_, *oriApaisado_;
};
