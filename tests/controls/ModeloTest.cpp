/*
 * Exercises the edit mask on its own, with no window: text, cursor and keys are given to
 * EdicionMascara by plain calls. A test sets a type and a picture, or a field spec that supplies
 * both along with a starting value, then feeds it a value, a text or an event and reads back the
 * value and the edit text. Typed text becomes the value only on UPDATE_, while TEXTVALUE with an
 * argument sets the value at once. Separators and the date layout are global settings, so the
 * fixture resets them before each test.
 */
#include <gtest/gtest.h>

#include "controls/EdicionMascara.h"
#include "controls/Globals.h"
#include "core/FieldSpec.h"
#include "core/Globals.h"
#include "platform/runtime/Settings.h"

namespace {

class ModeloTest : public ::testing::Test {
 protected:
  void SetUp() override {
    resetSettings();
    resetCoreGlobals();
    resetControlsGlobals();
    // Comes after the resets so that they cannot undo it. The date cases below need four-digit
    // years, as in the template 99/99/9999.
    setCentury(true);
  }
  void TearDown() override {
    resetSettings();
    resetCoreGlobals();
  }
};

// With no picture given, the spec is left to derive one from type, length and decimals, which is
// what the "#######.##" and "XXXX" cases rely on.
std::shared_ptr<FIELDSPEC> fs(char tipo, int largo, int dec, std::string picture = {}, bool nulable = false) {
  auto f = std::make_shared<FIELDSPEC>("FS", tipo, largo, dec);
  f->PICTURE(std::move(picture));
  f->NULLABLE(nulable);
  return f;
}

}  // namespace

TEST_F(ModeloTest, PictureDaPlantillaYFunciones) {
  struct Caso { char tipo; std::string picture; std::string mascara; std::string queda; bool sinPunto; int dp; };
  // The last column is the 1-based place of the "." in the template: "999.99" gives 4. A numeric
  // template without one gives the place just past its end, so "99999" gives 6 and "99" gives 3.
  // Dates give 0, and so does the text template "99-99".
  for (const auto& c : std::vector<Caso>{
           {'C', "@!", "", "@!", true, 0},
           {'C', "@R 99-99", "99-99", "@R 99-99", true, 0},
           {'N', "999.99", "999.99", "999.99", false, 4},
           {'N', "99999", "99999", "99999", true, 6},
           {'N', "@Z 99", "99", "@Z 99", true, 3},
           {'C', "XX.XX", "XX.XX", "XX.XX", true, 3},  // a text template's "." counts too
           {'D', "999", "99/99/9999", "@D", true, 0},
           {'D', "@E", "99/99/9999", "@D", true, 0},
       }) {
    SCOPED_TRACE(c.picture);
    EdicionMascara m;
    // The type goes in first because it changes how the picture is read: under 'D' both "999" and
    // "@E" end up as "@D" with the date template.
    m.TYPE(c.tipo);
    m.PICTURE(c.picture);
    EXPECT_EQ(m.MASCARA(), c.mascara);
    EXPECT_EQ(m.PICTURE(), c.queda);
    EXPECT_EQ(m.SINPUNTODECIMAL(), c.sinPunto);
    EXPECT_EQ(m.DECIMALPOS(), c.dp);
  }
  EdicionMascara m;
  m.PICTURE("@R! 99-99");
  EXPECT_TRUE(m.funcion('R'));
  EXPECT_TRUE(m.funcion('!'));
  m.PICTURE("XXX");
  EXPECT_TRUE(m.funcion('!'));  // the flags only accumulate
  EXPECT_FALSE(m.funcion('Z'));
  // "@!" alone: no template, so no masking and nothing upper-cased.
  EdicionMascara solo;
  solo.PICTURE("@!");
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::Caracter;
  e.car = 'a';
  EXPECT_EQ(solo.DISPATCH(e), RespuestaEdicion::Plataforma);
}

TEST_F(ModeloTest, LaFuncionETomaElSignoDeMilesGeneral) {
  // "@E" takes its thousands sign from this global and leaves the decimal sign alone, so here both
  // become a comma.
  GSIGNOMILES = ",";
  EdicionMascara m;
  EXPECT_EQ(m.SEPMILES(), U'.');
  m.PICTURE("@E 9,999");
  EXPECT_EQ(m.SEPMILES(), U',');
  EXPECT_EQ(m.SEPDECIMAL(), U',');
}

