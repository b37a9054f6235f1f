// Every row of the catalogue: its class opens its model with a clean
// structure check, and each field behaves as its kind says. The kinds are
// checked against lists kept here apart from the rows, so a field declared
// with the wrong kind shows.
#include <gtest/gtest.h>

#include <memory>
#include <set>
#include <string>
#include <utility>

#include "catalogo/ClasesTabla.h"
#include "core/DocHtm.h"
#include "core/Globals.h"
#include "core/tablas/Catalogo.h"
#include "platform/os/Path.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"
#include "support/TablaContada.h"

namespace {

// The account fields, class by class.
const std::set<std::pair<std::string, std::string>> kCuentas{
    {"FAJUSTES", "CUENTA"},      {"FANALITICA", "CUENTA"},     {"FAPU", "CUENTA"},         {"FAPUPRE", "CUENTA"},
    {"FBANCOS", "CUENTA"},       {"FCLIENTES", "CUENTA"},      {"FCLIENTES", "ANTICIPO"},  {"FCUENTAS", "CUENTA"},
    {"FDIARIO", "CUENTA"},       {"FDIARIOTXT", "CUENTA"},     {"FDIRECTOS", "CUENTA"},    {"FEMITIDAS", "CLCUENTA"},
    {"FEMITIDAS", "TOCUENTA"},   {"FERIVA", "IVA_CTA"},        {"FERIVA", "RE_CTA"},       {"FEXAPUNTES", "CUENTA"},
    {"FIVA", "CTA_IVA"},         {"FIVA", "CTA_IVA_RE"},       {"FLBI", "CUENBIEN"},       {"FLBI", "CUENDOTA"},
    {"FLBI", "CUENAMORT"},       {"FOPERACIONES", "CUENTA"},   {"FPAGOS", "DIRSUBCTA"},    {"FPROVEEDORES", "CUENTA"},
    {"FPROVEEDORES", "CTAIRPF"}, {"FPROVEEDORES", "ANTICIPO"}, {"FRECIBIDAS", "PRCUENTA"}, {"FRECIBIDAS", "TOCUENTA"},
    {"FVENCIMIENTOS", "CUENTA"}, {"FVENCIMIENTOS", "CUENTADEF"},
};

// The classes whose memos count tabs and line breaks as empty.
const std::set<std::string, std::less<>> kMemoDocumentos{
    "FALBEMI",   "FALBREC",  "FALBREP",  "FALBPRE",  "FALBINV",   "FALBPED",       "FAPU",
    "FAPUPRE",   "FARTICULOS", "FARTICULOSC", "FFAMILIAS", "FFAMILIASC", "FFOTOS", "FINFORMES",
    "FINFAPUN",  "FFORMDOC", "FFORMHOJA", "FEXPLANTILLAS",
};

// Each test gets its own product and a fresh round of class registrations, so no test depends on
// what another one left behind. The tests reach the company's files through producto.
class CatalogoTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Classes are forgotten before they are registered, so the test starts from the registrations
    // of the next line alone, whatever ran earlier in the same process.
    olvidaClasesTabla();
    clases::registraTodas();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    // Undoes SetUp in reverse: the product goes while its table classes are still registered.
    producto.reset();
    olvidaClasesTabla();
  }
  // Declared before producto, so it is built first and destroyed last, and the product lives
  // wholly within its lifetime.
  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

TEST_F(CatalogoTest, EveryClassOpensItsModelAsItsTypedClassWithACleanStructure) {
  // An empty catalogue would skip the loop below and pass without checking a single row.
  ASSERT_FALSE(catalogo().empty());
  for (const FilaCatalogo& fila : catalogo()) {
    SCOPED_TRACE(std::string(fila.clase));
    std::unique_ptr<JSERVER> t = abreTabla(fila.clase);
    const auto tipada = clases::clasesTipadas().find(fila.clase);
    ASSERT_NE(tipada, clases::clasesTipadas().end()) << "a row without a typed class";
    // The stored check compares typeid, so both the generic table and a class derived from the
    // expected one fail here.
    EXPECT_TRUE(tipada->second(*t));
    EXPECT_EQ(t->NORDENES(), static_cast<int>(fila.ordenes.size()));
    EXPECT_EQ(t->orderCount(), static_cast<int>(fila.ordenes.size()));
    for (std::size_t i = 0; i < fila.ordenes.size(); ++i) {
      // Orders are numbered from 1 while the row's list starts at 0: entry 0 is asked for as order
      // 1.
      const Value n(static_cast<double>(i + 1));
      EXPECT_EQ(t->ORDERINFO(OrderQuery::Name, n).asText(), fila.ordenes[i].etiqueta);
      // The table reports descending and the row declares ascending, hence the negation.
      EXPECT_EQ(t->ORDERINFO(OrderQuery::Descending, n).asLogic(), !fila.ordenes[i].ascendente);
    }
    DOCHTM doc(producto->producto() + "tmp/estructura.htm", "Estructura");
    // The check returns an optional that holds a value only when there is something to report, so
    // no value means a clean structure.
    EXPECT_FALSE(t->COMPRUEBAFD(doc, producto->empresa()).has_value());
    t->CLOSE();
  }
  // Every class the lists above name for a row it has.
  for (const auto& [clase, campo] : kCuentas) {
    // A listed class without a row is passed over. One with a row must declare the listed field,
    // or a misspelt name in kCuentas would never be compared with anything.
    if (const FilaCatalogo* f = filaTabla(clase)) {
      bool esta = false;
      for (const CampoCatalogo& c : f->campos) esta = esta || c.nombre == campo;
      EXPECT_TRUE(esta) << clase << " " << campo;
    }
  }
}

