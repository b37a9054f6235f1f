/*
 * Offers the companies as plain texts and turns the answered position back into a number and a
 * folder. The texts keep the order of the lines, so the position alone finds the line again. Its
 * valor, not its text, then picks the folder, which keeps companies with equal names apart.
 */
#include "admin/EligeEmpresa.h"

#include "core/AbreEmpresa.h"
#include "core/Globals.h"
#include "core/Parametros.h"
#include "core/tablas/TablasCore.h"
#include "platform/os/Path.h"

std::vector<LineaEligeEmpresa> lineasEligeEmpresa(bool conBaseYModelos) {
  std::vector<LineaEligeEmpresa> lineas;
  const double abierta = GPARAMETROS ? static_cast<double>(GPARAMETROS->NUMEMPRESA()) : -1.0;
  {
    // The block destroys the table object before the lines are returned, so it is gone while the
    // user chooses.
    FEMPRESAS lista;
    lista.SETORDER(0);
    for (lista.GOTOP(); !lista.EOF_(); lista.SKIP(1))
      if (lista.NUMERO() != abierta) lineas.push_back({lista.NOMBRE(), static_cast<int>(lista.NUMERO())});
  }
  if (conBaseYModelos) {
    if (!lineas.empty()) lineas.push_back({"", -2});
    lineas.push_back({"Empresa BASE", 0});
    lineas.push_back({"MODELOS", -1});
  }
  return lineas;
}

std::optional<EmpresaElegida> ELIGEEMPRESA(ui::Window* owner, bool conBaseYModelos, const SelectorEmpresa& elige) {
  const std::vector<LineaEligeEmpresa> lineas = lineasEligeEmpresa(conBaseYModelos);
  if (lineas.empty()) return std::nullopt;
  std::vector<std::string> textos;
  for (const LineaEligeEmpresa& l : lineas) textos.push_back(l.texto);
  const int elegida = elige(owner, textos);
  // Positions count from 1: with three companies, base and models there are six lines, and answer
  // 5 reads index 4, "Empresa BASE".
  if (elegida < 1 || elegida > static_cast<int>(lineas.size())) return std::nullopt;
  const LineaEligeEmpresa& l = lineas[static_cast<std::size_t>(elegida) - 1];
  switch (l.valor) {
    case -2:
      return std::nullopt;
    case -1:
      return EmpresaElegida{-1, os::join(GDIRPROGRAMA, "Modelos") + "/", l.texto};
    case 0:
      return EmpresaElegida{0, os::join(GDIRPROGRAMA, "Base") + "/", l.texto};
    default:
      return EmpresaElegida{l.valor, carpetaEmpresa(GDIRPROGRAMA, static_cast<std::uint16_t>(l.valor)), l.texto};
  }
}
