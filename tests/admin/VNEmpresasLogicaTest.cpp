// The numbers the new-company dialog takes as used, proposes and accepts.
#include <gtest/gtest.h>

#include <filesystem>

#include "EmpresaPrueba.h"
#include "admin/VNEmpresasLogica.h"
#include "platform/os/Path.h"

namespace {

// Drives LogicaVNEmpresas without its dialog, against a real company list and real folders in
// GDIRPROGRAMA. A test first lists companies and makes folders, then runs SETUP2 on the list, and
// only after that asks for the proposed number, the text shown for a typed number, or the verdict
// on a number and name. The order matters, since the helpers change only the disk and the list,
// not a logic object already set up.
class VNEmpresasLogicaTest : public testadmin::EmpresaPrueba {
 protected:
  // Company 1 is listed by the fixture.
  void lista(std::initializer_list<unsigned> numeros) {
    FEMPRESAS l;
    for (unsigned n : numeros) {
      l.APPEND();
      l.NUMERO(n);
      l.NOMBRE("Empresa " + std::to_string(n));
    }
  }
  void carpetaVacia(const std::string& nombre) { ASSERT_TRUE(os::makeDir(GDIRPROGRAMA + nombre)); }
  // The table closes when this returns, so the tests that use the result also show that its
  // answers need no open list.
  LogicaVNEmpresas prepara(const std::string& nombre = {}) {
    LogicaVNEmpresas l;
    FEMPRESAS tabla;
    l.SETUP2(tabla, nombre);
    return l;
  }
};

TEST_F(VNEmpresasLogicaTest, ProposesTheFirstUnlistedNumberAndTellsADeletedCompanysFolder) {
  // With 1 from the fixture, 1, 2 and 4 are taken and 3 is the first gap. 960 lies beyond the
  // accepted range and must not disturb the proposal.
  lista({2, 4, 960});
  carpetaVacia("VRK003");
  carpetaVacia("vrk007");
  // None of these marks a deleted company: the digits are too few or too many, letters stand among
  // them, or the number is past the range. VRK12 is the one checked below, where 12 must still
  // read as free.
  for (const char* ignorada : {"VRK12", "VRK0000", "VRK1AB", "VRK951", "VRKX08"}) carpetaVacia(ignorada);
  // The link points to a folder that does count, yet 5 must stay free: a link is not taken as a
  // company's folder.
  std::filesystem::create_directory_symlink(GDIRPROGRAMA + "VRK003", GDIRPROGRAMA + "VRK005");
  const LogicaVNEmpresas l = prepara("Copia de 1");

  EXPECT_EQ(l.numeroPropuesto(), 3);
  EXPECT_EQ(l.nombrePropuesto(), "Copia de 1");
  struct Caso {
    const char* numero;
    const char* estado;
  };
  for (const Caso& c : {Caso{"3", "Número de empresa borrada anteriormente"},
                        Caso{"7", "Número de empresa borrada anteriormente"},
                        Caso{"5", "Número de empresa libre"}, Caso{"12", "Número de empresa libre"},
                        Caso{"2", "Empresa 2"}, Caso{"  4", "Empresa 4"}, Caso{"950", "Número de la empresa de pruebas"},
                        Caso{"0", "Error: El número ha de estar entre 1 y 949"},
                        Caso{"", "Error: El número ha de estar entre 1 y 949"},
                        Caso{"951", "Error: El número ha de estar entre 1 y 949"}})
    EXPECT_EQ(l.PONTEXTONUMERO(c.numero), c.estado) << c.numero;
}

// 950 is the test company's: with every other number listed there is no
// proposal either.
TEST_F(VNEmpresasLogicaTest, AllNumbersListedLeaveNoProposal) {
  {
    FEMPRESAS l;
    // The fixture lists 1 and this loop 2 to 949, which fills the whole range; the proposal is
    // then 0, meaning none.
    for (unsigned n = 2; n < 950; ++n) {
      l.APPEND();
      l.NUMERO(n);
      l.NOMBRE("E");
    }
  }
  const LogicaVNEmpresas l = prepara();
  EXPECT_EQ(l.numeroPropuesto(), 0);
  EXPECT_EQ(l.PONTEXTONUMERO(""), "Error: El número ha de estar entre 1 y 949");
}

TEST_F(VNEmpresasLogicaTest, ChecksBeforeAcceptanceInTheirOrder) {
  lista({2});
  carpetaVacia("VRK003");
  const LogicaVNEmpresas l = prepara();
  using C = LogicaVNEmpresas::Campo;
  struct Caso {
    const char* numero;
    const char* nombre;
    const char* fallo;  // null: accepted
    C campo;
  };
  // Cases with two faults fix the order of the checks: 0 with no name reports the number, and 2
  // with no name reports that it is taken. Number 3 is accepted although a deleted company's
  // folder is there, so that folder is no error at this stage.
  for (const Caso& c : {Caso{"0", "", "El número de empresa ha de estar entre 1 y 949", C::Numero},
                        Caso{"951", "X", "El número de empresa ha de estar entre 1 y 949", C::Numero},
                        Caso{"2", "", "Esta número de empresa ya está ocupado", C::Numero},
                        Caso{"1", "X", "Esta número de empresa ya está ocupado", C::Numero},
                        Caso{"5", "   ", "No se ha indicado el nombre de la empresa", C::Nombre},
                        Caso{"950", "Nueva", "El número 950 es el de la empresa de pruebas", C::Numero},
                        Caso{"3", "Nueva", nullptr, C::Numero}, Caso{"949", "Nueva", nullptr, C::Numero}}) {
    const auto f = l.CONTROLERRORES(c.numero, c.nombre);
    if (!c.fallo) {
      EXPECT_FALSE(f) << c.numero;
      continue;
    }
    ASSERT_TRUE(f) << c.numero;
    EXPECT_EQ(f->texto, c.fallo) << c.numero;
    EXPECT_EQ(f->campo, c.campo) << c.numero;
  }
  // The number is handed over as typed, blanks included, and must come out as the number 3 in
  // position 1, with the name in position 2.
  const Array r = LogicaVNEmpresas::GRABADATOS_("  3", "Nueva");
  EXPECT_EQ(r.at(1).asNumber(), 3);
  EXPECT_EQ(r.at(2).asText(), "Nueva");
}

TEST_F(VNEmpresasLogicaTest, SettingUpPacksTheListAndKeepsItsRecord) {
  lista({2, 3});
  FEMPRESAS t;
  t.GOTO(3);
  t.DELETE();
  // Leaves the table on a record that survives the packing, so its position can be compared
  // afterwards. Once record 3 is gone, number 3 is free again and becomes the proposal.
  t.GOTO(2);
  LogicaVNEmpresas l;
  l.SETUP2(t, {});
  EXPECT_EQ(t.RECCOUNT(), 2);
  EXPECT_EQ(t.RECNO(), 2);
  EXPECT_EQ(l.numeroPropuesto(), 3);
}

}  // namespace