// Facts the rows must hold, whichever subsystem declares them.
TEST_F(CatalogoTest, FactsOfTheRows) {
  // One expected field: type letter, length and decimals, written out here so that a change to a
  // row has to be matched by hand.
  struct Hecho {
    const char* clase;
    const char* campo;
    char tipo;
    int longitud, decimales;
  };
  const Hecho hechos[] = {
      {"FALBREC", "NUMERO", 'N', 8, 0},      {"FALBREC", "NOTAS", 'M', 10, 0},  {"FPROVEEDORES", "AP_CORREOS", 'C', 4, 0},
      {"FRECIBOS", "IMPORTE", 'C', 30, 0},   {"FETIDAT", "NUMERO", 'N', 10, 0}, {"FETICOD", "CODIGO", 'C', 30, 0},
      {"FAPUPRE", "CUENTA", 'C', 12, 0},     {"FFOTOS", "MOSTRAR", 'L', 1, 0},  {"FINFORMES", "TEST", 'C', 1, 0},
  };
  for (const Hecho& h : hechos) {
    SCOPED_TRACE(std::string(h.clase) + "." + h.campo);
    const FilaCatalogo& fila = filaTablaObligada(h.clase);
    // Stays null when no field has the name. The ASSERT after the loop then ends the test before
    // the pointer is used.
    const CampoCatalogo* c = nullptr;
    for (const CampoCatalogo& x : fila.campos)
      if (x.nombre == h.campo) c = &x;
    ASSERT_NE(c, nullptr);
    EXPECT_EQ(c->tipo, h.tipo);
    EXPECT_EQ(c->longitud, h.longitud);
    EXPECT_EQ(c->decimales, h.decimales);
  }
  EXPECT_EQ(filaTablaObligada("FALBREC").campos.size(), 18u);
  EXPECT_EQ(filaTablaObligada("FALBREC").campos.front().nombre, "NUMERO");
  EXPECT_EQ(filaTablaObligada("FALBREC").campos.back().nombre, "NOTAS");
  EXPECT_EQ(filaTablaObligada("FPROVEEDORES").campos.size(), 22u);
  EXPECT_EQ(filaTablaObligada("FCLIENTES").campos.size(), 25u);
  const FilaCatalogo& apuPre = filaTablaObligada("FAPUPRE");
  EXPECT_EQ(apuPre.fichero, "f_ApuPre");
  EXPECT_EQ(apuPre.campos.size(), 17u);
  // Compares addresses, not contents: FAPUPRE must use the very same field array as FAPU, so a
  // field changed for one changes for both. Only the file name and the orders are its own.
  EXPECT_EQ(apuPre.campos.data(), filaTablaObligada("FAPU").campos.data());
  EXPECT_EQ(apuPre.ordenes.size(), 2u);
  for (const char* sinOrdenes : {"FFORMDOC", "FACTIVIDAD", "FDIRECTOS", "FETICOD", "FEMPRESAS"})
    EXPECT_TRUE(filaTablaObligada(sinOrdenes).ordenes.empty()) << sinOrdenes;
}

