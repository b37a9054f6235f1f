/*
 * Tests the calendar's date arithmetic, geometry and input handling on a MODELOCALENDARIO alone,
 * with no window. A model gets its size at construction and then a current date; keys, characters,
 * menu commands, a typed year and clicks move that date, and the Repinta they answer tells how
 * much to redraw: nothing, two cells or the whole month. The cell and click tests share one size,
 * 250 by 160, on which their pixel numbers depend.
 */
#include <gtest/gtest.h>

#include "controls/Calendario.h"

namespace {

// Takes day, month, year, the reverse of fromYmd, so the tables read like dd/mm/yyyy.
Date f(int d, int m, int a) { return Date::fromYmd(a, m, d); }

// A model of the dialog's calendar size standing on a date.
MODELOCALENDARIO en(Date d, int ancho = 250, int alto = 160) {
  MODELOCALENDARIO m(ancho, alto);
  m.CURRENTDATE(d);
  return m;
}

TEST(Calendario, PlainRoutines) {
  EXPECT_EQ(MIDOW(f(5, 6, 2005)), 7);  // a Sunday
  EXPECT_EQ(MIDOW(f(6, 6, 2005)), 1);  // a Monday
  EXPECT_EQ(MIDOW(f(11, 6, 2005)), 6);
  EXPECT_EQ(MIDOW(Date()), 0);
  // Any day of the month will do: for 20/05/2005 the answer is the weekday of 01/05/2005, on the
  // scale where Monday is 1 and Sunday 7.
  EXPECT_EQ(FIRSTDAYOFWEEK(f(20, 5, 2005)), 7);  // May 2005 starts on a Sunday
  for (auto [anio, bisiesto] : std::vector<std::pair<int, bool>>{{1900, false}, {2000, true}, {2004, true},
                                                                  {2100, false}, {2005, false}})
    EXPECT_EQ(ISLEAPYEAR(anio), bisiesto) << anio;
  EXPECT_EQ(GETMONTH(3001), 1);
  EXPECT_EQ(GETMONTH(3012), 12);
  EXPECT_EQ(GETMONTH(3000), 0);
  EXPECT_EQ(GETMONTH(3013), 0);
  const RectCalendario r{10, 20, 30, 40};
  EXPECT_TRUE(POINTINSIDE(r, 10, 20));  // edges are inside
  EXPECT_TRUE(POINTINSIDE(r, 30, 40));
  EXPECT_FALSE(POINTINSIDE(r, 9, 30));
  EXPECT_FALSE(POINTINSIDE(r, 20, 41));
}

TEST(Calendario, GeometryFromTheControlSize) {
  // The width goes down to a multiple of 7: 250 / 7 = 35 a column, 245 in all. The height loses
  // the 25 of the header and goes down to a multiple of 6, yet a row is a seventh of it, 132 / 7 =
  // 18, because the weekday names take row 0 above the six weeks.
  const MODELOCALENDARIO m(250, 160);
  EXPECT_EQ(m.anchoRejilla(), 245);
  EXPECT_EQ(m.anchoCelda(), 35);
  EXPECT_EQ(m.altoRejilla(), 132);  // 135 down to a multiple of 6
  EXPECT_EQ(m.altoFila(), 18);
  EXPECT_EQ(m.rejilla(), (RectCalendario{0, 25, 245, 157}));
  const MODELOCALENDARIO justo(252, 25 + 126);
  EXPECT_EQ(justo.anchoRejilla(), 252);
  EXPECT_EQ(justo.altoRejilla(), 126);
}

// A month that starts on a Sunday: its 1st in column 7 of week row 1, the
// 2nd opens week row 2, and with 31 days it reaches row 6.
TEST(Calendario, CellsOfAMonthStartingOnSunday) {
  const MODELOCALENDARIO m = en(f(1, 5, 2005));
  EXPECT_EQ(m.filaDe(f(1, 5, 2005)), 1);
  // Column 7 starts at 6 * 35 = 210, and row n at 25 + 18 * n.
  EXPECT_EQ(m.celdaDe(f(1, 5, 2005)), (RectCalendario{210, 25 + 18, 245, 25 + 36}));
  EXPECT_EQ(m.filaDe(f(2, 5, 2005)), 2);
  EXPECT_EQ(m.celdaDe(f(2, 5, 2005)).left, 0);
  EXPECT_EQ(m.filaDe(f(30, 5, 2005)), 6);
  EXPECT_EQ(m.filaDe(f(31, 5, 2005)), 6);
  EXPECT_EQ(m.celdaDe(f(31, 5, 2005)).left, 35);
}

TEST(Calendario, DayUnderAPoint) {
  // A point becomes a cell by division: x 215 / 35 = 6 is column 7, and (44 - 25) / 18 = 1 is row
  // 1. Point (70, 134) falls in the cell after 31 May, so the answer is the empty date, not a day
  // of June.
  const MODELOCALENDARIO m = en(f(10, 5, 2005));
  struct Caso { int x, y; Date dia; };
  for (const auto& c : std::vector<Caso>{
           {215, 44, f(1, 5, 2005)},   // row 1, column 7
           {1, 62, f(2, 5, 2005)},     // row 2, column 1
           {36, 134, f(31, 5, 2005)},  // row 6, column 2
           {70, 134, Date()},          // after the last day
           {10, 44, Date()},           // before the first day
           {100, 30, Date()},          // the weekday names
           {247, 62, Date()},          // right of the grid
           {100, 10, Date()},          // the header
       })
    EXPECT_EQ(m.diaEn(c.x, c.y), c.dia) << c.x << "," << c.y;
}

TEST(Calendario, MovesByKeysAndCharacters) {
  struct Caso { Date desde; std::vector<TeclaCalendario> teclas; std::u32string chars; Date hasta; Repinta ultima; };
  using T = TeclaCalendario;
  // Month and year steps keep the day where the month has it and otherwise take its last day. The
  // day lost does not come back: from 29/02/2004, a gives 28/02/2005 and A then 28/02/2004.
  for (const auto& c : std::vector<Caso>{
           {f(31, 1, 2005), {T::AvPag}, U"", f(28, 2, 2005), Repinta::Todo},
           {f(31, 1, 2004), {T::AvPag}, U"", f(29, 2, 2004), Repinta::Todo},
           {f(31, 3, 2005), {T::RePag}, U"", f(28, 2, 2005), Repinta::Todo},
           {f(15, 12, 2005), {T::AvPag}, U"", f(15, 1, 2006), Repinta::Todo},
           {f(15, 1, 2005), {T::RePag}, U"", f(15, 12, 2004), Repinta::Todo},
           {f(17, 6, 2005), {T::Inicio}, U"", f(1, 6, 2005), Repinta::DosCeldas},
           {f(17, 6, 2005), {T::Fin}, U"", f(30, 6, 2005), Repinta::DosCeldas},
           {f(30, 6, 2005), {T::Derecha}, U"", f(1, 7, 2005), Repinta::Todo},
           {f(1, 6, 2005), {T::Izquierda}, U"", f(31, 5, 2005), Repinta::Todo},
           {f(17, 6, 2005), {T::Arriba}, U"", f(10, 6, 2005), Repinta::DosCeldas},
           {f(17, 6, 2005), {T::Abajo}, U"", f(24, 6, 2005), Repinta::DosCeldas},
           {f(1, 6, 2005), {T::Inicio}, U"", f(1, 6, 2005), Repinta::Nada},
           {f(29, 2, 2004), {}, U"a", f(28, 2, 2005), Repinta::Todo},
           {f(29, 2, 2004), {}, U"aA", f(28, 2, 2004), Repinta::Todo},
           {f(10, 5, 2005), {}, U"d+", f(12, 5, 2005), Repinta::DosCeldas},
           {f(10, 5, 2005), {}, U"D-", f(8, 5, 2005), Repinta::DosCeldas},
           {f(10, 5, 2005), {}, U"m", f(10, 6, 2005), Repinta::Todo},
           {f(10, 5, 2005), {}, U"M", f(10, 4, 2005), Repinta::Todo},
           {f(10, 5, 2005), {}, U"x", f(10, 5, 2005), Repinta::Nada},  // swallowed
           {f(10, 5, 2005), {}, U"\t", f(10, 5, 2005), Repinta::Nada},
           {f(10, 5, 2005), {}, U"*", Date::today(), Repinta::Todo},
           {f(31, 12, 2999), {}, U"a", f(31, 12, 2999), Repinta::Nada},  // the years stop at 2999
           {f(1, 1, 1752), {}, U"-", f(1, 1, 1752), Repinta::Nada},
       }) {
    MODELOCALENDARIO m = en(c.desde);
    Repinta r = Repinta::Nada;
    // Each step overwrites r, so the repaint compared is the last step's alone.
    for (T t : c.teclas) r = m.tecla(t);
    for (char32_t ch : c.chars) r = m.caracter(ch);
    EXPECT_EQ(m.CURRENTDATE(), c.hasta) << DToS(c.desde);
    EXPECT_EQ(r, c.ultima) << DToS(c.desde);
  }
}

TEST(Calendario, SettingTheCurrentDate) {
  MODELOCALENDARIO m = en(f(10, 5, 2005));
  EXPECT_EQ(m.CURRENTDATE(f(10, 5, 2005)), Repinta::Nada);
  EXPECT_EQ(m.CURRENTDATE(f(20, 5, 2005)), Repinta::DosCeldas);
  EXPECT_EQ(m.CURRENTDATE(f(20, 5, 2006)), Repinta::Todo);
  // Setting the empty date gives today, so the model still has a date to stand on.
  m.CURRENTDATE(Date());
  EXPECT_EQ(m.CURRENTDATE(), Date::today());
}

TEST(Calendario, MonthPopup) {
  MODELOCALENDARIO m = en(f(31, 3, 2005));
  EXPECT_EQ(m.comando(3003), Repinta::Nada);  // the month shown
  EXPECT_EQ(m.comando(3004), Repinta::Todo);
  EXPECT_EQ(m.CURRENTDATE(), f(30, 4, 2005));
  // The day is 30 by now, cut by April, and January does not bring the 31st back.
  EXPECT_EQ(m.comando(3001), Repinta::Todo);
  EXPECT_EQ(m.CURRENTDATE(), f(30, 1, 2005));
  EXPECT_EQ(m.comando(2999), Repinta::Nada);
  EXPECT_EQ(m.CURRENTDATE(), f(30, 1, 2005));
}

TEST(Calendario, YearEditorIgnoresWhatIsNotAYear) {
  // Accepted years run from 1752 to 2999, as whole numbers with blanks allowed around them. A
  // refused text leaves the date as it was.
  for (const char* texto : {"", "abcd", "20x5", "1751", "3000", "-2005", "2005.5"}) {
    MODELOCALENDARIO m = en(f(29, 2, 2004));
    EXPECT_EQ(m.aplicaAnio(texto), Repinta::Nada) << texto;
    EXPECT_EQ(m.CURRENTDATE(), f(29, 2, 2004)) << texto;
  }
  MODELOCALENDARIO m = en(f(29, 2, 2004));
  EXPECT_EQ(m.aplicaAnio(" 2007 "), Repinta::Todo);
  EXPECT_EQ(m.CURRENTDATE(), f(28, 2, 2007));
  EXPECT_EQ(m.aplicaAnio("1752"), Repinta::Todo);
  EXPECT_EQ(m.CURRENTDATE(), f(28, 2, 1752));
}

TEST(Calendario, ClicksInTheHeaderAndOnDays) {
  MODELOCALENDARIO m = en(f(10, 5, 2005));
  m.ponCajas({80, 5, 120, 23}, {121, 5, 150, 23});
  Repinta r;
  EXPECT_EQ(m.pulsa(5, 10, r), ZonaCabecera::FlechaIzquierda);
  EXPECT_EQ(m.CURRENTDATE(), f(10, 4, 2005));
  EXPECT_EQ(r, Repinta::Todo);
  EXPECT_EQ(m.pulsa(240, 10, r), ZonaCabecera::FlechaDerecha);
  EXPECT_EQ(m.CURRENTDATE(), f(10, 5, 2005));
  EXPECT_EQ(m.pulsa(100, 10, r), ZonaCabecera::Mes);
  // y 23 is the box's bottom edge, which counts as inside.
  EXPECT_EQ(m.pulsa(130, 23, r), ZonaCabecera::Anio);
  EXPECT_EQ(m.pulsa(60, 10, r), ZonaCabecera::Nada);
  EXPECT_EQ(r, Repinta::Nada);
  // A click on a day also answers Nada as its zone; the move shows in r and in the current date.
  EXPECT_EQ(m.pulsa(215, 44, r), ZonaCabecera::Nada);
  EXPECT_EQ(m.CURRENTDATE(), f(1, 5, 2005));
  EXPECT_EQ(r, Repinta::DosCeldas);
  EXPECT_EQ(m.pulsa(100, 30, r), ZonaCabecera::Nada);  // weekday names: nothing
  EXPECT_EQ(m.CURRENTDATE(), f(1, 5, 2005));
}

}  // namespace
