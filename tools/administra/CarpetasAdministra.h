#pragma once
// What the folder orders of the company manager (pruebas, recupera, purga,
// renumera) share when they run without the window: the company list open
// on company n and the answers the window would ask for given in advance
// (their messages and questions go to the order's PresentadorSi).

#include <iostream>
#include <optional>
#include <string>

#include "admin/GestorEmpresas.h"
#include "admin/RecuperaEmpresas.h"
#include "core/tablas/TablasCore.h"

namespace administra {

// The window's questions answered in advance: a name, a number (once), the
// line of the pick list that names company `elegida`.
class RespuestasFijas : public PREGUNTASEMPRESAS, public PREGUNTASCARPETAS {
 public:
  std::string LEETEXTO(const std::string&, const std::string&, const std::string&, int) override { return nombre; }
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>&) override { return {}; }
  int ELIGE(const std::vector<std::string>& lineas, int, const std::string&) override {
    for (std::size_t i = 0; i < lineas.size(); ++i)
      if (lineas[i] == "Empresa nº " + std::to_string(elegida)) return static_cast<int>(i) + 1;
    std::cerr << "La empresa " << elegida << " no está entre las borradas\n";
    return 0;
  }
  long LEENUMERO(const std::string&) override {
    const long n = numero;
    numero = 0;
    return n;
  }
  std::string nombre;
  long numero = 0;
  long elegida = 0;
};

// A whole number from `desde` to `hasta`, or nothing.
inline std::optional<long> numeroArgumento(const std::string& s, long desde, long hasta) {
  char* fin = nullptr;
  const long n = std::strtol(s.c_str(), &fin, 10);
  if (s.empty() || *fin != '\0' || n < desde || n > hasta) return std::nullopt;
  return n;
}

// Puts the list on company n; false (and says so) when it is not listed.
inline bool sobreEmpresa(FEMPRESAS& lista, long n) {
  for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
    if (static_cast<long>(lista.NUMERO()) == n) return true;
  std::cerr << "La empresa " << n << " no está en la lista\n";
  return false;
}

}  // namespace administra
