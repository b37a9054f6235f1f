#pragma once
// The date dialogs: VDESDEHASTA, the date-range question that
// LEEDESDEHASTA asks (a JDDWUMSLE: Enter walks from the from-date to the
// to-date edit and accepts there), and VLEEFECHA, one date with an
// "Aceptar" button. The checks and defaults are controls/DesdeHasta.h.
// GUI thread only.

#include "controls/windows/Jddw.h"
#include "controls/windows/KestralSle.h"

gui::DialogResource vDesdeHasta();
gui::DialogResource vLeeFecha();

class VDESDEHASTA : public JDDWUMSLE {
  Q_OBJECT
 public:
  VDESDEHASTA(QWidget* parent, ui::Window* owner = nullptr);

  Date DESDE() const;
  void DESDE(Date d);
  Date HASTA() const;
  void HASTA(Date d);
  UMSLE* edicionDesde() const { return desde_; }
  UMSLE* edicionHasta() const { return hasta_; }

  std::optional<bool> CONTROLERRORES() override;
  void GRABADATOS_() override;
  bool AYUDAFECHA() override;
  bool ESCAPE() override;

 private:
  UMSLE* desde_;
  UMSLE* hasta_;
};

// {from, to} when the user accepted a valid range, else {}; GRESULTADO is
// {0} afterwards. Empty dates start as the fiscal year's first day and today.
Array LEEDESDEHASTA(ui::Window* owner, Date desde, Date hasta);

class VLEEFECHA : public gui::DATADIALOG, public PropietarioEdicion {
  Q_OBJECT
 public:
  VLEEFECHA(QWidget* parent, ui::Window* owner = nullptr);
  void SETUP(Date fecha);
  // Ends the dialog with the date typed; refuses an empty or impossible one.
  void ACEPTAR();
  // The accepted date; empty when the dialog ended otherwise.
  Date FECHA() const { return aceptada_; }
  KESTRALSLE* edicion() const { return fecha_; }
  bool ESCAPE() override;
  ui::Window* ventana() override { return this; }

 private:
  KESTRALSLE* fecha_;
  Date aceptada_;
};
