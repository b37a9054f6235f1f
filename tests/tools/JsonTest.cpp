/*
 * Checks the table tool's JSON reader and its table text helpers by calling them directly, with no
 * table file on disk. A parsed Json value is also what fieldValueFrom and readStructure take, so
 * the later tests build their input with the class the first two examine. Accepted input is
 * compared by value, and refused input has to end in an Error.
 */
#include <gtest/gtest.h>

#include "Json.h"
#include "TableText.h"
#include "platform/runtime/Error.h"

using dbftool::Json;

TEST(Json, RoundTripKeepsMemberOrderNumbersAndEscapes) {
  // A raw string, so the backslashes reach the parser and it decodes the escapes itself.
  const std::string text =
      R"({"b":[1,-2.50,3e2,true,false,null],"a":"t\u00e9\n\"q\"\\ \ud83d\ude00","c":{}})";
  const Json j = Json::parse(text);
  ASSERT_EQ(j.members().size(), 3u);
  EXPECT_EQ(j.members()[0].first, "b");
  EXPECT_EQ(j.find("b")->items()[1].text(), "-2.50");  // decimals survive
  EXPECT_DOUBLE_EQ(j.find("b")->items()[2].asNumber(), 300);
  EXPECT_EQ(j.find("a")->text(), "té\n\"q\"\\ \xF0\x9F\x98\x80");
  // The dump is compared with its own second reading, not with the source text, which may spell
  // the same escape differently.
  EXPECT_EQ(Json::parse(j.dump()).dump(), j.dump());
  EXPECT_EQ(Json::number(0.1).text(), "0.1");
  EXPECT_EQ(Json::string(std::string("\x01", 1)).dump(), "\"\\u0001\"");
}

TEST(Json, BadTextGivesErrorWithPlace) {
  const struct {
    const char* text;
    const char* why;
  } cases[] = {
      {"", "value expected"},
      {"[1,2", "']' expected"},
      {"{\"a\" 1}", "':' expected"},
      {"{a:1}", "member name expected"},
      {"\"abc", "unterminated string"},
      {"\"\\ud800\"", "lone surrogate"},
      {"\"\\x\"", "bad escape"},
      {"01x", "text after the end"},
      {"-", "digit expected"},
      {"[1]\n  ]", "line 2, column 3"},
  };
  for (const auto& c : cases) {
    try {
      Json::parse(c.text);
      ADD_FAILURE() << c.text;
    } catch (const Error& e) {
      EXPECT_NE(e.DESCRIPTION.find(c.why), std::string::npos) << c.text << " -> " << e.DESCRIPTION;
      EXPECT_EQ(e.GENCODE, EG_CORRUPTION);
    }
  }
  EXPECT_THROW(Json::parse(std::string(100000, '[')), Error);  // no stack overflow
}

TEST(TableText, FieldValuesFromDataValues) {
  const FieldDef c{"C", 'C', 5, 0}, n{"N", 'N', 8, 2}, d{"D", 'D', 8, 0}, l{"L", 'L', 1, 0};
  EXPECT_EQ(dbftool::fieldValueFrom(c, Json::string("ñu")).asText(), "ñu");
  EXPECT_EQ(dbftool::fieldValueFrom(c, Json{}).asText(), "");
  EXPECT_DOUBLE_EQ(dbftool::fieldValueFrom(n, Json::numberText("-1.25")).asNumber(), -1.25);
  EXPECT_DOUBLE_EQ(dbftool::fieldValueFrom(n, Json::string(" 7.5 ")).asNumber(), 7.5);
  EXPECT_DOUBLE_EQ(dbftool::fieldValueFrom(n, Json::string("")).asNumber(), 0);
  EXPECT_EQ(dbftool::fieldValueFrom(d, Json::string("2024-02-29")).asDate(), Date::fromYmd(2024, 2, 29));
  EXPECT_EQ(dbftool::fieldValueFrom(d, Json::string("20240229")).asDate(), Date::fromYmd(2024, 2, 29));
  EXPECT_TRUE(dbftool::fieldValueFrom(d, Json::string("")).asDate().isEmpty());
  EXPECT_TRUE(dbftool::fieldValueFrom(l, Json::string(".T.")).asLogic());
  EXPECT_FALSE(dbftool::fieldValueFrom(l, Json::boolean(false)).asLogic());

  // 2023 has no 29 February, and a date must come as text: the number 20240101 is refused although
  // the text "20240229" is taken.
  const std::pair<FieldDef, Json> bad[] = {
      {n, Json::string("12a")},          {n, Json::boolean(true)},         {d, Json::string("2023-02-29")},
      {d, Json::string("29/02/2024")},   {d, Json::number(20240101)},      {l, Json::string("maybe")},
      {c, Json::boolean(true)},
  };
  for (const auto& [f, v] : bad) EXPECT_THROW(dbftool::fieldValueFrom(f, v), Error) << f.name << " " << v.dump();
}

TEST(TableText, TsvEscapesRoundTrip) {
  // Ends in real backslashes before e and n, so unescaping must not turn that last pair into a
  // line break.
  const std::string s = "a\tb\nc\rd\\e\\n";
  EXPECT_EQ(dbftool::tsvEscape(s).find_first_of("\t\n\r"), std::string::npos);
  EXPECT_EQ(dbftool::tsvUnescape(dbftool::tsvEscape(s)), s);
  EXPECT_THROW(dbftool::readDataTsv("A\tB\n1\n"), Error);
  // The header ends in CRLF and a blank line parts the rows, yet two rows come out. An asterisk
  // under _deleted marks the first.
  const auto rows = dbftool::readDataTsv("_recno\t_deleted\tA\r\n7\t*\tx\\ty\n\n8\t\t\n");
  ASSERT_EQ(rows.size(), 2u);
  EXPECT_TRUE(rows[0].deleted);
  EXPECT_FALSE(rows[1].deleted);
  // The two underscore columns stay out of values, so index 0 is column A.
  EXPECT_EQ(rows[0].values.at(0).second.text(), "x\ty");
}

TEST(TableText, StructureRejectsBadFields) {
  // Some cases sit on a limit: N 5,4 leaves no room for a digit and the point beside four
  // decimals, "a" repeats "A" in another case, and the last name has 11 characters.
  const char* bad[] = {
      "[]", R"([["1A","C",5]])", R"([["A","X",5]])", R"([["A","C",0]])", R"([["A","C",300]])",
      R"([["A","N",5,4]])", R"([["A","C",5],["a","C",5]])", R"([["ABCDEFGHIJK","C",5]])", R"({"name":"A"})",
  };
  for (const char* b : bad) EXPECT_THROW(dbftool::readStructure(Json::parse(b)), Error) << b;
  // A date given without a length gets 8, and a lower-case name comes back in capitals.
  const auto f = dbftool::readStructure(Json::parse(R"([["fecha","d"],{"name":"n","type":"N","length":6,"decimals":2}])"));
  ASSERT_EQ(f.size(), 2u);
  EXPECT_EQ(f[0].name, "FECHA");
  EXPECT_EQ(f[0].length, 8);
  EXPECT_EQ(f[1].decimals, 2);
}
