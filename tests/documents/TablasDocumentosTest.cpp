// The article and document tables: their rows and the orders other code
// relies on, on a product folder made by code.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <tuple>
#include <type_traits>
#include <vector>

#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/Catalogo.h"
#include "documents/TablasDocumentos.h"
#include "platform/os/Path.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/ui/testing/ScriptedUi.h"
#include "support/producto/ProductoPrueba.h"

namespace {

using Campo = std::tuple<std::string, char, int, int>;
// Turns field definitions into tuples, which compare with == and print readably when two layouts
// differ.
std::vector<Campo> campos(const std::vector<FieldDef>& v) {
  std::vector<Campo> out;
  for (const FieldDef& f : v) out.emplace_back(f.name, f.type, f.length, f.decimals);
  return out;
}

// FAPUPRE only opens its own file; FAPU any file of its layout.
static_assert(std::is_constructible_v<FAPU, std::string>);
static_assert(!std::is_constructible_v<FAPUPRE, std::string>);
static_assert(std::is_base_of_v<FAPU, FAPUPRE>);

// Each test starts with just the document tables registered and a fresh product folder. The folder
// is made after the registration and removed before the classes are forgotten.
class TablasDocumentosTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // The registered classes are shared by the whole test program, so they are cleared both before
    // and after each test; otherwise one test would see what another registered.
    olvidaClasesTabla();
    registraTablasDocumentos();
    producto = std::make_unique<testsupport::ProductoPrueba>();
  }
  void TearDown() override {
    producto.reset();
    olvidaClasesTabla();
  }

  // Record numbers in the order's navigation.
  static std::vector<long> recorrido(JSERVER& t, const char* orden) {
    // The order stays selected after the walk, and the SEEK calls in the tests that directly
    // follow a recorrido depend on it. The walk itself leaves the table at its end.
    EXPECT_TRUE(t.SETORDER(orden)) << orden;
    std::vector<long> v;
    for (t.GOTOP(); !t.EOF_(); t.SKIP(1)) v.push_back(t.RECNO());
    return v;
  }

  ui::ScriptedUi ui;
  std::unique_ptr<testsupport::ProductoPrueba> producto;
};

TEST_F(TablasDocumentosTest, FactsOfTheRows) {
  const FilaCatalogo& rec = filaTablaObligada("FALBREC");
  // Asserted rather than expected, because front and back below need a non-empty list.
  ASSERT_EQ(rec.campos.size(), 18u);
  EXPECT_EQ(campos(camposTabla(rec)).front(), Campo("NUMERO", 'N', 8, 0));
  EXPECT_EQ(campos(camposTabla(rec)).back(), Campo("NOTAS", 'M', 10, 0));

  const FilaCatalogo& rep = filaTablaObligada("FALBREP");
  EXPECT_EQ(rep.campos.size(), 8u);
  for (const CampoCatalogo& c : rep.campos) EXPECT_NE(c.nombre, "NUMERO");
  // Stops the test here if an order is missing, since the next lines index both.
  ASSERT_EQ(rep.ordenes.size(), 2u);
  EXPECT_EQ(rep.ordenes[0].etiqueta, "ALBARAN");
  EXPECT_EQ(rep.ordenes[1].etiqueta, "FACTURA");

  struct Cuenta {
    const char* clase;
    std::size_t campos, ordenes;
  };
  // Number of fields and of orders for each class. Whoever adds a field or an order to one of
  // these tables has to change its count here too. FFORMDOC has no order at all.
  for (const Cuenta& c : {Cuenta{"FALBEMI", 15, 6}, Cuenta{"FALBPED", 11, 5}, Cuenta{"FALBPRE", 11, 5},
                          Cuenta{"FALBINV", 9, 4}, Cuenta{"FARTICULOS", 26, 7}, Cuenta{"FINFORMES", 10, 2},
                          Cuenta{"FINFAPUN", 21, 1}, Cuenta{"FFORMDOC", 6, 0}, Cuenta{"FFORMHOJA", 4, 2},
                          Cuenta{"FEXPLANTILLAS", 2, 1}}) {
    SCOPED_TRACE(c.clase);
    EXPECT_EQ(filaTablaObligada(c.clase).campos.size(), c.campos);
    EXPECT_EQ(filaTablaObligada(c.clase).ordenes.size(), c.ordenes);
  }
  // The field named like GoogleTest's macro keeps its name in the file.
  EXPECT_EQ(filaTablaObligada("FINFORMES").campos[7].nombre, "TEST");
}

