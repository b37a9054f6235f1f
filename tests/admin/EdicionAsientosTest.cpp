// The journal-entry editor against an owner made of plain values.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <deque>

#include "EmpresaContaPrueba.h"
#include "admin/EdicionAsientos.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;

namespace pruebaconta {
namespace {

// Drives the journal-entry editor without a window: its list, edits, notes and title are plain
// structs that keep what they are given. A test sets the selected rows and queues dialog answers
// in the owner, calls a command of the editor, and then reads the rows shown, the questions asked
// or the texts found. The writing tests read the journal and text tables back as strings. MUESTRA
// comes before any selection, since the selected numbers refer to the rows it shows.
struct Lista : LISTAEDICIONASIENTOS {
  void CABECERAS(const Array& c) override {
    // The headings are kept from the first call only, while the rows are emptied at each one, so a
    // redraw replaces them instead of adding to them.
    if (columnas.empty())
      for (std::size_t i = 1; i <= c.size(); ++i) columnas.push_back(c.at(i).asArray().at(1).toText());
    filas.clear();
  }
  void NUEVOREGISTRO(const Array& v, bool sel) override {
    std::string f;
    // Empty cells stay visible between the bars: "4300001|Cliente uno||100||" is six cells, with
    // concept, credit and document empty.
    for (std::size_t i = 1; i <= v.size(); ++i) f += (i > 1 ? "|" : "") + v.at(i).toText();
    filas.push_back(f);
    // Row numbers count from 1, and a row that arrives selected replaces the whole selection.
    if (sel) seleccion = {static_cast<int>(filas.size())};
  }
  std::vector<int> ASELECCIONADOS() const override { return seleccion; }
  std::vector<std::string> columnas, filas;
  std::vector<int> seleccion;
};
struct Linea : LINEAEDICIONASIENTOS {
  std::string TEXTVALUE() const override { return t; }
  void TEXTVALUE(const std::string& s) override { t = s; }
  std::string t;
};
struct Notas : NOTASEDICIONASIENTOS {
  std::string TEXTVALUE() const override { return t; }
  void TEXTVALUE(const std::string& s) override { t = s; }
  std::string t;
};
struct Titulo : TITULOEDICIONASIENTOS {
  void CAPTION(const std::string& s) override { t = s; }
  std::string t;
};
// What a text dialog was asked with, kept so that a test can check the length limit and the
// initial text.
struct Pregunta {
  std::string titulo;
  int longitud;
  std::string inicial;
};

struct Propietario : PROPIETARIOEDICIONASIENTOS {
  LISTAEDICIONASIENTOS& ODCLV() override { return lista; }
  NOTASEDICIONASIENTOS& ODCNOTAS() override { return notas; }
  TITULOEDICIONASIENTOS& ODCFT() override { return titulo; }
  LINEAEDICIONASIENTOS& ODCTEXTO() override { return texto; }
  LINEAEDICIONASIENTOS& ODCDOCUMENTO() override { return documento; }
  void CREAENLACE(EDICIONASIENTOS& e) override { enlazado = &e; }
  std::optional<std::string> LEETEXTO(const std::string& t, const std::string&, int largo,
                                      const std::string& inicial) override {
    preguntas.push_back({t, largo, inicial});
    // An empty queue answers as a cancelled dialog does, so a test that wants a cancel queues
    // nothing.
    if (respuestas.empty()) return std::nullopt;
    std::optional<std::string> r = respuestas.front();
    respuestas.pop_front();
    return r;
  }
  void AYUDAPGC(const std::string& c) override { consultas.push_back(c); }