// The rules of one field, by its type and the kind the lists above give it.
void compruebaCampo(TablaContada& t, const FilaCatalogo& fila, int campo) {
  // Expects a freshly appended record whose field has not been written yet. The steps of each case
  // build on the value the previous step left, so their order matters.
  const CampoCatalogo& c = fila.campos[static_cast<std::size_t>(campo)];
  SCOPED_TRACE(std::string(fila.clase) + "." + std::string(c.nombre));
  const bool cuenta = kCuentas.contains({std::string(fila.clase), std::string(c.nombre)});
  const bool memoDocumentos = kMemoDocumentos.contains(fila.clase);
  // Runs one action and returns how many writes it caused. The counter is reset first, so each
  // expectation counts its own action only.
  auto escribe = [&](auto accion) {
    t.escrituras = 0;
    accion();
    return t.escrituras;
  };
  switch (c.tipo) {
    case 'C': {
      // The 14-character text is cut to the field: length 4 gives "Abxx", length 1 gives "A". The
      // second text differs in case alone, at whatever length.
      const std::string s = Left("Ab" + std::string(12, 'x'), c.longitud);
      const std::string otraCaja = Left("aB" + std::string(12, 'x'), c.longitud);
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, s); }), 1);
      // Trailing blanks do not make a different value, so nothing is written. A leading blank and
      // a change of case do, as the next two steps show.
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, s + "   "); }), 0) << "trailing blanks";
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, " " + s); }), 1) << "leading blank";
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, otraCaja); }), 1) << "other case";
      const std::string larga = Left("430000012345", c.longitud);
      t.escribeTexto(campo, larga);
      // The number of account digits is applied on reading, not on writing: the value stored once
      // is read under two settings. With 7 digits an account field gives "4300000", while a plain
      // field of length 30 gives the 12 digits and 18 blanks.
      GDIGITOSCUENTA = 7;
      EXPECT_EQ(t.leeTexto(campo), cuenta ? Left(larga, 7) : PadR(larga, c.longitud));
      // With 12 digits the account field returns its whole content. The global keeps this value
      // when the function ends.
      GDIGITOSCUENTA = 12;
      EXPECT_EQ(t.leeTexto(campo), cuenta ? PadR(larga, 12) : PadR(larga, c.longitud));
      EXPECT_TRUE(!cuenta || c.longitud == 12) << "an account field holds 12 characters";
      break;
    }
    case 'M': {
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, "nota"); }), 1);
      // The field holds "nota", so clearing it is a real change and counts as one write. What gets
      // stored is a single blank, which later empty writes are compared with.
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, ""); }), 1);
      EXPECT_EQ(t.leeTexto(campo), " ");
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, ""); }), 0) << "an empty memo stores its blank once";
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, "   "); }), 0);
      // For the classes in kMemoDocumentos this text is empty too, so the blank stays and nothing
      // is written. In the others it is content and is stored unchanged.
      EXPECT_EQ(escribe([&] { t.escribeTexto(campo, "\t\r\n"); }), memoDocumentos ? 0 : 1);
      EXPECT_EQ(t.leeTexto(campo), memoDocumentos ? " " : "\t\r\n");
      break;
    }
    case 'N':
      // Zero equals what a new record already holds, so it causes no write. The empty date and the
      // false logical value below behave the same way.
      EXPECT_EQ(escribe([&] { t.escribeNumero(campo, 0); }), 0);
      EXPECT_EQ(escribe([&] { t.escribeNumero(campo, 1); }), 1);
      EXPECT_EQ(escribe([&] { t.escribeNumero(campo, 1); }), 0);
      EXPECT_EQ(t.leeNumero(campo), 1);
      break;
    case 'D': {
      const Date d = Date::fromYmd(2024, 2, 29);
      EXPECT_EQ(escribe([&] { t.escribeFecha(campo, Date()); }), 0);
      EXPECT_EQ(escribe([&] { t.escribeFecha(campo, d); }), 1);
      EXPECT_EQ(escribe([&] { t.escribeFecha(campo, d); }), 0);
      EXPECT_EQ(t.leeFecha(campo), d);
      break;
    }
    case 'L':
      EXPECT_EQ(escribe([&] { t.escribeLogico(campo, false); }), 0);
      EXPECT_EQ(escribe([&] { t.escribeLogico(campo, true); }), 1);
      EXPECT_EQ(escribe([&] { t.escribeLogico(campo, true); }), 0);
      break;
    // A type letter outside the five cases is a failure, so a new kind of field cannot go through
    // unchecked.
    default: ADD_FAILURE() << "type " << c.tipo;
  }
}

TEST_F(CatalogoTest, EveryFieldFollowsTheRulesOfItsKind) {
  for (const FilaCatalogo& fila : catalogo()) {
    SCOPED_TRACE(std::string(fila.clase));
    const std::string fichero = producto->enEmpresa("reglas.dbf");
    // Every row reuses the same file name, so the table of one row is closed at the end of the
    // loop before the next is created.
    creaTablaModelo(fila, fichero);
    TablaContada t(fila, fichero);
    t.APPEND();
    // All fields are tried on the one appended record, each starting from its untouched value.
    for (int campo = 0; campo < static_cast<int>(fila.campos.size()); ++campo) compruebaCampo(t, fila, campo);

    // Read-only: no property writes, whatever the value.
    t.SOLOLECTURA(true);
    // The string owns a copy of the record, so it keeps the earlier bytes for the comparison after
    // the writes.
    const std::string antes(t.table().recordBytes());
    for (int campo = 0; campo < static_cast<int>(fila.campos.size()); ++campo) {
      // Each value differs from the one compruebaCampo left: numbers hold 1 and get 2, logical
      // fields hold true and get false, dates move from 2024 to 2001. A write that slipped through
      // would therefore change the record.
      switch (fila.campos[static_cast<std::size_t>(campo)].tipo) {
        case 'C':
        case 'M': t.escribeTexto(campo, "otro"); break;
        case 'N': t.escribeNumero(campo, 2); break;
        case 'D': t.escribeFecha(campo, Date::fromYmd(2001, 1, 1)); break;
        case 'L': t.escribeLogico(campo, false); break;
      }
    }
    EXPECT_EQ(std::string(t.table().recordBytes()), antes);
    t.CLOSE();
  }
}

}  // namespace
