// VORDENAR offscreen: the moves through the picture buttons, the list kept
// in step with the order, and what accepting or cancelling leaves in
// GRESULTADO.
#include <gmock/gmock.h>

#include <QPushButton>

#include "controls/LogicaJddw.h"
#include "controls/windows/EntornoDialogos.h"
#include "controls/windows/VOrdenar.h"
#include "core/Comandos.h"
#include "core/Globals.h"
#include "platform/gui/Snapshot.h"

using ::testing::ElementsAreArray;

namespace {

// Turns the result array into plain integers, so that a failed match prints readable numbers.
std::vector<int> enterosOrden(const Array& a) {
  std::vector<int> r;
  for (const Value& v : a.items()) r.push_back(static_cast<int>(v.toNumber()));
  return r;
}

class VOrdenarTest : public EntornoDialogos {
 protected:
  // Rows named A, B, C... in that order, set up as the caller does.
  std::unique_ptr<VORDENAR> dialogo(int filas) {
    auto d = std::make_unique<VORDENAR>();
    d->CABECERAS(Array{Value(Array{Value("Empresa"), Value(30)}), Value(Array{Value("Código"), Value(8), Value(1)})});
    // Each row carries its letter and its starting number, so A is 1, B is 2 and so on; the
    // accepted order is given in these numbers.
    for (int i = 0; i < filas; ++i)
      d->NUEVOREGISTRO(Array{Value(std::string(1, static_cast<char>('A' + i))), Value(i + 1)});
    d->SETUP(7);
    return d;
  }
  // Joins the first column from top to bottom, giving for example "CAB". Rows and columns of
  // celda() count from 1.
  static std::string filas(const VORDENAR& d) {
    std::string s;
    for (int i = 1; i <= d.LV()->topLevelItemCount(); ++i) s += d.LV()->celda(i, 1);
    return s;
  }
  // Goes through the real button, so its connection to the move is tested too.
  static void pulsa(VORDENAR& d, const char* boton) { qobject_cast<QPushButton*>(d.control(boton))->click(); }
};

struct Caso {
  const char* nombre;
  int filas;
  int seleccion;  // 0: leave the first row selected
  std::vector<const char*> botones;
  std::string lista;
  // The starting numbers in their new order, or a single 0 if the order ended up unchanged.
  std::vector<int> resultado;
};

// Moving A down twice in ABCD gives BACD and then BCAD, accepted as 2, 3, 1, 4. Moving B down and
// up again restores ABC, and the result is 0 and not 1, 2, 3: the final order counts, not whether
// something moved. Moves beyond either end do nothing.
TEST_F(VOrdenarTest, MovesAndTheAcceptedOrder) {
  const std::vector<Caso> casos = {
      {"C first", 3, 3, {"PRIMERO"}, "CAB", {3, 1, 2}},
      {"B down and up", 3, 2, {"SIGUIENTE", "ANTERIOR"}, "ABC", {0}},
      {"up on the first", 3, 1, {"ANTERIOR"}, "ABC", {0}},
      {"down on the last", 3, 3, {"SIGUIENTE"}, "ABC", {0}},
      {"A last", 3, 0, {"ULTIMO"}, "BCA", {2, 3, 1}},
      {"A down twice", 4, 0, {"SIGUIENTE", "SIGUIENTE"}, "BCAD", {2, 3, 1, 4}},
      {"one row", 1, 0, {"PRIMERO", "ANTERIOR", "SIGUIENTE", "ULTIMO"}, "A", {0}},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    auto d = dialogo(c.filas);
    muestra(d.get());
    if (c.seleccion) d->LV()->SELECCIONA(c.seleccion);
    const int elegida = d->LV()->UNSELECCIONADO();
    // The row is remembered by its text because its index changes with the moves.
    const std::string fila = d->LV()->celda(elegida, 1);
    for (const char* b : c.botones) pulsa(*d, b);
    EXPECT_EQ(filas(*d), c.lista);
    // The moved row stays selected.
    EXPECT_EQ(d->LV()->celda(d->LV()->UNSELECCIONADO(), 1), fila);
    d->COMANDO(comandos_jddw::kAceptar);
    EXPECT_THAT(enterosOrden(GRESULTADO), ElementsAreArray(c.resultado));
  }
}

TEST_F(VOrdenarTest, FirstRowAddedIsSelected) {
  auto d = dialogo(3);
  EXPECT_EQ(d->LV()->UNSELECCIONADO(), 1);
  // Before anything is accepted the result is already the single 0.
  EXPECT_THAT(enterosOrden(GRESULTADO), ElementsAreArray({0}));
}

// The list has changed to BCA by then, but cancelling must not let that order reach GRESULTADO.
TEST_F(VOrdenarTest, CancellingAfterMovesGivesNoResult) {
  auto d = dialogo(3);
  muestra(d.get());
  pulsa(*d, "ULTIMO");
  d->COMANDO(comandos_jddw::kCancelar);
  EXPECT_THAT(enterosOrden(GRESULTADO), ElementsAreArray({0}));
}

TEST_F(VOrdenarTest, NoSelectionMovesNothing) {
  auto d = dialogo(3);
  // Rows are selected from the start, so the selection has to be removed by hand to reach this
  // case.
  d->LV()->clearSelection();
  pulsa(*d, "ULTIMO");
  EXPECT_EQ(filas(*d), "ABC");
}

TEST_F(VOrdenarTest, Snapshot) {
  auto d = dialogo(3);
  // The button shows a picture only, so its text must be empty.
  EXPECT_TRUE(d->control("PRIMERO")->property("text").toString().isEmpty());
  EXPECT_TRUE(gui::renderToPng(d.get(), gui::snapshotPath("VORDENAR")));
  d->close();
}

}  // namespace
