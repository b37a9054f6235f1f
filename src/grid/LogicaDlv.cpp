/*
 * Turns a list window's settings into plain data: toolbar rows, a screen code, column widths,
 * window and control sizes, and a configuration menu. The functions keep no state, so the caller
 * carries values from one to the next. Window height, row limit and control rectangles all draw on
 * the same alturaResto in MEDIDASDLV, and the row limit then bounds the row counts. The menu and
 * the decoding of its options share one numbering and must change together.
 */
#include "grid/LogicaDlv.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/Text.h"

std::vector<BOTONDLV> botonesDlv(const BARRADLV& b) {
  std::vector<BOTONDLV> r;
  // With estandar true the caller's buttons follow the standard ones instead of taking their
  // place.
  const bool estandar = b.estandar.value_or(b.botones.empty());
  if (estandar) {
    if (b.appFinal) {
      r.push_back({52, 1, "Terminar", "Terminar", true});
    } else {
      r.push_back({9, 2, "Elegir", "Elegir el registro actual", false});
      r.push_back({10, 3, "Cancelar", "Cancelar elección", true});
    }
    if (b.editar) {
      if (!b.soloLectura) r.push_back({6, 4, b.femenino ? "Nueva" : "Nuevo", "Crear un registro nuevo", false});
      r.push_back({7, 5, "Editar", "Modificar el registro actual", false});
      if (!b.soloLectura) r.push_back({8, 6, "Borrar", "Borrar el registro actual", true});
    }
    if (b.imprimir && b.tieneImprime) r.push_back({12, 7, "Imprimir", "Imprimir", true});
    r.push_back({2, 8, "Inicio", "Ir al primer registro", false});
    r.push_back({5, 9, "Final", "Ir al último registro", true});
  }
  r.insert(r.end(), b.botones.begin(), b.botones.end());
  if (b.tieneConfFiltro)
    r.push_back({107, 500, "Filtrar", "Mostrar sólo los registros que cumplen unas condiciones", true});
  if (b.icoConfiguracion) r.push_back({16, 14, "Config", "Configuración de la pantalla", true});
  if (b.conOtros) r.push_back({58, 11, "Otros", "Otras opciones", true});
  return r;
}

std::vector<BOTONDLV> botonesAlt(bool aceptarCancelar, const std::vector<BOTONDLV>& botones) {
  std::vector<BOTONDLV> r;
  if (aceptarCancelar) {
    r.push_back({9, 2, "Aceptar", "", true});
    r.push_back({10, 3, "Cancelar", "", true});
  }
  r.insert(r.end(), botones.begin(), botones.end());
  return r;
}

Array filasBotones(const std::vector<BOTONDLV>& botones) {
  Array filas;
  for (const auto& b : botones) filas.add(Array{b.imagen, b.comando, b.rotulo, b.ayuda, b.separador});
  return filas;
}

std::string codigoPantallaDlv(const Value& codigo) {
  if (codigo.isNumber()) {
    const long n = std::lround(codigo.asNumber());
    // The width grows with the number, so that padding has nothing to cut: 7 gives 007 and 1234
    // stays 1234.
    return PadL(std::to_string(n), std::max<long>(3, static_cast<long>(std::to_string(n).size())), U'0');
  }
  return codigo.toText();
}

// tam10x is ten times a character's width, so it can carry tenths of a pixel: 25 characters at 75
// give 187.5, rounded to 188, plus 3 is 191.
int anchoPixels(std::uint32_t longitud, int tam10x) {
  return static_cast<int>(std::lround(static_cast<double>(longitud) * tam10x / 10.0)) + 3;
}

std::vector<std::pair<int, int>> columnasDefecto(const COLUMNASDLV& defs, int n) {
  std::vector<std::pair<int, int>> r;
  for (int d = 1; d <= n && d <= static_cast<int>(defs.size()); ++d)
    r.emplace_back(d, static_cast<int>(defs[d - 1].LONGITUD));
  return r;
}

namespace {
// "n.m" with n a whole number of at least 1 and m a whole number.
std::optional<std::pair<long, long>> anchoGuardado(const std::string& texto) {
  const std::string t = AllTrim(texto);
  const auto punto = t.find('.');
  if (punto == std::string::npos || punto == 0 || punto + 1 >= t.size()) return std::nullopt;
  const std::string n = t.substr(0, punto), m = t.substr(punto + 1);
  auto digitos = [](const std::string& s) { return std::all_of(s.begin(), s.end(), [](char c) { return c >= '0' && c <= '9'; }); };
  // Six digits at most keep std::stol below from throwing out of range.
  if (!digitos(n) || !digitos(m) || n.size() > 6 || m.size() > 6) return std::nullopt;
  const long nn = std::stol(n);
  if (nn < 1) return std::nullopt;
  return std::pair{nn, std::stol(m)};
}
}  // namespace