TEST_F(TablasDocumentosTest, QuotationLinesAreTheLayoutOfTheNoteLinesOnTheirOwnFile) {
  FAPU lineas;
  FAPUPRE presupuestos;
  EXPECT_EQ(lineas.FILESPEC(), os::resolve(producto->enEmpresa("F_apu.dbf")));
  EXPECT_EQ(presupuestos.FILESPEC(), os::resolve(producto->enEmpresa("f_ApuPre.dbf")));
  // Name, type, length and decimals all have to agree, in the same sequence, because FAPUPRE is
  // read through the accessors it inherits from FAPU.
  EXPECT_EQ(campos(presupuestos.LISTACAMPOS()), campos(lineas.LISTACAMPOS()));
  EXPECT_EQ(presupuestos.LISTACAMPOS().size(), 17u);
  ASSERT_EQ(presupuestos.orderCount(), 2);
  EXPECT_EQ(presupuestos.ORDERINFO(OrderQuery::Name, Value(1)).asText(), "ALBARAN");
  EXPECT_EQ(presupuestos.ORDERINFO(OrderQuery::Name, Value(2)).asText(), "ARTICULO");
  presupuestos.APPEND();
  presupuestos.CUENTA("43000001234");
  // The plan's length changes after the account was stored, so the cut happens on reading: of
  // "43000001234" the first 7 characters come back.
  GDIGITOSCUENTA = 7;
  EXPECT_EQ(presupuestos.CUENTA(), "4300000");

  // Any table of the layout opens through FAPU.
  os::copyFile(producto->enEmpresa("F_apu.dbf"), producto->enEmpresa("Otra.dbf"));
  // The index file goes along under the new name; without it the copy would not have its two
  // orders.
  os::copyFile(producto->enEmpresa("F_apu.cdx"), producto->enEmpresa("Otra.cdx"));
  FAPU otra("Otra");
  EXPECT_EQ(otra.FILESPEC(), os::resolve(producto->enEmpresa("Otra.dbf")));
  EXPECT_EQ(otra.NORDENES(), 2);
}

TEST_F(TablasDocumentosTest, ReportTablesOpenBehindGposicion) {
  // With an empty prefix the report tables are looked for in the company folder itself.
  ASSERT_EQ(DAMEGPOSICION(), "");
  FINFORMES informes;
  EXPECT_EQ(informes.FILESPEC(), os::resolve(producto->enEmpresa("Informes.dbf")));
  // Closed before its data, memo and index files are copied below.
  informes.CLOSE();
  // Another prefix, another file: the class itself puts it in front.
  os::makeDir(producto->enEmpresa("otra"));
  for (const char* ext : {".dbf", ".fpt", ".cdx"})
    os::copyFile(producto->enEmpresa(std::string("Informes") + ext), producto->enEmpresa(std::string("otra/Informes") + ext));
  // The prefix ends in a slash because it is joined directly to the file name.
  PONGPOSICION(producto->enEmpresa("otra/"));
  FINFORMES otra;
  EXPECT_EQ(otra.FILESPEC(), os::resolve(producto->enEmpresa("otra/Informes.dbf")));
  // The prefix is global, so it is emptied again before the next table opens; otherwise FFORMDOC
  // would be looked for in the other folder, where no copy was made.
  PONGPOSICION("");
  FFORMDOC formatos;
  EXPECT_EQ(formatos.NORDENES(), 0);
  EXPECT_EQ(formatos.orderCount(), 0);
}

TEST_F(TablasDocumentosTest, PartyOrdersPutTheHighestPartyAndTheLatestDateFirst) {
  std::shared_ptr<FALBEMI> t = GSERVIDORES->N<FALBEMI>(30);
  struct Nota {
    double cliente;
    Date fecha;
  };
  const Nota notas[] = {{1, Date::fromYmd(2024, 3, 1)},
                        {2, Date::fromYmd(2024, 1, 5)},
                        {1, Date::fromYmd(2024, 6, 30)},
                        {2, Date::fromYmd(2024, 2, 1)},
                        {1, Date()}};
  for (const Nota& n : notas) {
    t->APPEND();
    t->CLIENTE(n.cliente);
    t->FECHA(n.fecha);
  }
  // Party 2 comes before party 1, and within each the later date first: record 4 (February) before
  // 2 (January), then 3 (June), 1 (March) and 5, whose blank date sorts last.
  EXPECT_EQ(recorrido(*t, "CLIENTE"), (std::vector<long>{4, 2, 3, 1, 5}));
  // Seeking a party lands on its latest note.
  EXPECT_TRUE(t->SEEK(Value(Str(1, 5))));
  // The key holds only the party, right-aligned in 5 characters, so it matches the beginning of
  // three index keys; the first of them is the June note.
  EXPECT_EQ(t->RECNO(), 3);
}