TEST_F(ModeloTest, AceptacionDeCadaPosicion) {
  EdicionMascara c, n;
  n.TYPE('N');
  struct Caso { EdicionMascara* m; char32_t car; char32_t plantilla; bool blancoPasa; bool acepta; };
  // The edit's type matters as well as the template character: a blank or a sign at a "9" is
  // refused by the text edit c and accepted by the numeric n. The flag blancoPasa lets a blank
  // through at an "A". A literal such as "-" takes no typed letter, and neither does a template
  // character of 0.
  for (const auto& k : std::vector<Caso>{
           {&c, '+', '9', false, false}, {&c, '+', '#', false, true}, {&c, ' ', '9', false, false},
           {&n, ' ', '9', false, true},  {&n, '-', '9', false, true}, {&c, '5', '9', false, true},
           {&c, 'a', 'A', false, true},  {&c, U'ñ', 'A', false, true}, {&c, '1', 'A', false, false},
           {&c, ' ', 'A', true, true},   {&c, '1', 'N', false, true}, {&c, '_', 'N', false, false},
           {&c, '_', 'X', false, true},  {&c, '_', '!', false, true}, {&c, 'y', 'Y', false, true},
           {&c, 'n', 'Y', false, true},  {&c, 't', 'Y', false, false}, {&c, 't', 'L', false, true},
           {&c, 'F', 'L', false, true},  {&c, 'S', 'L', false, false}, {&c, 'a', '-', true, false},
           {&c, 'a', 0, false, false},
       }) {
    EXPECT_EQ(k.m->MATCHESTEMPLCHAR(k.car, k.plantilla, k.blancoPasa), k.acepta)
        << static_cast<unsigned>(k.car) << " " << static_cast<char>(k.plantilla) << " tipo " << k.m->TYPE();
  }
}

TEST_F(ModeloTest, PosicionesDelNumero) {
  // Positions count from 1: two blanks come before the "1", so the answer is 3. When the text
  // holds only blanks the answer is its length, 6 here.
  EXPECT_EQ(EdicionMascara::FIRSTNUMBERPOSITION(U"  1,50", U"999.99"), 3);
  EXPECT_EQ(EdicionMascara::FIRSTNUMBERPOSITION(U"      ", U"999.99"), 6);
  EXPECT_EQ(EdicionMascara::FIRSTNUMBERPOSITION(U"", U"999.99"), 0);
  EXPECT_EQ(EdicionMascara::FIRSTNUMBERPOSITION(U"ab", U""), 2);
  struct Caso { std::string picture; Value v; std::string texto; };
  // A value that is already negative keeps its single sign after PONNEGATIVO. 1234 fills all four
  // positions of "9999", so there is no blank left to hold a sign and the text stays as it was.
  for (const auto& c : std::vector<Caso>{{"99999", -12, "  -12"}, {"9999", 1234, "1234"}}) {
    EdicionMascara m;
    m.TYPE('N');
    m.PICTURE(c.picture);
    m.VALUE_(c.v);
    m.PONNEGATIVO();
    EXPECT_EQ(m.TEXTOEDICION(), c.texto);
  }
}

TEST_F(ModeloTest, EspecificacionDeCampo) {
  struct Caso {
    const char* nombre;
    std::shared_ptr<FIELDSPEC> f;
    std::string picture, mascara;
    char tipo;
    Value valor;
    std::string texto;
  };
  GDECIMALES = 2;
  // A derived numeric picture is as wide as the field length, point included: length 10 with 2
  // decimals gives seven "#", the point and two more, and zero is shown right-aligned in those 10
  // places. With "@Z" a zero is shown as blanks instead.
  for (const auto& c : std::vector<Caso>{
           {"N/10/2 sin picture", fs('N', 10, 2), "#######.##", "#######.##", 'N', 0.0, "      0,00"},
           {"N/3 con @Z 999", fs('N', 3, 0, "@Z 999"), "@Z 999", "999", 'N', 0, "   "},
           {"N/5 sin decimales", fs('N', 5, 0), "#####", "#####", 'N', 0, "    0"},
           {"C/4", fs('C', 4, 0), "XXXX", "XXXX", 'C', "", "    "},
           {"D8", std::make_shared<D8>(), "@D", "99/99/9999", 'D', Date(), "  /  /    "},
           {"L", fs('L', 1, 0), "L", "L", 'L', false, "F"},
           {"FEIMPORTES", std::make_shared<FEIMPORTES>(), "99,999,999,999.99", "99,999,999,999.99", 'N', 0.0,
            "             0,00"},
       }) {
    SCOPED_TRACE(c.nombre);
    EdicionMascara m;
    m.FIELDSPEC(c.f);
    EXPECT_EQ(m.PICTURE(), c.picture);
    EXPECT_EQ(m.MASCARA(), c.mascara);
    EXPECT_EQ(m.TYPE(), c.tipo);
    EXPECT_EQ(valueToDebugText(m.valor()), valueToDebugText(c.valor));
    EXPECT_EQ(m.TEXTOEDICION(), c.texto);
    // Loading a spec sets a value and a text, but it does not count as an edit by the user.
    EXPECT_FALSE(m.MODIFIED);
  }
  // "M" (or any type not listed) changes nothing.
  EdicionMascara m;
  m.TYPE('N');
  m.PICTURE("999");
  m.VALUE_(5);
  m.FIELDSPEC(fs('M', 10, 0));
  EXPECT_EQ(m.PICTURE(), "999");
  EXPECT_EQ(m.TYPE(), 'N');
  EXPECT_EQ(m.valor().toNumber(), 5);
  // The helper fs always sets the flag explicitly, so the default is checked on a spec built
  // directly.
  EXPECT_FALSE(FIELDSPEC("X", 'N', 3, 0).NULLABLE());
}

