// Every index key, for-condition and filter text the system uses, compiled
// against its table's fields and evaluated on a sample record. Text keys are
// compared as the bytes an index of these ANSI tables holds (Windows-1252;
// an OEM table's keys are in its own code page); the length is the key
// length found on a blank record when the order is created.

#include <gtest/gtest.h>

#include "RecordText.h"
#include "platform/expr/Expression.h"
#include "platform/runtime/Number.h"

namespace {

// Field sets of the tables, with a sample record each.
const char* const kDiarioCabecera =
    "ASIENTO N7=12; FECHA D=20240131; TPASIENTO C1=M; CLAVE C3; CLAVE_ORI C4=A001; TIPO C1=B;"
    "NUMERO N10=345; IMPORTE N14.2=0; CUENTA C12; SALDO N14.2; MULTI C1; MARCA C1=*";
// CUENTA is filled here, so the FECHA key writes "B" near its end where a header gets "A". TIPO
// "E" goes into the key unchanged, and the one-letter CLAVE is padded to three places.
const char* const kDiarioLinea =
    "ASIENTO N7=12; FECHA D=20240131; TPASIENTO C1=M; CLAVE C3=K; CLAVE_ORI C4=A001; TIPO C1=E;"
    "NUMERO N10=345; IMPORTE N14.2=-20.5; CUENTA C12=430000000001; SALDO N14.2; MULTI C1=1; MARCA C1";
// Both halves of the condition TPASIENTO="A".AND.EMPTY(CUENTA) hold on this record.
const char* const kDiarioApertura =
    "ASIENTO N7=1; FECHA D=20230101; TPASIENTO C1=A; CLAVE C3; CLAVE_ORI C4=XA01; TIPO C1=X;"
    "NUMERO N10=9; IMPORTE N14.2=0; CUENTA C12; SALDO N14.2; MULTI C1; MARCA C1";
// The blank before 43 survives because recordFromText trims the whole item but not the value after
// "=". It makes two tests in the keys disagree: CUENTA=" " compares one character and is true, so
// the FECHA key gets "A", while EMPTY(CUENTA) is false and the condition fails.
const char* const kDiarioCuentaConBlanco =
    "ASIENTO N7=1; FECHA D=20230101; TPASIENTO C1=A; CLAVE C3; CLAVE_ORI C4=XA01; TIPO C1=X;"
    "NUMERO N10=9; IMPORTE N14.2=10; CUENTA C12= 43; SALDO N14.2; MULTI C1=9; MARCA C1";
const char* const kDiatxt =
    "TIPO C1=E; NUMERO N10=7; CUENTA C12=430000000001; TEXTO C128=Venta; DOCU C15; MULTI C1=1;"
    "NEGATIVO C1; ACUMULAR C1; NOTAS M10=nota";
// The last test of the file relies on this field set having no TIPO. The text holds two "ñ", so a
// key left in UTF-8 would be two bytes too long.
const char* const kCuentas =
    "CUENTA C12=5720001; TEXTO C64=Caja Señor Peña; DEBE N14.2=1; HABER N14.2; PENTIDAD N3;"
    "PDIRECTO L=T; PTIPO N3; MARCA C1=X";
const char* const kClientes =
    "NUMERO N5=42; NOMBRE C64=Ibáñez; COMERCIAL C40=Tienda; CUENTA C12=430000000042;"
    "BRUTO N14.2=1234.5; MARCA C1";
// One field set serves the cases of both invoice tables, so it carries CLIENTE as well as
// PROVEEDOR. PRFECHA is left out on purpose: DTOS must then give eight blanks and keep the key at
// 20+5+8 = 33 bytes.
const char* const kFacturas =
    "NUMERO N6=7; CNUMERO N9=17; TIPONUM C1=A; FECHA D=20240305; CLIENTE N5=-3; PROVEEDOR N5=12;"
    "PRFACTURA C20=F-2024/001; PRFECHA D; MARCA C1";
const char* const kBancos = "NUMERO N3=2; NOMBRE C30=Caja Rural";
const char* const kAjustes = "TIPO C1=R; NUMERO N6=88; CUENTA C12=600; IMPORTE N14.2=3";
const char* const kAnalitica = "TIPO C1=E; NUMERO N10=5; CUENTA C12=700; ACTIVIDAD N2=3";
const char* const kExtras =
    "NUMERO N6=9; CNUMERO N9=4; TIPONUM C1=0; FECHA D=20241231; TIPO C1=M; CLAVE C3=NOM; MARCA C1";
const char* const kExapun = "NUMERO N6=9; EXTRA N6=11";
// TIPO "S" satisfies the filter tipo =='S' and also serves as the record that TIPO='E' must
// reject.
const char* const kTipos = "TIPO C1=S; NUMERO N3=21; TEXTO C30=General; TPNUMERO N6=100";
// FACTURA has six digits and fills STR(FACTURA,6) completely, with no leading blank and no
// overflow to asterisks.
const char* const kEriva = "TIPO C1=E; FACTURA N6=123456; NUMERO N3=1";
// Adding 100 to BANCO turns 5 into "105", so the bank takes three digits in the key without
// leading blanks.
const char* const kMovbanco = "NUMERO N10=3; BANCO N3=5; FECHA D=20240210; CLAVE C3=TR; MARCA C1";
// Bank 0 gives "100", and the missing date and CLAVE give 8 and 3 blanks, so the key keeps its 14
// bytes.
const char* const kMovbancoSinBanco = "NUMERO N10=3; BANCO N3=0; FECHA D; CLAVE C3; MARCA C1";
const char* const kPagos = "NUMERO N10=3; VTO N10=-4";
const char* const kVtos = "NUMERO N10=8; TIPO C1=C; TPNUMERO N6=55; PENDIENTE N14.2=99.99; FECHA D=20240229";
const char* const kRecibos = "TIPO C1=A; AGENTE N5=15";
const char* const kLbi = "NOMBRE C64=Furgoneta";
// CLIENTE is negative to show that the sign takes one of the five places: STR gives three blanks
// and "-3".
const char* const kAlbaranes =
    "NUMERO N6=5; CNUMERO N9=31; TIPONUM C1=B; FECHA D=20240701; CLIENTE N5=-3; PROVEEDOR N5=77;"
    "FACTURA N6=12; PRALBARAN C20=ALB 9; PRFECHA D=20240630; TIPO C1=T; ALBARAN N8=1234; MARCA C1";
const char* const kLineas = "TALBARAN C1=E; ALBARAN N8=1234; ARTICULO N8=9; FECHA D=20240701";
// The lower-case "é" tells two keys apart: UPPER(NOMBRE) must hold its capital, byte C9, while the
// PROVEEDOR key keeps the name as stored, with byte E9.
const char* const kArticulos =
    "NUMERO N8=9; NOMBRE C64=café molido; PROVEEDOR N5=77; CODIGO C20=CF-1; EAN13 C20=8412345678905;"
    "FAMILIA N3=4; ARTICULO N8=9; TIPO C1=A; MARCA C1";
// NUMERO is five wide, but STR(NUMERO,3) states its own width, so the key takes three places for
// it.
const char* const kInformes = "NUMERO N5=3; NOMBRE C30=Balance; INFORME N5=3; TIPO C1=I; TEXTO C30=Pie";
const char* const kPlantillas = "TEXTO C64=Nómina; CONTENIDO M10";
const char* const kInfoAdicional = "TIPO C1=E; NUMERO N10=1; CLAVE C1=C; TEXTO C60=Matrícula";
// ASI is text with leading blanks, which val skips: it reads 7, inside the range 5 to 10.
const char* const kFentorix = "ASI C6=    7; FEC D=20240630; CTA C12=4300001; IMP N14.2=10";
// This record falls outside both filters: 11 is above 10, and the date is one day after the last
// one accepted.
const char* const kFentorixFuera = "ASI C6=   11; FEC D=20250101; CTA C12=4300001; IMP N14.2=10";
const char* const kDiccionario = "CAMPO C10=TOTAL; TRABAJO C20=VENTAS; TEXTO C30=Total";
// "VENTAS2" begins with "VENTAS", so a filter with the bare word would accept it, as "=" matches a
// prefix. The blanks inside the filter's literal set a blank against the "2" and reject it.
const char* const kDiccionarioOtro = "CAMPO C10=TOTAL; TRABAJO C20=VENTAS2; TEXTO C30=Total";

// One row gives a field set, an expression and what it must yield. The expected value is held as
// text for every result type, and the test reads it according to the type column.
struct Case {
  const char* where;     // the table and order, or the filter's user
  const char* fields;
  const char* text;
  char type;             // result type
  const char* expected;  // C: key bytes; N: number; L: .T./.F.; D: YYYYMMDD
  int length;            // key length of a text key
};

// The length column is the sum of fixed parts. For the FECHA key that is 8 for the date, 1 for
// TPASIENTO, 3 for CLAVE, 1 for the IF on TIPO, 4 for CLAVE_ORI, 10 for STR, 1 for the IF on
// CUENTA and 1 for MULTI: 29. Both branches of each IF are one character wide, so the length is
// the same on a blank record and on a filled one. If a field's width changes in a field set, its
// rows here must change with it.
const Case kCases[] = {
    // Journal: the five orders and the condition of order 4.
    {"Diario FECHA, header", kDiarioCabecera,
     "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI",
     'C', "20240131M   YA001       345A ", 29},
    {"Diario FECHA, line", kDiarioLinea,
     "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI",
     'C', "20240131MK  EA001       345B1", 29},
    {"Diario FECHA, account with a leading blank", kDiarioCuentaConBlanco,
     "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI",
     'C', "20230101A   XXA01         9A9", 29},
    {"Diario NUMERO", kDiarioCabecera, "TIPO+STR(NUMERO,10)+MULTI", 'C', "B       345 ", 12},
    {"Diario CUENTA", kDiarioLinea,
     "CUENTA+DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+MULTI", 'C',
     "43000000000120240131MK  EA001       3451", 40},
    {"Diario CUENTA, header", kDiarioCabecera,
     "CUENTA+DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+MULTI", 'C',
     "            20240131M   YA001       345 ", 40},
    {"Diario TPASIENTO", kDiarioApertura, "DTOS(FECHA)+TPASIENTO", 'C', "20230101A", 9},
    {"Diario TPASIENTO condition, opening header", kDiarioApertura, "TPASIENTO=\"A\".AND.EMPTY(CUENTA)", 'L', ".T.", 0},
    {"Diario TPASIENTO condition, opening line", kDiarioCuentaConBlanco, "TPASIENTO=\"A\".AND.EMPTY(CUENTA)", 'L', ".F.", 0},
    {"Diario TPASIENTO condition, ordinary header", kDiarioCabecera, "TPASIENTO=\"A\".AND.EMPTY(CUENTA)", 'L', ".F.", 0},
    {"Diario MARCA", kDiarioCabecera, "MARCA", 'C', "*", 1},
    {"Diatxt NUMERO", kDiatxt, "TIPO+STR(NUMERO,10)+MULTI+CUENTA", 'C', "E         71430000000001", 24},
    // Accounts, customers, suppliers.
    {"Cuentas CUENTA", kCuentas, "CUENTA", 'C', "5720001     ", 12},
    {"Cuentas TEXTO", kCuentas, "TEXTO", 'C', "Caja Se\xF1or Pe\xF1""a                                                 ", 64},
    {"Cuentas MARCA", kCuentas, "MARCA", 'C', "X", 1},
    {"Clientes NUMERO", kClientes, "NUMERO", 'N', "42", 0},
    {"Clientes NOMBRE", kClientes, "NOMBRE", 'C', "Ib\xE1\xF1""ez                                                          ", 64},
    {"Clientes COMERCIAL", kClientes, "COMERCIAL", 'C', "Tienda                                  ", 40},
    {"Clientes BRUTO", kClientes, "BRUTO", 'N', "1234.5", 0},
    {"Clientes CUENTA", kClientes, "CUENTA", 'C', "430000000042", 12},
    {"Clientes MARCA", kClientes, "MARCA", 'C', " ", 1},
    // Invoices (issued and received share their keys).
    {"Emi NUMERO", kFacturas, "NUMERO", 'N', "7", 0},
    {"Emi CNUMERO", kFacturas, "STR(YEAR(FECHA),4)+TIPONUM+STR(CNUMERO,9)", 'C', "2024A       17", 14},
    {"Emi CLIENTE", kFacturas, "CLIENTE", 'N', "-3", 0},
    {"Emi FECHA", kFacturas, "DTOS(FECHA)+TIPONUM+STR(CNUMERO,9)", 'C', "20240305A       17", 18},
    {"Rec PROVEEDOR", kFacturas, "PROVEEDOR", 'N', "12", 0},
    {"Rec REPETIDA, empty date", kFacturas, "PRFACTURA+STR(PROVEEDOR,5)+DTOS(PRFECHA)", 'C',
     "F-2024/001             12        ", 33},
    {"Banco NUMERO", kBancos, "NUMERO", 'N', "2", 0},
    {"Banco NOMBRE", kBancos, "NOMBRE", 'C', "Caja Rural                    ", 30},
    {"Ajustes NUMERO", kAjustes, "TIPO+STR(NUMERO,6)", 'C', "R    88", 7},
    {"Analitica TNUMERO", kAnalitica, "TIPO+STR(NUMERO,10)+CUENTA+STR(ACTIVIDAD,2)", 'C',
     "E         5700          3", 25},
    {"Extra CNUMERO", kExtras, "STR(YEAR(FECHA),4)+TIPONUM+STR(CNUMERO,9)", 'C', "20240        4", 14},
    {"Extra FECHA", kExtras, "DTOS(FECHA)+TIPO+CLAVE", 'C', "20241231MNOM", 12},
    {"Exapun EXTRA", kExapun, "EXTRA", 'N', "11", 0},
    {"Tipoiva NUMERO", kTipos, "TIPO+STR(NUMERO,3)", 'C', "S 21", 4},
    {"Tipoiva TEXTO", kTipos, "TIPO+TEXTO", 'C', "SGeneral                       ", 31},
    {"Tiporefa TPNUMERO", kTipos, "TIPO+STR(TPNUMERO,6)", 'C', "S   100", 7},
    {"Eriva FACTURA", kEriva, "TIPO+STR(FACTURA,6)", 'C', "E123456", 7},
    {"Movbanco FECHA", kMovbanco, "STR(100+BANCO,3)+DTOS(FECHA)+CLAVE", 'C', "10520240210TR ", 14},
    {"Movbanco FECHA, bank 0 and no date", kMovbancoSinBanco, "STR(100+BANCO,3)+DTOS(FECHA)+CLAVE", 'C',
     "100           ", 14},
    {"Pagos VTO", kPagos, "VTO", 'N', "-4", 0},
    {"Vtos TIPO", kVtos, "TIPO+STR(TPNUMERO,6)", 'C', "C    55", 7},
    {"Vtos PENDIENTE", kVtos, "PENDIENTE", 'N', "99.99", 0},
    {"Vtos FECHA", kVtos, "DTOS(FECHA)", 'C', "20240229", 8},
    {"Recibos AGENTE", kRecibos, "TIPO+STR(AGENTE,5)", 'C', "A   15", 6},
    {"Lbi NOMBRE", kLbi, "NOMBRE", 'C', "Furgoneta                                                       ", 64},
    // Delivery notes, lines, articles, reports, templates, additional information.
    {"Albemi CLIENTE", kAlbaranes, "STR(CLIENTE,5)+DTOS(FECHA)", 'C', "   -320240701", 13},
    {"Albrec PROVEEDOR", kAlbaranes, "STR(PROVEEDOR,5)+DTOS(FECHA)", 'C', "   7720240701", 13},
    {"Albemi FACTURA", kAlbaranes, "FACTURA", 'N', "12", 0},
    {"Albrec REPETIDA", kAlbaranes, "PRALBARAN+STR(PROVEEDOR,5)+DTOS(PRFECHA)", 'C',
     "ALB 9                  7720240630", 33},
    {"Albinv FECHA", kAlbaranes, "DTOS(FECHA)+STR(CNUMERO,9)", 'C', "20240701       31", 17},
    {"Albrep ALBARAN", kAlbaranes, "TIPO+STR(ALBARAN,8)", 'C', "T    1234", 9},
    {"Albrep FACTURA", kAlbaranes, "TIPO+STR(FACTURA,6)", 'C', "T    12", 7},
    {"Lineas ALBARAN", kLineas, "TALBARAN+STR(ALBARAN,8)", 'C', "E    1234", 9},
    {"Lineas ARTICULO", kLineas, "STR(ARTICULO,8)+DTOS(FECHA)", 'C', "       920240701", 16},
    {"Articulos NOMBRE", kArticulos, "UPPER(NOMBRE)", 'C', "CAF\xC9 MOLIDO                                                     ", 64},
    {"Articulos PROVEEDOR", kArticulos, "STR(PROVEEDOR,5)+NOMBRE", 'C',
     "   77caf\xE9 molido                                                     ", 69},
    {"Articulos CODIGO", kArticulos, "CODIGO", 'C', "CF-1                ", 20},
    {"Articulos EAN13", kArticulos, "EAN13", 'C', "8412345678905       ", 20},
    {"Articulos FAMILIA", kArticulos, "FAMILIA", 'N', "4", 0},
    {"Articulosc ARTICULO", kArticulos, "ARTICULO", 'N', "9", 0},
    {"Fotos NUMERO", kArticulos, "TIPO+STR(NUMERO,8)", 'C', "A       9", 9},
    {"Informes NOMBRE", kInformes, "NOMBRE", 'C', "Balance                       ", 30},
    {"Infapun INFORME", kInformes, "INFORME", 'N', "3", 0},
    {"Formhoja NUMERO", kInformes, "TIPO+STR(NUMERO,3)", 'C', "I  3", 4},
    {"Formhoja TEXTO", kInformes, "TIPO+TEXTO", 'C', "IPie                           ", 31},
    {"Plantillas TEXTO", kPlantillas, "TEXTO", 'C', "N\xF3mina                                                          ", 64},
    {"Informacion adicional TNUMERO", kInfoAdicional, "TIPO+STR(NUMERO,10)+CLAVE", 'C', "E         1C", 12},
    // Filters.
    {"journal import, dates", kFentorix, "DToS(fec)>='20240101' .and. DToS(fec)<='20241231'", 'L', ".T.", 0},
    {"journal import, dates outside", kFentorixFuera, "DToS(fec)>='20240101' .and. DToS(fec)<='20241231'", 'L', ".F.", 0},
    {"journal import, numbers", kFentorix, "val(asi)>=5 .and. val(asi)<=10", 'L', ".T.", 0},
    {"journal import, numbers outside", kFentorixFuera, "val(asi)>=5 .and. val(asi)<=10", 'L', ".F.", 0},
    {"report dictionary", kDiccionario, "trabajo='VENTAS              '", 'L', ".T.", 0},
    {"report dictionary, other job", kDiccionarioOtro, "trabajo='VENTAS              '", 'L', ".F.", 0},
    {"configuration import", kTipos, "tipo =='S'", 'L', ".T.", 0},
    {"configuration import, other type", kEriva, "tipo =='S'", 'L', ".F.", 0},
    {"additional information", kInfoAdicional, "TIPO='E'", 'L', ".T.", 0},
    {"additional information, other kind", kTipos, "TIPO='E'", 'L', ".F.", 0},
};

// The fixture holds no state; each test builds its own record from its row, so rows cannot affect
// one another.
class SystemExpressions : public ::testing::TestWithParam<Case> {};

TEST_P(SystemExpressions, compilesAndGivesTheIndexedValue) {
  const Case& c = GetParam();
  const MemoryRecord rec = recordFromText(c.fields);
  const Expression e = Expression::compile(c.text, rec);
  // Type and length are known once the expression is compiled, so they are checked before the
  // sample values are read.
  EXPECT_EQ(e.resultType(), c.type) << c.where;
  EXPECT_EQ(e.resultLength(), c.length) << c.where;
  switch (c.type) {
    case 'C': {
      // The old contents must be gone after evaluateKey, or the comparison below fails.
      std::string key = "left over";
      e.evaluateKey(rec, key);
      EXPECT_EQ(key, c.expected) << c.where;
      // The key of the sample must be as long as the one found on a blank record, since an index
      // gives its keys one fixed length.
      EXPECT_EQ(static_cast<int>(key.size()), c.length) << c.where;
      break;
    }
    case 'L':
      // An expected text other than ".T." counts as false.
      EXPECT_EQ(e.evaluateLogic(rec), std::string(c.expected) == ".T.") << c.where;
      break;
    case 'N':
      // The expected text is converted with the runtime's Val, and the comparison allows for the
      // last bits of fractions such as 99.99.
      EXPECT_DOUBLE_EQ(e.evaluate(rec).asNumber(), Val(c.expected)) << c.where;
      break;
    default: FAIL() << c.where;
  }
}

// Each row runs as a test of its own, so one wrong key does not hide the rest. GoogleTest names
// them by index, and the where text in the messages tells which table and order failed.
INSTANTIATE_TEST_SUITE_P(AllOrdersAndFilters, SystemExpressions, ::testing::ValuesIn(kCases));

// The journal's FECHA order: headers sort before their lines, "B" sorts after
// "E", "R" and "X", and sub-entry headers all precede sub-entry lines.
TEST(SystemExpressionsOrdering, journalFechaKeyOrdersAsDescribed) {
  const char* fecha =
      "DTOS(FECHA)+TPASIENTO+CLAVE+IF(TIPO=\"B\",\"Y\",TIPO)+CLAVE_ORI+STR(NUMERO,10)+IF(CUENTA=\" \",\"A\", \"B\")+MULTI";
  // The records differ in just these three fields, so the order of two keys is decided by the
  // first of them that differs. Counted from 0, TIPO's letter stands at 12, the "A" or "B" for
  // CUENTA at 27 and MULTI at 28, which makes TIPO outrank CUENTA and CUENTA outrank MULTI.
  auto keyOf = [&](const char* tipo, const char* cuenta, const char* multi) {
    MemoryRecord rec = recordFromText(kDiarioCabecera);
    rec.set("TIPO", tipo);
    rec.set("CUENTA", cuenta);
    rec.set("MULTI", multi);
    std::string key;
    Expression::compile(fecha, rec).evaluateKey(rec, key);
    return key;
  };
  // Stored as it is, "B" would sort before "X"; the key writes "Y" in its place, and "X" is below
  // "Y".
  EXPECT_LT(keyOf("X", "", ""), keyOf("B", "", ""));
  EXPECT_LT(keyOf("E", "", ""), keyOf("R", "", ""));
  // Both keys carry "Y" for the type, so the blank CUENTA decides: its "A" comes before the "B" of
  // a filled one.
  EXPECT_LT(keyOf("B", "", ""), keyOf("B", "430", ""));
  // MULTI alone would give the opposite order, since a blank sorts before "1", but the letter for
  // CUENTA comes earlier in the key and settles it.
  EXPECT_LT(keyOf("E", "", "1"), keyOf("E", "430", " "));
  // Here the type and the CUENTA letter are equal, so the blank MULTI puts the plain line before
  // the sub-entry line.
  EXPECT_LT(keyOf("E", "430", " "), keyOf("E", "430", "1"));
}

// The configuration import sets its type filter on the chart of accounts
// too, which has no TIPO field: a clear compile error, not a crash.
TEST(SystemExpressionsOrdering, typeFilterOnTheChartOfAccountsIsAnUnknownName) {
  const MemoryRecord cuentas = recordFromText(kCuentas);
  try {
    // Field names match in any letter case, so the lower case of tipo is not what makes this fail.
    // The Error comes from compile itself, before any record is evaluated, so code that sets this
    // filter must expect it there.
    Expression::compile("tipo =='R'", cuentas);
    FAIL();
  } catch (const Error& e) {
    EXPECT_EQ(e.GENCODE, EG_NOVAR);
    // The unknown name opens the text, so the fault lies at character 0.
    EXPECT_EQ(e.position, 0);
  }
}

}  // namespace
