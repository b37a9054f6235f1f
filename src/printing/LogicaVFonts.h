#pragma once
// The family-and-size logic of the stock font dialog VFONTS: stock numbers
// 0 to 14 seen as a family (1 Courier, 2 Times Roman, 3 Helvetica) and a
// size position within it (1-based), and the "+" and "-" steps. The system
// font, 15, is not offered. Qt-free.

#include <string>
#include <vector>

struct FamiliaTamano {
  int familia = 1;
  int tamano = 1;
  bool operator==(const FamiliaTamano&) const = default;
};

// Stock number to family and size position.
FamiliaTamano N2A(int n);
// Family and size position to stock number; the size is capped at the
// family's last size (and raised to its first).
int A2N(int familia, int tamano);

class LogicaVFonts {
 public:
  static const std::vector<std::string>& familias();

  // Stock number n, kept within 0 to 14.
  void PONFONT(int n);
  int NFUENTE() const { return nfuente_; }
  FamiliaTamano posicion() const { return N2A(nfuente_); }
  // The sizes the size combo offers for the current family.
  std::vector<std::string> tamanos() const;
  // The next size of the family, staying on the largest.
  void MASFONT();
  // The previous size, staying on the smallest.
  void MENOSFONT();
  // A family or size chosen in the combos; a family change keeps the size
  // position, capped at the new family's last size.
  void elige(int familia, int tamano) { PONFONT(A2N(familia, tamano)); }
  // "8 pts. Courier" to "24 pts. Helvetica".
  std::string CFONT() const;

 private:
  int nfuente_ = 0;
};