std::vector<std::pair<int, int>> columnasGuardadas(const std::vector<std::pair<std::string, std::string>>& lista,
                                                   const COLUMNASDLV& defs, int tam10x) {
  std::vector<std::pair<int, int>> r;
  for (const auto& [campo, ancho] : lista) {
    const auto nm = anchoGuardado(ancho);
    if (!nm) continue;
    // Names match without regard to case or outer spaces, and the result keeps the stored order,
    // not the definitions'.
    const std::string buscado = Upper(AllTrim(campo));
    int d = 0;
    for (std::size_t i = 0; i < defs.size(); ++i)
      if (Upper(AllTrim(defs[i].SIMBOLO)) == buscado) { d = static_cast<int>(i) + 1; break; }
    if (d == 0) continue;
    // The stored width is n characters plus m tenths of a pixel, and the division drops the
    // remainder: 12.5 at tam10x 75 gives 905 / 10 = 90.
    r.emplace_back(d, static_cast<int>((nm->first * tam10x + nm->second) / 10));
  }
  return r;
}

int alturaResto(const MEDIDASDLV& m, int altoToolbar, bool conBusqueda) {
  return 2 * m.bordey + m.cabeceray + altoToolbar + (conBusqueda ? 24 : 0);
}

int PANTALLAALTO(const MEDIDASDLV& m, int filas) {
  return filas * m.alturaReg + m.alturaResto + m.alturaCab + 10;
}

int MAXREGPANTALLA(const MEDIDASDLV& m) {
  if (m.alturaReg <= 0) return 0;
  // Rounds to the nearest row and then takes one off: with maxcly 700, alturaResto 60 and header
  // and rows of 18, 616 / 18 rounds to 34 and gives 33.
  return static_cast<int>(std::lround(static_cast<double>(m.maxcly - m.alturaResto - m.alturaCab - 6) / m.alturaReg)) - 1;
}

int PANTALLAANCHO(const MEDIDASDLV& m, int anchuraGrid, int anchoToolbar) {
  int w = std::min(anchuraGrid + 2 * m.bordex + 5, m.maxclx);
  // The window widens to its toolbar only while that stays under maxclx; otherwise the width
  // worked out from the grid stands.
  if (w < anchoToolbar + 5 && anchoToolbar + 5 < m.maxclx) w = anchoToolbar + 5;
  return w;
}

namespace {
int acota(int n, int maxReg) {
  // The lower limit comes last, so a maxReg of 0 or less still gives one row. With maxReg 33, 40
  // becomes 32 and 0 becomes 1.
  if (n > maxReg) n = maxReg - 1;
  return std::max(n, 1);
}
}  // namespace

int filasIniciales(int minLineas, std::optional<int> guardadas, int maxReg) {
  const int minimo = acota(minLineas, maxReg);
  // minLineas is a fallback, not a floor: with room for both, a stored 4 beats a minLineas of 10.
  return acota(guardadas.value_or(minimo), maxReg);
}

std::optional<int> filasPedidas(int pedidas, int maxReg) {
  if (pedidas < 1) return std::nullopt;
  return std::min(pedidas, maxReg);
}

CONTROLESDLV pantallaPonControles(const MEDIDASDLV& m, int ancho, int alto, int altoCliente, bool conBusqueda,
                                  bool buscaArriba) {
  // Bottom-left positions turned over: top = client height - y - height.
  auto rect = [altoCliente](int x, int y, int w, int h) { return RECTDLV{x, altoCliente - y - h, w, h}; };
  CONTROLESDLV c;
  const int gw = ancho - 2 * m.bordex - 3, gh = alto - m.alturaResto - 2;
  // gy counts from the bottom: 24 leaves the strip for a search box below the grid. With
  // altoCliente 400 and gh 370, rect turns that into a top of 400 - 24 - 370 = 6.
  const int gy = buscaArriba ? 0 : (conBusqueda ? 24 : 2);
  c.grid = rect(0, gy, gw, gh);
  if (conBusqueda) {
    const int b = buscaArriba ? gh : 0;
    c.busca = rect(29, b + 2, ancho - 39, 20);
    c.boton = rect(2, b + 2, 26, 20);
  }
  return c;
}

Array menuConfiguracion(const COLUMNASDLV& defs, const std::vector<int>& visibles, bool grabarAutomatico) {
  Array items{std::string("Poner la configuración por defecto"),
              std::string("%Cambiar el numero de registros a visualizar"),
              std::string("%Cambiar los rótulos de las cabeceras")};
  if (!grabarAutomatico) items.add(std::string("%Guardar la posición actual"));
  Array columnas{std::string("%Columnas")};
  for (std::size_t i = 0; i < defs.size(); ++i) {
    const bool visible = std::find(visibles.begin(), visibles.end(), static_cast<int>(i) + 1) != visibles.end();
    columnas.add((visible ? std::string("=") : std::string()) + defs[i].rotulo());
  }
  items.add(columnas);
  return items;
}

int definicionDeOpcion(int opcion, bool grabarAutomatico) {
  // Three fixed items come before the columns, or four with the save item, so option 6 is
  // definition 3 with automatic saving and 2 without. The menu must have been built with the same
  // grabarAutomatico.
  const int d = opcion - 3 - (grabarAutomatico ? 0 : 1);
  return d >= 1 ? d : 0;
}

std::string ayudaBusqueda(const std::string& texto) {
  const std::string salto = "\r\n     ";
  return "Tipos de búsqueda :" + salto + StrTran(texto, ";", salto);
}

void fijaRotulos(COLUMNASDLV& defs) {
  for (auto& d : defs)
    if (!d.ROTULO) d.ROTULO = d.rotulo();
}