TEST_F(TablasDocumentosTest, NumberingOrdersKeepSeriesAndYearsApart) {
  std::shared_ptr<FALBINV> inv = GSERVIDORES->N<FALBINV>(34);
  struct Doc {
    const char* serie;
    double numero;
    Date fecha;
  };
  const Doc docs[] = {{"B", 1, Date::fromYmd(2024, 5, 1)},
                      {"A", 2, Date::fromYmd(2024, 5, 1)},
                      {"A", 1, Date::fromYmd(2023, 12, 31)},
                      {"A", 10, Date::fromYmd(2024, 5, 1)}};
  for (const Doc& d : docs) {
    inv->APPEND();
    inv->TIPONUM(d.serie);
    inv->CNUMERO(d.numero);
    inv->FECHA(d.fecha);
  }
  // The year decides first, then the series, then the number: 2023 A 1, 2024 A 2, 2024 A 10, 2024
  // B 1. The number is compared by value, so 2 comes before 10.
  EXPECT_EQ(recorrido(*inv, "CNUMERO"), (std::vector<long>{3, 2, 4, 1}));
  // The inventory's date order has no series: the number alone decides within a day.
  EXPECT_EQ(recorrido(*inv, "FECHA"), (std::vector<long>{3, 1, 2, 4}));
  // The walk above left the date order selected, whose keys do not have the form sought next.
  EXPECT_TRUE(inv->SETORDER("CNUMERO"));
  // The key has to be built just as the index builds it: four digits of year, the series, and the
  // number right-aligned in 9 characters.
  EXPECT_TRUE(inv->SEEK(Value("2024A" + Str(10, 9))));
}

TEST_F(TablasDocumentosTest, ArticleNamesSortWithoutCaseButNotWithinASupplier) {
  std::shared_ptr<FARTICULOS> t = GSERVIDORES->N<FARTICULOS>(28);
  struct Articulo {
    double proveedor;
    const char* nombre;
  };
  for (const Articulo& a : {Articulo{7, "tornillo"}, Articulo{7, "Tuerca"}, Articulo{3, "arandela"},
                            Articulo{7, "Arandela"}}) {
    t->APPEND();
    t->PROVEEDOR(a.proveedor);
    t->NOMBRE(a.nombre);
  }
  // "arandela" and "Arandela" count as equal here, so they keep their record order, 3 before 4;
  // "tornillo" precedes "Tuerca" by its second letter.
  EXPECT_EQ(recorrido(*t, "NOMBRE"), (std::vector<long>{3, 4, 1, 2}));
  // By supplier, then the name as stored: "Tuerca" before "tornillo".
  EXPECT_EQ(recorrido(*t, "PROVEEDOR"), (std::vector<long>{3, 4, 2, 1}));
}

TEST_F(TablasDocumentosTest, RepeatedSupplierNotesLieTogether) {
  std::shared_ptr<FALBREC> t = GSERVIDORES->N<FALBREC>(31);
  struct Nota {
    const char* pralbaran;
    double proveedor;
    Date prfecha;
  };
  const Date d = Date::fromYmd(2024, 4, 2);
  for (const Nota& n : {Nota{"A-17", 4, d}, Nota{"A-17", 4, d + 1}, Nota{"A-16", 9, d}, Nota{"A-17", 4, d},
                        Nota{"A-17", 3, d}}) {
    t->APPEND();
    t->PRALBARAN(n.pralbaran);
    t->PROVEEDOR(n.proveedor);
    t->PRFECHA(n.prfecha);
  }
  // The supplier's note number decides first, then the supplier, then the date. "A-16" leads
  // although its supplier is 9; among the "A-17" notes supplier 3 precedes 4. Records 1 and 4
  // agree in all three values and end up side by side, ahead of record 2, dated a day later.
  EXPECT_EQ(recorrido(*t, "REPETIDA"), (std::vector<long>{3, 5, 1, 4, 2}));
}

