#pragma once
// ELIGEEMPRESA: another company, or on request the base folder or the model
// folder, as the source of data to copy. The company list is read in its
// record order, without the open company; the pick list itself is the
// caller's (the window layer passes ALTLISTA), so the choice is testable
// without Qt.

#include <functional>
#include <optional>
#include <string>
#include <vector>

namespace ui { class Window; }

struct LineaEligeEmpresa {
  std::string texto;
  int valor = 0;  // the company's number; 0 base, -1 models, -2 the empty line
};

struct EmpresaElegida {
  int numero = 0;       // 0 base, -1 models
  std::string carpeta;  // ending in a separator
  std::string nombre;   // as stored, trailing blanks included
};

// The lines offered, in order: every other listed company; with base and
// models, an empty line when some company came first, "Empresa BASE" and
// "MODELOS".
std::vector<LineaEligeEmpresa> lineasEligeEmpresa(bool conBaseYModelos);

// The pick list: the texts, one column of width 60, single choice, caption
// "Elige una empresa"; answers the chosen line from 1, 0 for none.
using SelectorEmpresa = std::function<int(ui::Window* owner, const std::vector<std::string>& textos)>;

// None when there is nothing to offer (nothing shown), nothing was chosen,
// or the empty line was.
std::optional<EmpresaElegida> ELIGEEMPRESA(ui::Window* owner, bool conBaseYModelos, const SelectorEmpresa& elige);
