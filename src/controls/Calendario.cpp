/*
 * Keeps one current date and moves it within the month view, answering how much must be repainted.
 * Keys, characters, popup commands, the year text and clicks are turned into MOVEDAYS, MOVEMONTHS,
 * MOVEYEARS or CURRENTDATE. A move that stays in the month costs two cells, one that leaves it a
 * full repaint through ponTodo. The header boxes come from the painter through ponCajas and are
 * used by later clicks.
 */
#include "controls/Calendario.h"

#include <charconv>

#include "controls/Fechas.h"

// Date counts Sunday as 1, so Sunday becomes 7 and the other days drop by one: Monday 2 becomes 1.
int MIDOW(Date d) {
  const int dow = d.dow();
  if (dow == 0) return 0;
  return dow == 1 ? 7 : dow - 1;
}

int FIRSTDAYOFWEEK(Date d) { return MIDOW(PRIMERDIAMES(d)); }

bool ISLEAPYEAR(int year) { return Date::isLeapYear(year); }

int GETMONTH(int comando) {
  const int m = comando - 3000;
  return m >= 1 && m <= 12 ? m : 0;
}

bool POINTINSIDE(const RectCalendario& r, int x, int y) {
  return r.left <= x && x <= r.right && r.top <= y && y <= r.bottom;
}

MODELOCALENDARIO::MODELOCALENDARIO(int ancho, int alto)
    : ancho_(ancho), alto_(alto), actual_(Date::today()) {
  // The width is cut to a multiple of 7 so the columns are whole pixels: 200 becomes 196, with
  // cells of 28.
  anchoRejilla_ = ancho > 0 ? ancho - ancho % 7 : 0;
  const int resto = alto - kAltoCabecera;
  altoRejilla_ = resto > 0 ? resto - resto % 6 : 0;
}

RectCalendario MODELOCALENDARIO::rejilla() const {
  return {0, kAltoCabecera, anchoRejilla_, kAltoCabecera + altoRejilla_};
}

// In a month starting on Wednesday (3), day 5 gives 6 / 7 + 1 = row 1 and day 6, a Monday, gives 7
// / 7 + 1 = row 2.
int MODELOCALENDARIO::filaDe(Date d) const { return (FIRSTDAYOFWEEK(d) + d.day() - 2) / 7 + 1; }

RectCalendario MODELOCALENDARIO::celdaDe(Date d) const {
  const int left = (MIDOW(d) - 1) * anchoCelda();
  // Row 0 is the weekday names, so the week row multiplies the height without subtracting one.
  const int top = kAltoCabecera + filaDe(d) * altoFila();
  return {left, top, left + anchoCelda(), top + altoFila()};
}

Date MODELOCALENDARIO::diaEn(int x, int y) const {
  // Negative x is refused first because integer division rounds towards zero and would put it in
  // column 1.
  if (anchoCelda() <= 0 || altoFila() <= 0 || x < 0 || y < kAltoCabecera) return {};
  const int fila = (y - kAltoCabecera) / altoFila();
  const int columna = x / anchoCelda() + 1;
  if (fila < 1 || fila > 6 || columna < 1 || columna > 7) return {};
  const Date primero = PRIMERDIAMES(actual_);
  // The inverse of celdaDe: in a month starting on Wednesday, row 1 column 3 adds 0 days, and
  // column 1 adds -2, a blank cell that the next check rejects.
  const Date dia = primero + ((fila - 1) * 7 + (columna - FIRSTDAYOFWEEK(actual_)));
  if (dia < primero || dia > ULTIMODIAMES(actual_)) return {};
  return dia;
}

void MODELOCALENDARIO::ponCajas(const RectCalendario& mes, const RectCalendario& anio) {
  cajaMes_ = mes;
  cajaAnio_ = anio;
}

ZonaCabecera MODELOCALENDARIO::zona(int x, int y) const {
  if (y > kAltoCabecera) return ZonaCabecera::Nada;
  // The arrows are tested before the boxes, so they win where a box overlaps the outer 20 pixels.
  if (x < 20) return ZonaCabecera::FlechaIzquierda;
  if (x > anchoRejilla_ - 20) return ZonaCabecera::FlechaDerecha;
  if (POINTINSIDE(cajaMes_, x, y)) return ZonaCabecera::Mes;
  if (POINTINSIDE(cajaAnio_, x, y)) return ZonaCabecera::Anio;
  return ZonaCabecera::Nada;
}

Repinta MODELOCALENDARIO::ponTodo(Date d) {
  if (d.isEmpty()) return Repinta::Nada;  // outside the runtime's years
  actual_ = d;
  return Repinta::Todo;
}

Repinta MODELOCALENDARIO::CURRENTDATE(Date d) {
  if (d.isEmpty()) d = Date::today();
  if (d == actual_) return Repinta::Nada;
  if (d.year() == actual_.year() && d.month() == actual_.month()) {
    actual_ = d;
    return Repinta::DosCeldas;
  }
  return ponTodo(d);
}

