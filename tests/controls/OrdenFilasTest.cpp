// The reorder dialog's order array: the moves keep a permutation and say
// where the row went.
#include "controls/OrdenFilas.h"

#include <gmock/gmock.h>

using ::testing::ElementsAreArray;

namespace {

// Rows are numbered from 1 as they are added, so three calls give the order 1, 2, 3, and that
// order counts as unchanged.
ORDENFILAS filas(int n) {
  ORDENFILAS o;
  for (int i = 0; i < n; ++i) o.nuevaFila();
  return o;
}

enum class Mov { Primero, Anterior, Siguiente, Ultimo };

int aplica(ORDENFILAS& o, Mov m, int p) {
  switch (m) {
    case Mov::Primero: return o.PRIMERO(p);
    case Mov::Anterior: return o.ANTERIOR(p);
    case Mov::Siguiente: return o.SIGUIENTE(p);
    case Mov::Ultimo: return o.ULTIMO(p);
  }
  // Each value of Mov returns inside the switch. A 0 from here would read as a move that was
  // refused.
  return 0;
}

// Positions count from 1, and an answer of 0 means that nothing moved. The field orden lists, for
// each place, the original number of the row now in it.
struct Caso {
  const char* nombre;
  int filas;
  std::vector<std::pair<Mov, int>> movimientos;
  std::vector<int> posiciones;  // each move's answer
  std::vector<int> orden;
  bool cambiado;
};

// Whether the order has changed is judged by the result, not by the number of moves. Moving row 2
// of 1, 2, 3 down gives 1, 3, 2 and answers 3; moving position 3 up restores 1, 2, 3 and answers
// 2, and the list counts as unchanged again.
TEST(OrdenFilasTest, MovesKeepAPermutation) {
  const std::vector<Caso> casos = {
      {"C first", 3, {{Mov::Primero, 3}}, {1}, {3, 1, 2}, true},
      {"B down and up again", 3, {{Mov::Siguiente, 2}, {Mov::Anterior, 3}}, {3, 2}, {1, 2, 3}, false},
      {"up on the first", 3, {{Mov::Anterior, 1}}, {0}, {1, 2, 3}, false},
      {"down on the last", 3, {{Mov::Siguiente, 3}}, {0}, {1, 2, 3}, false},
      {"first on the first", 3, {{Mov::Primero, 1}}, {0}, {1, 2, 3}, false},
      {"last on the last", 3, {{Mov::Ultimo, 3}}, {0}, {1, 2, 3}, false},
      {"A last", 4, {{Mov::Ultimo, 1}}, {4}, {2, 3, 4, 1}, true},
      {"middle first", 4, {{Mov::Primero, 3}}, {1}, {3, 1, 2, 4}, true},
      {"one row", 1, {{Mov::Primero, 1}, {Mov::Anterior, 1}, {Mov::Siguiente, 1}, {Mov::Ultimo, 1}}, {0, 0, 0, 0}, {1}, false},
      {"no selection", 3, {{Mov::Primero, 0}, {Mov::Ultimo, 0}}, {0, 0}, {1, 2, 3}, false},
      {"beyond the rows", 3, {{Mov::Anterior, 4}}, {0}, {1, 2, 3}, false},
      {"empty list", 0, {{Mov::Ultimo, 1}}, {0}, {}, false},
      {"round trip", 3, {{Mov::Ultimo, 1}, {Mov::Primero, 3}}, {3, 1}, {1, 2, 3}, false},
  };
  for (const Caso& c : casos) {
    SCOPED_TRACE(c.nombre);
    ORDENFILAS o = filas(c.filas);
    std::vector<int> posiciones;
    for (auto [m, p] : c.movimientos) posiciones.push_back(aplica(o, m, p));
    EXPECT_THAT(posiciones, ElementsAreArray(c.posiciones));
    EXPECT_THAT(o.orden(), ElementsAreArray(c.orden));
    EXPECT_EQ(o.cambiado(), c.cambiado);
  }
}

TEST(OrdenFilasTest, ResultIsACopy) {
  ORDENFILAS o = filas(3);
  o.PRIMERO(3);
  Array a = o.comoArray();
  ASSERT_EQ(a.size(), 3u);
  // The copy is read from 1, so this is the first place of 3, 1, 2. The next move turns the live
  // order into 1, 2, 3, and a shared array would then give 1 here.
  EXPECT_EQ(a.at(1).asNumber(), 3);
  o.ULTIMO(1);
  EXPECT_EQ(a.at(1).asNumber(), 3);
}

}  // namespace
