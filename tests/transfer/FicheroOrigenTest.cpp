/*
 * Checks how FicheroOrigen opens and reads DBF source tables. The tests write a small table
 * through the support writers, open it with the list of fields they require, then walk the records
 * and compare decoded text, numbers and dates. A bad structure must be refused by the constructor,
 * while a bad value inside a record surfaces only when that field is read. Reading must also leave
 * the folder's contents as they were.
 */
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "support/PaqueteOrigen.h"
#include "support/TempDir.h"
#include "transfer/FicheroOrigen.h"

using namespace testsupport;
using ::testing::HasSubstr;

namespace {

class FicheroOrigenTest : public ::testing::Test {
 protected:
  std::string ruta(const std::string& nombre) const { return dir.path() + "/" + nombre; }
  // The message the file is refused with; empty when it opens.
  std::string rechazo(const std::string& r, const std::vector<CampoRequerido>& campos) {
    try {
      // Constructing the object is the whole check: it throws Error on refusal. An exception of
      // another type is not caught here and fails the test.
      FicheroOrigen f(r, campos);
      return {};
    } catch (const Error& e) {
      return e.DESCRIPTION;
    }
  }
  // GoogleTest builds a new fixture for each test, so tests can reuse names such as pscue01.dbf
  // without seeing each other's files.
  TempDir dir;
};

TEST_F(FicheroOrigenTest, TextosPorLaMarcaDePaginaDeCodigos) {
  // These accented letters exist in all three code pages tested, so one expected text serves every
  // mark. The euro sign does not, hence its own test.
  const std::string nombre = "Ñandú açaí Müller nº";
  const struct {
    unsigned char marca;
    CodePage cp;
  } casos[] = {{0x00, CodePage::Dos850},
               {0x01, CodePage::Dos437},
               {0x02, CodePage::Dos850},
               {0x03, CodePage::Windows1252},
               {0x57, CodePage::Windows1252}};
  for (const auto& c : casos) {
    const std::string r = ruta("pscue01.dbf");
    escribeSubcuentas(r, 10, {{"4300000001", nombre}}, {0x03, c.marca});
    FicheroOrigen f(r, camposSubcuentas());
    EXPECT_EQ(f.paginaCodigos(), c.cp);
    // No call to primero() comes first: a newly opened file must already stand on its first
    // record.
    ASSERT_FALSE(f.fin());
    const std::string& esperado = nombre;
    // texto() keeps the field's padding, so it is trimmed before comparing. The cast prints the
    // mark as a number instead of a raw character.
    EXPECT_EQ(RTrim(f.texto(f.campo("NOM"))), esperado) << int(c.marca);
  }
}

TEST_F(FicheroOrigenTest, EuroDesdeAnsi) {
  const std::string r = ruta("pscue01.dbf");
  escribeSubcuentas(r, 6, {{"430001", "Cobro 5 €"}}, {0x03, 0x03});
  FicheroOrigen f(r, camposSubcuentas());
  EXPECT_THAT(f.texto(f.campo("NOM")), ::testing::StartsWith("Cobro 5 €"));
}

TEST_F(FicheroOrigenTest, VersionesDeCabeceraYBorrados) {
  for (unsigned char v : {0x03, 0x83, 0xF5, 0x30}) {
    const std::string r = ruta("pscon01.dbf");
    // The second record carries the deleted flag.
    escribeDiarioOrigen(r, 6,
                        {{"7", Date::fromYmd(2024, 3, 1), "Uno", "430001", 100, "D"},
                         {"7", Date::fromYmd(2024, 3, 1), "Uno", "700000", 100, "H", true},
                         {"8", Date::fromYmd(2024, 3, 2), "Dos", "572000", 12.5, "H"}},
                        {v, 0x00});
    FicheroOrigen f(r, camposDiario());
    std::vector<std::uint32_t> vistos;
    for (f.primero(); !f.fin(); f.siguiente()) vistos.push_back(f.recno());
    // Deleted records are skipped but still count in the numbering: of three records, the walk
    // sees 1 and 3.
    EXPECT_EQ(vistos, (std::vector<std::uint32_t>{1, 3})) << int(v);
    f.primero();
    // One step from record 1 lands on record 3, so the values below are 12.5, 2 March and H.
    f.siguiente();
    EXPECT_EQ(f.numero(f.campo("IMP")), 12.5);
    EXPECT_EQ(f.fecha(f.campo("FEC")), Date::fromYmd(2024, 3, 2));
    EXPECT_EQ(f.texto(f.campo("TIP")), "H");
  }
}

TEST_F(FicheroOrigenTest, FicheroSinRegistrosDaLaAnchuraDeCta) {
  const std::string r = ruta("pscue01.dbf");
  escribeSubcuentas(r, 10, {});
  FicheroOrigen f(r, camposSubcuentas());
  EXPECT_TRUE(f.fin());
  // With no records to measure, the account width has to come from the field's declaration, here
  // 10.
  EXPECT_EQ(f.campos().at(static_cast<std::size_t>(f.campo("CTA"))).longitud, 10);
}

TEST_F(FicheroOrigenTest, FicherosDanadosSeRechazanConSuMotivo) {
  const std::string r = ruta("pscon01.dbf");
  auto buenDiario = [&] {
    escribeDiarioOrigen(r, 6,
                        {{"7", Date::fromYmd(2024, 3, 1), "Uno", "430001", 100, "D"},
                         {"7", Date::fromYmd(2024, 3, 1), "Uno", "700000", 100, "H"}});
  };
  // Takes the number of bytes to cut from the end, not the size to keep.
  auto trunca = [&](std::uintmax_t menos) { std::filesystem::resize_file(r, std::filesystem::file_size(r) - menos); };
  auto escribeBytes = [&](const std::string& b) { std::ofstream(r, std::ios::binary | std::ios::trunc) << b; };
  const struct {
    const char* caso;
    std::function<void()> prepara;
    const char* motivo;
  } casos[] = {
      {"no existe", [&] { std::filesystem::remove(r); }, "no existe"},
      {"no es dbf", [&] { escribeBytes("Esto no es una tabla, es una nota de texto cualquiera."); },
       "no es una tabla DBF"},
      {"vacío", [&] { escribeBytes(""); }, "no es una tabla DBF"},
      {"truncado",
       [&] {
         buenDiario();
         trunca(20);
       },
       "faltan registros"},
      {"cabecera cortada",
       [&] {
         // Cutting the size less 40 leaves 40 bytes: the 32-byte fixed DBF header and 8 bytes of
         // the first field descriptor.
         buenDiario();
         trunca(std::filesystem::file_size(r) - 40);
       },
       "cabecera"},
      {"falta un campo",
       [&] {
         escribeDbfOrigen(
             r, {{"ASI", 'C', 6, 0}, {"FEC", 'D', 8, 0}, {"CTA", 'C', 6, 0}, {"IMP", 'N', 16, 2}, {"TIP", 'C', 1, 0}},
             {});
       },
       "falta el campo REF"},
      {"tipo cambiado",
       [&] {
         escribeDbfOrigen(r,
                          {{"ASI", 'N', 6, 0},
                           {"FEC", 'D', 8, 0},
                           {"REF", 'C', 6, 0},
                           {"CTA", 'C', 6, 0},
                           {"IMP", 'N', 16, 2},
                           {"TIP", 'C', 1, 0}},
                          {});
       },
       "el campo ASI no es de tipo carácter"},
      {"marca desconocida",
       [&] {
         escribeDiarioOrigen(r, 6, {}, {0x03, 0xC8});
       },
       "página de códigos"},
  };
  for (const auto& c : casos) {
    c.prepara();
    // The message must give both the reason and the path. A file that wrongly opens yields an
    // empty text, which matches neither.
    EXPECT_THAT(rechazo(r, camposDiario()), AllOf(HasSubstr(c.motivo), HasSubstr(r))) << c.caso;
  }
}

TEST_F(FicheroOrigenTest, ValoresMalosNombranElRegistro) {
  const std::string r = ruta("pscon01.dbf");
  escribeDbfOrigen(r,
                   {{"ASI", 'C', 6, 0},
                    {"FEC", 'D', 8, 0},
                    {"REF", 'C', 6, 0},
                    {"CTA", 'C', 6, 0},
                    {"IMP", 'N', 16, 2},
                    {"TIP", 'C', 1, 0}},
                   {{{"1", "20240101", "a", "430001", "12x", "D"}}, {{"2", "20241340", "a", "430001", "1", "D"}}});
  // Opening succeeds despite "12x" in IMP and a date with month 13 and day 40, since the structure
  // is valid.
  FicheroOrigen f(r, camposDiario());
  try {
    f.numero(f.campo("IMP"));
    // Without this, a numero() that returned normally would let the test pass.
    ADD_FAILURE();
  } catch (const Error& e) {
    EXPECT_THAT(e.DESCRIPTION, AllOf(HasSubstr("registro 1"), HasSubstr("IMP")));
  }
  f.siguiente();
  EXPECT_THROW(f.fecha(f.campo("FEC")), Error);
}

TEST_F(FicheroOrigenTest, ElFicheroNoCambiaAlLeerlo) {
  escribeSubcuentas(ruta("pscue01.dbf"), 6, {{"430001", "Ana"}, {"572000", "Caja", true}});
  const auto antes = contenidoCarpeta(dir.path());
  {
    // The inner block destroys the reader before the second comparison, so a change made on
    // closing would show too.
    FicheroOrigen f(ruta("pscue01.dbf"), camposSubcuentas());
    for (f.primero(); !f.fin(); f.siguiente()) f.texto(0);
  }
  EXPECT_EQ(contenidoCarpeta(dir.path()), antes);
}

}  // namespace