Repinta MODELOCALENDARIO::MOVEDAYS(int n) {
  const Date nueva = actual_ + n;
  // Inside the month the year limits are not consulted; they matter when the move crosses into
  // another month.
  if (nueva >= PRIMERDIAMES(actual_) && nueva <= ULTIMODIAMES(actual_)) {
    if (nueva == actual_) return Repinta::Nada;
    actual_ = nueva;
    return Repinta::DosCeldas;
  }
  if (nueva.year() < kAnioMinimo || nueva.year() > kAnioMaximo) return Repinta::Nada;
  return ponTodo(nueva);
}

Repinta MODELOCALENDARIO::MOVEMONTHS(int n) {
  // Far outside the shown years no move comes back, and SUMAMESES would
  // answer today past the runtime's years.
  if (actual_.year() < kAnioMinimo - 1 || actual_.year() > kAnioMaximo + 1) return Repinta::Nada;
  const Date nueva = SUMAMESES(actual_, n);
  if (nueva.year() < kAnioMinimo || nueva.year() > kAnioMaximo) return Repinta::Nada;
  return ponTodo(nueva);
}

Repinta MODELOCALENDARIO::MOVEYEARS(int n) {
  const int anio = actual_.year() + n;
  if (anio < kAnioMinimo || anio > kAnioMaximo) return Repinta::Nada;
  return ponTodo(SUMAMESES(actual_, 12 * n));
}

Repinta MODELOCALENDARIO::tecla(TeclaCalendario t) {
  switch (t) {
    case TeclaCalendario::Derecha: return MOVEDAYS(1);
    case TeclaCalendario::Izquierda: return MOVEDAYS(-1);
    case TeclaCalendario::Arriba: return MOVEDAYS(-7);
    case TeclaCalendario::Abajo: return MOVEDAYS(7);
    case TeclaCalendario::RePag: return MOVEMONTHS(-1);
    case TeclaCalendario::AvPag: return MOVEMONTHS(1);
    // The distance to the month's edge goes through MOVEDAYS, so on the first day already it is 0
    // and nothing is repainted.
    case TeclaCalendario::Inicio: return MOVEDAYS(static_cast<int>(PRIMERDIAMES(actual_) - actual_));
    case TeclaCalendario::Fin: return MOVEDAYS(static_cast<int>(ULTIMODIAMES(actual_) - actual_));
  }
  return Repinta::Nada;
}

Repinta MODELOCALENDARIO::caracter(char32_t c) {
  switch (c) {
    case U'-':
    case U'D': return MOVEDAYS(-1);
    case U'+':
    case U'd': return MOVEDAYS(1);
    case U'M': return MOVEMONTHS(-1);
    case U'm': return MOVEMONTHS(1);
    case U'A': return MOVEYEARS(-1);
    case U'a': return MOVEYEARS(1);
    case U'*': return MOVEDAYS(static_cast<int>(Date::today() - actual_));
    default: return Repinta::Nada;
  }
}

Repinta MODELOCALENDARIO::comando(int id) {
  const int mes = GETMONTH(id);
  if (mes == 0 || mes == actual_.month()) return Repinta::Nada;
  // The year stays the same: from April, command 3009 moves 5 months forward, and command 3001
  // moves 3 back.
  return MOVEMONTHS(mes - actual_.month());
}

Repinta MODELOCALENDARIO::aplicaAnio(const std::string& texto) {
  std::size_t a = texto.find_first_not_of(' ');
  std::size_t b = texto.find_last_not_of(' ');
  if (a == std::string::npos) return Repinta::Nada;
  int anio = 0;
  const char* fin = texto.data() + b + 1;
  auto [p, ec] = std::from_chars(texto.data() + a, fin, anio);
  // The whole trimmed text must be digits of a year in range: " 1999 " passes, while "1999x" and
  // "19 99" leave p short of fin and are ignored.
  if (ec != std::errc{} || p != fin || anio < kAnioMinimo || anio > kAnioMaximo) return Repinta::Nada;
  if (anio == actual_.year()) return Repinta::Nada;
  return MOVEYEARS(anio - actual_.year());
}

ZonaCabecera MODELOCALENDARIO::pulsa(int x, int y, Repinta& repinta) {
  repinta = Repinta::Nada;
  if (y <= kAltoCabecera) {
    const ZonaCabecera z = zona(x, y);
    if (z == ZonaCabecera::FlechaIzquierda) repinta = MOVEMONTHS(-1);
    if (z == ZonaCabecera::FlechaDerecha) repinta = MOVEMONTHS(1);
    return z;
  }
  const Date dia = diaEn(x, y);
  // The test is needed because CURRENTDATE takes an empty date as today, so a click on a blank
  // cell would jump there.
  if (!dia.isEmpty()) repinta = CURRENTDATE(dia);
  return ZonaCabecera::Nada;
}
