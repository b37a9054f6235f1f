// The labels of a document kind and the values of one document.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "EmpresaContaPrueba.h"
#include "admin/InfoAdicional.h"
#include "core/JTabla.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"

using ::testing::ElementsAre;

namespace pruebaconta {
namespace {

// Works on two tables: slot 41 holds the labels, one set per document kind, and slot 42 the
// values, one set per kind and document number. The helpers write records directly, so the object
// under test is checked against known contents.
class InfoAdicionalTest : public EmpresaConta {
 protected:
  long etiqueta(const std::string& tipo, const std::string& clave, const std::string& codigo) {
    auto t = GSERVIDORES->N<FETICOD>(41);
    t->APPEND();
    t->TIPO(tipo);
    t->CLAVE(clave);
    t->FORMA("C");
    t->CODIGO(codigo);
    // The record number is read before the slot is closed, since t has no open table behind it
    // afterwards.
    const long r = t->RECNO();
    GSERVIDORES->DBFCIERRA(41);
    return r;
  }
  long dato(const std::string& tipo, double numero, const std::string& clave, const std::string& texto) {
    auto t = GSERVIDORES->N<FETIDAT>(42, Value(1));
    t->APPEND();
    t->TIPO(tipo);
    t->NUMERO(numero);
    t->CLAVE(clave);
    t->TEXTO(texto);
    t->COMMIT();
    return t->RECNO();
  }
  // The editor's table from what the object holds.
  static JTABLA tabla(const CLINFOADICIONAL& info) {
    Array filas;
    // Position 0 is the letter A and 25 is Z, and the table has one row per letter whether or not
    // it has a label.
    for (int n = 0; n < 26; ++n) filas.add(Value(Array{info.AETIQUETAS[n], info.ADATOS[n]}));
    return JTABLA(Array{Array{"ETIQUETA", "C", 19, 0}, Array{"DATO", "C", 64, 0}}, filas);
  }
  static void pon(JTABLA& t, char letra, const char* campo, const std::string& v) {
    // Records count from 1: A is record 1 and Q is 'Q' - 'A' + 1 = 17.
    t.GOTO(letra - 'A' + 1);
    t.FIELDPUT(campo, Value(v));
  }
  // Live records of a table, {recno, TIPO, CLAVE, text} in record order.
  static std::vector<std::string> vivos(int slot) {
    auto t = GSERVIDORES->N(slot);
    t->SETORDER(0);
    std::vector<std::string> r;
    const bool eti = slot == 41;
    for (t->GOTOP(); !t->EOF_(); t->SKIP(1))
      r.push_back(std::to_string(t->RECNO()) + ":" + t->FIELDGET("TIPO").toText() +
                  (eti ? "" : LTrim(Str(t->FIELDGET("NUMERO").toNumber()))) + t->FIELDGET("CLAVE").toText() + "=" +
                  RTrim(t->FIELDGET(eti ? "CODIGO" : "TEXTO").toText()));
    if (eti) {
      GSERVIDORES->DBFCIERRA(41);
    } else {
      // The value table stays open, so order 1 is put back after the walk in record order; the
      // label table is closed instead.
      t->SETORDER(1);
    }
    return r;
  }
};

TEST_F(InfoAdicionalTest, AKindWithoutLabelsGivesNoColumnAndNumberZeroReadsNoValue) {
  // This record would match a search for kind E and number 0, but 0 means that there is no
  // document yet, so it must not be picked up.
  dato("E", 0, "A", "no es de nadie");
  CLINFOADICIONAL info("E", 0);
  for (const std::string& s : info.AETIQUETAS) EXPECT_EQ(s, "");
  for (const std::string& s : info.ADATOS) EXPECT_EQ(s, "");
  COLUMNASDLV cols;
  info.PONETIQUETASDLV(cols);
  EXPECT_TRUE(cols.empty());
}

TEST_F(InfoAdicionalTest, LabelledLettersGiveColumnsInLetterOrderAndCellsReadTheirValues) {
  // Written out of letter order and mixed with a label of kind R, so neither record order nor a
  // missing filter would give the expected B, F.
  etiqueta("E", "F", "Matrícula");
  etiqueta("R", "C", "De otra clase");
  etiqueta("E", "B", "Pedido");
  dato("E", 7, "B", "P-17");
  CLINFOADICIONAL info("E", 7);
  COLUMNASDLV cols;
  info.PONETIQUETASDLV(cols);
  ASSERT_EQ(cols.size(), 2u);
  // A column's symbol is "IA" followed by its letter. LEEDLV, LEECAMPO and GRABADLV find the
  // letter again from it.
  EXPECT_EQ(cols[0].SIMBOLO, "IAB");
  EXPECT_EQ(cols[0].CABECERA, "Pedido");
  EXPECT_EQ(cols[1].SIMBOLO, "IAF");
  EXPECT_EQ(cols[1].CABECERA, "Matrícula");
  EXPECT_EQ(cols[1].TIPO, 8);
  EXPECT_EQ(cols[1].LONGITUD, 20u);
  EXPECT_EQ(cols[1].ALINEACION, 2);
  EXPECT_EQ(cols[1].EDICION, 1);
  EXPECT_EQ(cols[1].EDICIONVARIOS.asArray().at(3).toNumber(), 64);
  EXPECT_EQ(info.LEEDLV(7, "IAB"), "P-17");
  // F has a label but document 7 has no value for it, and document 8 has no values: both read as
  // empty text and not as an error.
  EXPECT_EQ(info.LEEDLV(7, "IAF"), "");
  EXPECT_EQ(info.LEECAMPO(8, "IAB"), "");
}

TEST_F(InfoAdicionalTest, KeysThatAreNotCapitalLettersAreNeverShownNorChanged) {
  etiqueta("E", "A", "Uno");
  // If case were ignored this record would be taken for the letter A, shown in its row and
  // overwritten by the save.
  dato("E", 3, "a", "minúscula");
  dato("E", 3, "1", "cifra");
  CLINFOADICIONAL info("E", 3);
  EXPECT_EQ(info.ADATOS[0], "");
  JTABLA t = tabla(info);
  pon(t, 'A', "DATO", "nuevo");
  info.GRABA(3, t);
  // The new value of A is appended as a third record, and the two odd keys keep their place and
  // text.
  EXPECT_THAT(vivos(42), ElementsAre("1:E3a=minúscula", "2:E31=cifra", "3:E3A=nuevo"));
}

TEST_F(InfoAdicionalTest, ClearingALabelKeepsItsValuesAndChangingOneSideWritesOnlyThatSide) {
  etiqueta("E", "C", "Color");
  etiqueta("E", "D", "Destino");
  dato("E", 5, "C", "rojo");
  {
    CLINFOADICIONAL info("E", 5);
    JTABLA t = tabla(info);
    // An empty label deletes its record in slot 41. The value "rojo" stays in slot 42, where it
    // would show again if C were given a label.
    pon(t, 'C', "ETIQUETA", "");
    pon(t, 'D', "DATO", "Bilbao");
    info.GRABA(5, t);
  }
  EXPECT_THAT(vivos(41), ElementsAre("2:ED=Destino"));
  EXPECT_THAT(vivos(42), ElementsAre("1:E5C=rojo", "2:E5D=Bilbao"));
  {
    CLINFOADICIONAL info("E", 5);
    JTABLA t = tabla(info);
    // Only the label of D changes. Record 2 is rewritten in place, and the values come out exactly
    // as before.
    pon(t, 'D', "ETIQUETA", "Lugar");
    info.GRABA(5, t);
  }
  EXPECT_THAT(vivos(41), ElementsAre("2:ED=Lugar"));
  EXPECT_THAT(vivos(42), ElementsAre("1:E5C=rojo", "2:E5D=Bilbao"));
}

TEST_F(InfoAdicionalTest, AValueUnderAnEmptyLabelIsSavedAndANewDocumentTakesTheNumberGivenToGraba) {
  // The object is built for number 0, as for a document not numbered yet; the 12 given to GRABA is
  // what goes into the record.
  CLINFOADICIONAL info("E", 0);
  JTABLA t = tabla(info);
  pon(t, 'Q', "DATO", "sin etiqueta");
  info.GRABA(12, t);
  EXPECT_THAT(vivos(41), ElementsAre());
  EXPECT_THAT(vivos(42), ElementsAre("1:E12Q=sin etiqueta"));
}

TEST_F(InfoAdicionalTest, ListCellWritesAppendChangeAndDeleteAndAnEmptyValueWithoutRecordWritesNothing) {
  etiqueta("E", "B", "Pedido");
  CLINFOADICIONAL info("E", 0);
  // Blanks alone count as an empty value, so no record is appended.
  info.GRABADLV(4, "IAB", "   ");
  EXPECT_EQ(GSERVIDORES->N(42)->RECCOUNT(), 0);
  info.GRABADLV(4, "IAB", "P-1");
  // The second write finds record 1 and changes it, so the document never has two values for B.
  info.GRABADLV(4, "IAB", "P-2");
  EXPECT_THAT(vivos(42), ElementsAre("1:E4B=P-2"));
  info.GRABADLV(4, "IAB", "");
  EXPECT_THAT(vivos(42), ElementsAre());
  info.GRABADLV(4, "IAb", "minúscula");
  // RECCOUNT still counts the deleted record while vivos skips it. A count of 1 therefore shows
  // that the lower-case letter appended nothing.
  EXPECT_EQ(GSERVIDORES->N(42)->RECCOUNT(), 1);
}

// Saving twice without setting the page up again appended every new value
// a second time.
TEST_F(InfoAdicionalTest, ASecondSaveOfTheSameEditsChangesNothing) {
  etiqueta("E", "A", "Uno");
  CLINFOADICIONAL info("E", 9);
  JTABLA t = tabla(info);
  pon(t, 'A', "DATO", "valor");
  pon(t, 'B', "ETIQUETA", "Dos");
  pon(t, 'B', "DATO", "otro");
  info.GRABA(9, t);
  // The first save leaves the object holding what it wrote, so the second finds no difference
  // between the table and its own arrays.
  info.GRABA(9, t);
  EXPECT_THAT(vivos(42), ElementsAre("1:E9A=valor", "2:E9B=otro"));
  EXPECT_THAT(vivos(41), ElementsAre("1:EA=Uno", "2:EB=Dos"));
  EXPECT_EQ(info.ADATOS[0], "valor");
}

// With two label records of one letter the later one is shown, and the
// earlier one was the one changed: the edit seemed not to take.
TEST_F(InfoAdicionalTest, TheLabelRecordShownIsTheOneChangedOrDeleted) {
  etiqueta("E", "K", "Antigua");
  etiqueta("E", "K", "Vigente");
  {
    CLINFOADICIONAL info("E", 0);
    // Position 10 is the letter K, and the later of its two records is the one loaded.
    EXPECT_EQ(info.AETIQUETAS[10], "Vigente");
    JTABLA t = tabla(info);
    pon(t, 'K', "ETIQUETA", "Cambiada");
    info.GRABA(0, t);
    EXPECT_EQ(info.AETIQUETAS[10], "Cambiada");
  }
  EXPECT_THAT(vivos(41), ElementsAre("1:EK=Antigua", "2:EK=Cambiada"));
  {
    CLINFOADICIONAL info("E", 0);
    JTABLA t = tabla(info);
    pon(t, 'K', "ETIQUETA", "");
    info.GRABA(0, t);
  }
  // Deleting the shown label leaves the earlier record alone, so the letter K has a label again
  // the next time it is loaded.
  EXPECT_THAT(vivos(41), ElementsAre("1:EK=Antigua"));
}

// The kind went into the filter's text: a quote or a longer code read
// other kinds' labels.
TEST_F(InfoAdicionalTest, AKindThatIsNotOneCharacterIsRefused) {
  etiqueta("E", "A", "Uno");
  for (const char* tipo : {"", "EE", "'", "Ñ", "E'.OR.'X"}) {
    SCOPED_TRACE(tipo);
    if (Len(tipo) == 1) {
      CLINFOADICIONAL info(tipo, 0);  // one character: a kind like any other
      // The only label belongs to kind E, so a one-character code read as a plain value finds
      // none.
      EXPECT_EQ(info.AETIQUETAS[0], "");
      continue;
    }
    EXPECT_THROW(CLINFOADICIONAL(tipo, 0), Error);
  }
}

}  // namespace
}  // namespace pruebaconta
