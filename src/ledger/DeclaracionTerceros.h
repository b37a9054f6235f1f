#pragma once
// The rules of the declaration-key selector: the ten class texts of the
// general parameters (letter "A" for class 1 to "J" for class 10), the
// named classes a box offers, and which letter a stored value shows or a
// read falls back to. The combo-box binding is ledger/windows. Qt-free.

#include <string>
#include <vector>

class ClasesDeclaracion {
 public:
  struct Item {
    std::string texto;
    std::string letra;
    bool operator==(const Item&) const = default;
  };

  // textos: the parameters' texts, element i for class i + 1 (missing ones
  // count as empty); defecto: the default class number.
  ClasesDeclaracion(std::vector<std::string> textos, int defecto);

  const std::string& CDEFECTO() const { return defecto_; }
  // One item per named class, in class order.
  std::vector<Item> items() const;
  // The letter a stored value shows: the default for a single blank or a
  // letter of an unnamed class, else the value in upper case as given.
  std::string aMostrar(const std::string& valor) const;
  // The letter read from the box: its value, or the default when empty.
  std::string leido(const std::string& valor) const { return valor.empty() ? defecto_ : valor; }

 private:
  std::vector<std::string> textos_;
  std::string defecto_;
};