TEST_F(ModeloTest, ConfirmarUnNumero) {
  // Nullable: an empty text commits to NIL; otherwise to 0, shown again.
  for (bool nulable : {true, false}) {
    SCOPED_TRACE(nulable);
    EdicionMascara m;
    m.FIELDSPEC(fs('N', 6, 2, {}, nulable));
    // Plays the part of the window reporting its text. This marks the edit as modified, and
    // without that mark UPDATE_ would leave the value as it is.
    m.estadoPlataforma("", 1, 0, 0);
    EXPECT_TRUE(m.MODIFIED);
    m.UPDATE_();
    EXPECT_FALSE(m.MODIFIED);
    if (nulable) {
      EXPECT_TRUE(m.valor().isNil());
      EXPECT_EQ(m.textoVentana(), "");
    } else {
      EXPECT_TRUE(m.valor().isNumber());
      EXPECT_EQ(m.valor().toNumber(), 0);
      EXPECT_EQ(m.textoVentana(), "  0,00");
    }
  }
  // A text not in canonical form is shown again through the picture.
  EdicionMascara m;
  m.TYPE('N');
  m.PICTURE("9,999.99");
  m.VALUE_(0);
  // Zero is shown as "    0,00", where position 6, counted from 1, is the comma. A digit typed
  // there joins the integer part and pushes the 0 to the left, giving "   01,00"; the commit reads
  // that as 1 and lays it out again as "    1,00".
  m.CURPOS_(6);
  EventoEdicion e;
  e.tipo = EventoEdicion::Tipo::Caracter;
  e.car = '1';
  m.DISPATCH(e);
  EXPECT_EQ(m.textoVentana(), "   01,00");
  m.UPDATE_();
  EXPECT_EQ(m.valor().toNumber(), 1);
  EXPECT_EQ(m.textoVentana(), "    1,00");
  EXPECT_TRUE(m.VALUECHANGED);
  // A second commit without typing does nothing.
  m.VALUECHANGED = false;
  m.UPDATE_();
  EXPECT_FALSE(m.VALUECHANGED);
}

TEST_F(ModeloTest, TextValue) {
  EdicionMascara d;
  d.FIELDSPEC(std::make_shared<D8>());
  EXPECT_EQ(d.TEXTVALUE("12/03/2005"), "12/03/2005");
  EXPECT_EQ(d.valor().toDate(), Date::fromYmd(2005, 3, 12));
  EXPECT_TRUE(d.VALUECHANGED);
  EXPECT_EQ(d.TEXTVALUE(), "12/03/2005");
  d.TEXTVALUE("12/03/2005");
  // The test never clears the flag after the first call, so it is the call with the same date that
  // turns it off.
  EXPECT_FALSE(d.VALUECHANGED);

  // A cell editor in a grid.
  EdicionMascara n;
  n.FIELDSPEC(fs('N', 10, 2));
  n.CONBROWSER(true);
  n.TEXTVALUE("1.234,50");
  EXPECT_DOUBLE_EQ(n.valor().toNumber(), 1234.5);
  // The text keeps the full width of 10 and has no thousands sign, because "#######.##" has none,
  // although the text given had one. Outside a browser the same value comes back without the
  // leading blanks.
  EXPECT_EQ(n.TEXTVALUE(), "   1234,50");  // the window's own text
  n.CONBROWSER(false);
  EXPECT_EQ(n.TEXTVALUE(), "1234,50");
  n.TEXTVALUE("-7,25");
  EXPECT_DOUBLE_EQ(n.valor().toNumber(), -7.25);

  // NIL shows the template with blanks at the edit positions and the signs shown.
  EdicionMascara v;
  v.TYPE('N');
  v.PICTURE("9,999.99");
  v.USUALVALUE(Value());
  EXPECT_EQ(v.TEXTOEDICION(), " .   ,  ");
  // A number given to a text edit makes it numeric.
  EdicionMascara t;
  t.PICTURE("999");
  t.USUALVALUE(5);
  EXPECT_EQ(t.TYPE(), 'N');
}

TEST_F(ModeloTest, SeleccionAlEntrar) {
  EdicionMascara d, n, t, libre;
  d.FIELDSPEC(std::make_shared<D8>());
  n.FIELDSPEC(fs('N', 6, 2));
  t.FIELDSPEC(fs('C', 6, 0));
  t.VALUE_("abc");
  // A date is selected over its whole width of 10, while a text is selected only up to its last
  // character: "abc" in a field of 6 gives 3. Numbers, and an edit without a picture, ask for no
  // selection.
  EXPECT_EQ(d.seleccionAlEnfocar(false, false), std::make_pair(0, 10));
  EXPECT_EQ(t.seleccionAlEnfocar(false, false), std::make_pair(0, 3));
  EXPECT_FALSE(n.seleccionAlEnfocar(false, false).has_value());
  EXPECT_FALSE(libre.seleccionAlEnfocar(false, false).has_value());
  EXPECT_FALSE(t.seleccionAlEnfocar(true, false).has_value());
  // The empty date is "  /  /    "; without its trailing blanks 6 characters remain.
  EXPECT_EQ(d.seleccionAlEnfocar(true, true), std::make_pair(0, 6));  // trimmed in a data browser
}
