#pragma once
// The logic of the new-company dialog ("Nueva empresa"): which numbers
// from 1 to 950 are taken (by a listed company, or by the folder of a
// deleted one), the proposal, the status of the number typed, the checks
// before acceptance and the result. 950 is the test company's
// (EmpresaPruebas.h), never proposed nor accepted for a new company. Qt-free; the window (admin/windows)
// wires its two edits and its status text to it.

#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

class FEMPRESAS;

class LogicaVNEmpresas {
 public:
  static constexpr int kMaximo = 950;
  // What AOCUPADOS holds for a number whose folder is there without a
  // list record.
  static constexpr const char* kBorrada = "\n";

  // SETUP2: packs the list (keeping its record), fills AOCUPADOS from it
  // and then from the company folders, and proposes the first number
  // below 950 without a list record (0 when all of them are listed).
  void SETUP2(FEMPRESAS& lista, const std::string& nombrePropuesto);

  // 950 texts, number n at index n - 1: the list name, kBorrada, or "".
  const std::vector<std::string>& AOCUPADOS() const { return ocupados_; }
  int numeroPropuesto() const { return propuesto_; }
  const std::string& nombrePropuesto() const { return nombrePropuesto_; }

  // PONTEXTONUMERO: the status shown for the text of the number edit.
  std::string PONTEXTONUMERO(const std::string& textoNumero) const;

  enum class Campo { Numero, Nombre };
  struct Fallo {
    std::string texto;
    Campo campo;
  };
  // CONTROLERRORES: the first failing check, none when it may be accepted.
  std::optional<Fallo> CONTROLERRORES(const std::string& textoNumero, const std::string& nombre) const;
  // GRABADATOS_: {number, name}.
  static Array GRABADATOS_(const std::string& textoNumero, const std::string& nombre);

 private:
  const std::string* ocupado(int numero) const;  // null outside 1..950
  std::vector<std::string> ocupados_ = std::vector<std::string>(kMaximo);
  int propuesto_ = 0;
  std::string nombrePropuesto_;
};