TEST_F(TablasDocumentosTest, FeaturesFollowTheirRecordsNotTheirNumbers) {
  std::shared_ptr<FARTICULOSC> a = GSERVIDORES->N<FARTICULOSC>(29);
  std::shared_ptr<FFAMILIASC> f = GSERVIDORES->N<FFAMILIASC>(38);
  // The features are added as 3, 1, 2 on purpose: if the number took part in the key, the walk
  // would give 2, 3, 1 instead of the order of entry.
  for (double carnum : {3.0, 1.0, 2.0}) {
    a->APPEND();
    a->ARTICULO(8);
    a->CARNUM(carnum);
    f->APPEND();
    f->FAMILIA(8);
    f->CARNUM(carnum);
  }
  EXPECT_EQ(recorrido(*a, "ARTICULO"), (std::vector<long>{1, 2, 3}));
  EXPECT_EQ(recorrido(*f, "FAMILIA"), (std::vector<long>{1, 2, 3}));
}

TEST_F(TablasDocumentosTest, LinesOfADocumentAreFoundByKindAndNumber) {
  std::shared_ptr<FAPU> t = GSERVIDORES->N<FAPU>(35);
  struct Linea {
    const char* tipo;
    double albaran;
  };
  for (const Linea& l : {Linea{"R", 3}, Linea{"E", 12}, Linea{"E", 10}, Linea{"E", 9}, Linea{"E", 12}}) {
    t->APPEND();
    t->TALBARAN(l.tipo);
    t->ALBARAN(l.albaran);
  }
  // Kind "E" comes before "R", although the "R" line has the lowest number. Within "E" the numbers
  // sort by value, 9 before 10 before 12, and the two lines of note 12 keep their record order.
  EXPECT_EQ(recorrido(*t, "ALBARAN"), (std::vector<long>{4, 3, 2, 5, 1}));
  EXPECT_TRUE(t->SEEK(Value("E" + Str(12, 8))));
  // SEEK stops at the first line of the note; the other, record 5, follows on the next SKIP in
  // this order.
  EXPECT_EQ(t->RECNO(), 2);
}

TEST_F(TablasDocumentosTest, PicturesOfARecordAndSheetFormatsOfAKind) {
  std::shared_ptr<FFOTOS> fotos = GSERVIDORES->N<FFOTOS>(44);
  for (double n : {100.0, 7.0, 7.0}) {
    fotos->APPEND();
    fotos->TIPO("A");
    fotos->NUMERO(n);
  }
  // The order's name is given in lower case: SETORDER finds it whatever the case.
  EXPECT_TRUE(fotos->SETORDER("numero"));
  EXPECT_TRUE(fotos->SEEK(Value("A" + Str(7, 8))));
  // The first of the two pictures numbered 7, although a picture with a higher number was added
  // before them.
  EXPECT_EQ(fotos->RECNO(), 2);

  std::shared_ptr<FFORMHOJA> hojas = GSERVIDORES->N<FFORMHOJA>(24);
  struct Hoja {
    const char* tipo;
    double numero;
  };
  for (const Hoja& h : {Hoja{"LB", 10}, Hoja{"AA", 10}, Hoja{"LB", 2}}) {
    hojas->APPEND();
    hojas->TIPO(h.tipo);
    hojas->NUMERO(h.numero);
  }
  // The kind goes first, so "AA" 10 precedes both "LB" sheets, and then the number by value, 2
  // before 10.
  EXPECT_EQ(recorrido(*hojas, "NUMERO"), (std::vector<long>{2, 3, 1}));
}

TEST_F(TablasDocumentosTest, ClearingATemplateStoresOneBlankOnce) {
  std::shared_ptr<FEXPLANTILLAS> t = GSERVIDORES->N<FEXPLANTILLAS>(6);
  t->APPEND();
  t->TEXTO("Nómina");
  t->CONTENIDO("640|nómina\r\n476|\r\n");
  // A content of nothing but line breaks, tabs and blanks is stored as one single blank, not as an
  // empty text and not as it was given.
  t->CONTENIDO("\r\n\t ");
  EXPECT_EQ(t->CONTENIDO(), " ");
  t->TEXTO("Nómina   ");
  // Compared without trailing blanks, so neither those typed nor any the field adds make a
  // difference.
  EXPECT_EQ(RTrim(t->TEXTO()), "Nómina");
}

}  // namespace