  Lista lista;
  Notas notas;
  Titulo titulo;
  Linea texto, documento;
  EDICIONASIENTOS* enlazado = nullptr;
  std::deque<std::optional<std::string>> respuestas;
  std::vector<Pregunta> preguntas;
  std::vector<std::string> consultas;
};

class EdicionAsientosTest : public EmpresaConta {
 protected:
  // Live Diario records of an entry as "account amount" and Diatxt as
  // "account=text/docu/notes", each in record order.
  std::vector<std::string> diario() {
    auto d = GSERVIDORES->N<FDIARIO>(17);
    // Order 0 reads the records as they are stored, which lets a test see where a rewritten entry
    // stands among the others.
    d->SETORDER(0);
    std::vector<std::string> r;
    // Each record starts with type, number and kind: "X1A:5700001 -60.00" is a posting of entry X
    // 1 of kind A, and "X1A: 0.00" its heading record, which has no account.
    for (d->GOTOP(); !d->EOF_(); d->SKIP(1))
      r.push_back(d->TIPO() + LTrim(Str(d->NUMERO())) + d->TPASIENTO() + ":" + RTrim(d->CUENTA()) + " " +
                  LTrim(Str(d->IMPORTE(), 12, 2)));
    return r;
  }
  std::vector<std::string> textos() {
    auto x = GSERVIDORES->N<FDIARIOTXT>(18);
    x->SETORDER(0);
    std::vector<std::string> r;
    for (x->GOTOP(); !x->EOF_(); x->SKIP(1))
      r.push_back(LTrim(Str(x->NUMERO())) + ":" + RTrim(x->CUENTA()) + "=" + RTrim(x->TEXTO()) + "/" +
                  RTrim(x->DOCU()) + "/" + x->NOTAS());
    return r;
  }
  // Entry X 1: A 100, B -60, C -40 with a text for B.
  void asientoEjemplo() {
    cuenta("4300001", "Cliente uno");
    cuenta("5700001", "Caja");
    // The heading record, with no account and no amount, makes four Diario records for three
    // postings. 7000001 gets no account record, so its title is shown empty.
    apunteDiario("X", 1, fecha(3, 2, 2025), "M", "", 0);
    apunteDiario("X", 1, fecha(3, 2, 2025), "M", "4300001", 100);
    apunteDiario("X", 1, fecha(3, 2, 2025), "M", "5700001", -60);
    apunteDiario("X", 1, fecha(3, 2, 2025), "M", "7000001", -40);
    textoDiario("X", 1, "5700001", "Cobro en caja", "F-12");
  }
  // The second line of 4300001, with amount 0, makes four lines that give only three rows.
  std::vector<APUNTECONTABLE> apuntes() {
    return {{"4300001", 100}, {"5700001", -60}, {"4300001", 0}, {"7000001", -40}};
  }
  Propietario p;
};

// Rows are numbered after the lines of one account are joined: 7000001 is fourth in apuntes() but
// is row 3, and SELECCIONADOS gives 3 for it. The order of the selection is kept.
TEST_F(EdicionAsientosTest, PostingsAreShownDebitsFirstAndASelectedRowNamesItsPostingLine) {
  asientoEjemplo();
  EDICIONASIENTOS e(p, "X", 1);
  EXPECT_EQ(p.enlazado, &e);
  EXPECT_EQ(e.FILASDIARIO().size(), 4u);
  auto a = apuntes();
  e.MUESTRA(a, "Asiento 1");
  EXPECT_EQ(p.titulo.t, "Asiento 1");
  EXPECT_THAT(p.lista.columnas, ElementsAre("Cuenta", "Título cuenta", "Concepto", "Debe", "Haber", "Documento"));
  EXPECT_THAT(p.lista.filas, ElementsAre("4300001|Cliente uno||100||", "5700001|Caja|Cobro en caja||60|F-12",
                                         "7000001||||40|"));
  p.lista.seleccion = {2};
  EXPECT_THAT(e.SELECCIONADOS(), ElementsAre(2u));
  p.lista.seleccion = {3, 1};
  EXPECT_THAT(e.SELECCIONADOS(), ElementsAre(3u, 1u));
  // With rows 3 and 1 selected, only the first of the selection is looked up.
  e.PGC();
  EXPECT_THAT(p.consultas, ElementsAre("7000001"));
}

TEST_F(EdicionAsientosTest, AnEntryWithoutPostingsShowsOneRowAndTheSelectionCommandsDoNothing) {
  EDICIONASIENTOS e(p, "X", 0);
  // 5 and -5 on the same account add up to 0, so no posting is left to show.
  std::vector<APUNTECONTABLE> a{{"4300001", 5}, {"4300001", -5}};
  e.MUESTRA(a, "");
  EXPECT_THAT(p.lista.filas, ElementsAre("|ASIENTO SIN APUNTES||"));
  p.lista.seleccion = {1};
  EXPECT_TRUE(e.SELECCIONADOS().empty());
  // An answer is ready, so a command that did ask would get one; the empty list of questions shows
  // that none asked.
  p.respuestas.push_back("no se pide");
  e.CAMBIATEXTO().CAMBIADOCU().BORRATEXTODOCU().PGC();
  EXPECT_TRUE(p.preguntas.empty());
  EXPECT_TRUE(p.consultas.empty());
}

TEST_F(EdicionAsientosTest, ConceptsOfPostingsWithoutTextsAddRowsThatClearingKeeps) {
  asientoEjemplo();
  EDICIONASIENTOS e(p, "X", 1);
  auto a = apuntes();
  e.MUESTRA(a, "");
  // Neither row has a text record. One question serves both, and two rows join the stored one to
  // make three.
  p.lista.seleccion = {1, 3};
  p.respuestas.push_back("Venta al contado");
  e.CAMBIATEXTO();
  ASSERT_EQ(p.preguntas.size(), 1u);
  EXPECT_EQ(p.preguntas[0].titulo, "Cambio del texto del apunte");
  EXPECT_EQ(p.preguntas[0].longitud, 30);
  EXPECT_EQ(p.preguntas[0].inicial, "");
  EXPECT_EQ(e.FILASTEXTO().size(), 3u);
  EXPECT_EQ(e.FILASTEXTO().at(2).asArray().at(1).toNumber(), 0);
  EXPECT_EQ(e.CBUSCATEXTO("4300001"), "Venta al contado");
  EXPECT_EQ(e.CBUSCATEXTO("7000001"), "Venta al contado");
  p.lista.seleccion = {1, 3};
  // Clearing empties the texts but leaves the rows, so the count stays at three.
  e.BORRATEXTODOCU();
  EXPECT_EQ(e.FILASTEXTO().size(), 3u);
  EXPECT_EQ(e.CBUSCATEXTO("4300001"), "");
  // A cancelled dialog changes nothing.
  p.lista.seleccion = {2};
  // The only queued answer went to CAMBIATEXTO, so this dialog comes back cancelled. Column 6 then
  // still holds the stored document.
  e.CAMBIADOCU();
  EXPECT_EQ(e.CBUSCATEXTO("5700001", 6), "F-12");
}

// The document dialog took 20 characters and the text table keeps 15: the
// last five were cut without a word.
TEST_F(EdicionAsientosTest, TheDocumentDialogTakesNoMoreThanTheTextTableKeeps) {
  asientoEjemplo();
  EDICIONASIENTOS e(p, "X", 1);
  auto a = apuntes();
  e.MUESTRA(a, "");
  p.lista.seleccion = {2};
  // Twenty letters, more than the limit. The owner hands them over uncut, so what is checked is
  // the length the editor asks for.
  p.respuestas.push_back("ABCDEFGHIJKLMNOPQRST");
  e.CAMBIADOCU();
  ASSERT_EQ(p.preguntas.size(), 1u);
  EXPECT_EQ(p.preguntas[0].titulo, "Cambio del documento asignado al apunte");
  EXPECT_EQ(p.preguntas[0].longitud, 15);
  EXPECT_EQ(p.preguntas[0].inicial, "F-12");
}

// The search ignores trailing blanks but needs the whole account: "57" finds nothing, although
// 5700001 begins with it. The result counts from 1, and 0 means not found.
TEST_F(EdicionAsientosTest, AnAccountStoredWithTrailingBlanksFindsItsText) {
  textoDiario("X", 2, "5700001     ", "Con blancos");
  apunteDiario("X", 2, fecha(1, 1, 2025), "M", "", 0);
  EDICIONASIENTOS e(p, "X", 2);
  EXPECT_EQ(e.NBUSCATEXTO("5700001"), 1u);
  EXPECT_EQ(e.CBUSCATEXTO("5700001"), "Con blancos");
  EXPECT_EQ(e.NBUSCATEXTO("57"), 0u);
}

TEST_F(EdicionAsientosTest, WritingTakesTheEntryTextsAndTheEntryKindFromTheOrigin) {
  struct Caso {
    const char* tipo;
    const char* claveOri;
    bool textoPropio;      // the entry has its own text row
    const char* editado;   // typed into the entry's text edit
    std::vector<std::string> diario;
    std::vector<std::string> textos;
  };
  // An X entry takes its kind from the first letter of the origin, "A123" giving A, while the E
  // entry stays M with the same origin. A typed text is trimmed and stored in a row without
  // account; when the edits are emptied, a row already there stays, blank, as "1:=//".
  const std::vector<Caso> casos = {
      {"X", "A123", false, "", {"X1A: 0.00", "X1A:4300001 100.00", "X1A:5700001 -60.00", "X1A:7000001 -40.00"},
       {"1:5700001=Cobro en caja/F-12/"}},
      {"X", "A123", false, "  Propio  ", {"X1A: 0.00", "X1A:4300001 100.00", "X1A:5700001 -60.00", "X1A:7000001 -40.00"},
       {"1:5700001=Cobro en caja/F-12/", "1:=Propio//"}},
      {"E", "A123", true, "", {"E1M: 0.00", "E1M:4300001 100.00", "E1M:5700001 -60.00", "E1M:7000001 -40.00"},
       {"1:5700001=Cobro en caja/F-12/", "1:=//"}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(std::string(c.tipo) + " '" + c.editado + "'");
    TearDown();
    SetUp();
    cuenta("4300001", "Cliente uno");
    apunteDiario(c.tipo, 1, fecha(3, 2, 2025), "M", "", 0);
    apunteDiario(c.tipo, 1, fecha(3, 2, 2025), "M", "4300001", 100);
    // Two postings are stored and three are written, so ESCRIBE has to change -100 to -60 and also
    // add a record.
    apunteDiario(c.tipo, 1, fecha(3, 2, 2025), "M", "5700001", -100);
    textoDiario(c.tipo, 1, "5700001", "Cobro en caja", "F-12");
    if (c.textoPropio) textoDiario(c.tipo, 1, "", "Viejo", "D-1");
    // A new owner for each case, because TearDown and SetUp do not renew the fixture's own member
    // p.
    Propietario q;
    EDICIONASIENTOS e(q, c.tipo, 1);
    auto a = apuntes();
    e.MUESTRA(a, "");
    EXPECT_EQ(q.texto.t, c.textoPropio ? "Viejo" : "");
    q.texto.t = c.editado;
    q.documento.t = "";
    // A fresh list, so that what is written does not depend on what MUESTRA did with the first
    // one.
    auto b = apuntes();
    e.ESCRIBE(1, c.claveOri, fecha(4, 2, 2025), b);
    EXPECT_EQ(diario(), c.diario);
    EXPECT_EQ(textos(), c.textos);
  }
}

TEST_F(EdicionAsientosTest, AnEditorOfNumberZeroAppendsEverythingAndANewNumberMovesTheEntry) {
  asientoEjemplo();
  {
    EDICIONASIENTOS e(p, "X", 0);
    // Number 0 loads nothing, even with entry X 1 in the table; the number to write under is given
    // to ESCRIBE.
    EXPECT_EQ(e.FILASDIARIO().size(), 0u);
    std::vector<APUNTECONTABLE> a{{"6000001", 10}, {"5700001", -10}};
    e.MUESTRA(a, "");
    p.lista.seleccion = {1};
    p.respuestas.push_back("Compra");
    e.CAMBIATEXTO();
    std::vector<APUNTECONTABLE> b{{"6000001", 10}, {"5700001", -10}};
    e.ESCRIBE(2, "M001", fecha(5, 2, 2025), b);
  }
  // Four records of entry 1 and three new ones, a heading and two postings.
  EXPECT_EQ(diario().size(), 7u);
  EXPECT_THAT(textos(), ElementsAre("1:5700001=Cobro en caja/F-12/", "2:6000001=Compra//"));
  {
    Propietario q;
    EDICIONASIENTOS e(q, "X", 1);
    auto a = apuntes();
    e.MUESTRA(a, "");
    auto b = apuntes();
    // Loaded as 1 and written as 9: no record stays under 1, the text follows to the new number,
    // and the entry still stands before entry 2 in record order.
    e.ESCRIBE(9, "M001", fecha(5, 2, 2025), b);
    // Four lines went in; the two of 4300001 count as one.
    ASSERT_EQ(e.LINEAS().size(), 3u);
    EXPECT_EQ(e.LINEAS().front().cuenta, "4300001");
  }
  EXPECT_THAT(diario(), ElementsAre("X9M: 0.00", "X9M:4300001 100.00", "X9M:5700001 -60.00", "X9M:7000001 -40.00",
                                    "X2M: 0.00", "X2M:6000001 10.00", "X2M:5700001 -10.00"));
  EXPECT_THAT(textos(), ElementsAre("9:5700001=Cobro en caja/F-12/", "2:6000001=Compra//"));
}

}  // namespace
}  // namespace pruebaconta
