#pragma once
// The month calendar's model: the current date and how keys, characters,
// the month popup and the year editor move it, and the geometry of the
// control (header band, a grid of 7 columns by 7 rows: the weekday names and
// six weeks). Qt-free; the widget (controls/windows/PeCalendar.h) paints
// this state and repaints what each move answers it must.
// Pixels are client coordinates with the origin at the top left, y down.
// The geometry is fixed when the model is made; it does not follow resizes.

#include <string>

#include "platform/runtime/Date.h"

// Monday = 1 ... Sunday = 7; 0 for the empty date.
int MIDOW(Date d);
// MIDOW of the first day of the date's month.
int FIRSTDAYOFWEEK(Date d);
bool ISLEAPYEAR(int year);
// The month 1 to 12 of a month-popup command (3001 to 3012); 0 otherwise.
int GETMONTH(int comando);
inline constexpr int kPrimerComandoMes = 3001;

// Edges included: left <= x <= right and top <= y <= bottom.
struct RectCalendario {
  int left = 0, top = 0, right = 0, bottom = 0;
  bool operator==(const RectCalendario&) const = default;
};
bool POINTINSIDE(const RectCalendario& r, int x, int y);

// What a move leaves to repaint.
enum class Repinta { Nada, DosCeldas, Todo };

// The keys the control handles; every other key does nothing.
enum class TeclaCalendario { Derecha, Izquierda, Arriba, Abajo, RePag, AvPag, Inicio, Fin };

// Where a click in the header fell.
enum class ZonaCabecera { Nada, FlechaIzquierda, FlechaDerecha, Mes, Anio };

inline constexpr int kAnioMinimo = 1752;
inline constexpr int kAnioMaximo = 2999;

class MODELOCALENDARIO {
 public:
  // The control's size in pixels; the current date starts as today.
  MODELOCALENDARIO(int ancho, int alto);

  // ---- geometry
  int anchoControl() const { return ancho_; }
  int altoControl() const { return alto_; }
  int altoCabecera() const { return kAltoCabecera; }
  int anchoRejilla() const { return anchoRejilla_; }
  int altoRejilla() const { return altoRejilla_; }
  int anchoCelda() const { return anchoRejilla_ / 7; }
  int altoFila() const { return altoRejilla_ / 7; }
  RectCalendario rejilla() const;
  // Week row (1 to 6) and column (1 = Monday ... 7) of a day of the shown month.
  int filaDe(Date d) const;
  // The cell of a day of the shown month, right and bottom exclusive.
  RectCalendario celdaDe(Date d) const;
  // The day under a point of the grid; empty on the weekday names, outside
  // the grid columns, and on the blank cells before the first or after the
  // last day.
  Date diaEn(int x, int y) const;

  // The header boxes, as the last full paint drew them.
  void ponCajas(const RectCalendario& mes, const RectCalendario& anio);
  const RectCalendario& cajaMes() const { return cajaMes_; }
  const RectCalendario& cajaAnio() const { return cajaAnio_; }
  ZonaCabecera zona(int x, int y) const;

  // ---- the current date
  Date CURRENTDATE() const { return actual_; }
  // An empty date becomes today.
  Repinta CURRENTDATE(Date d);
  Repinta MOVEDAYS(int n);
  Repinta MOVEMONTHS(int n);
  Repinta MOVEYEARS(int n);
  Repinta tecla(TeclaCalendario t);
  // The characters "-", "D", "+", "d", "M", "m", "A", "a", "*"; any other
  // is swallowed and does nothing.
  Repinta caracter(char32_t c);
  // A choice of the month popup.
  Repinta comando(int id);
  // The year editor's text when the calendar gets the focus back; text that
  // is not a year from 1752 to 2999 is ignored.
  Repinta aplicaAnio(const std::string& texto);
  // A single click at a point: the header zones or a day of the month.
  // Answers the zone so the widget opens the month popup or the year editor.
  ZonaCabecera pulsa(int x, int y, Repinta& repinta);

 private:
  static constexpr int kAltoCabecera = 25;
  Repinta ponTodo(Date d);

  int ancho_, alto_;
  int anchoRejilla_, altoRejilla_;
  Date actual_;
  RectCalendario cajaMes_, cajaAnio_;
};
