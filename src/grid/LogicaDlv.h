#pragma once
// The list window's rules apart from its widget: which toolbar buttons a
// set-up gives, the screen code, the widths of stored and default columns,
// the window and control sizes from the registry's metrics, the rows it
// opens with, the configuration popup and its numbering, and the search
// box's tooltip. Plain values in, plain values out; nothing here is kept.
// Sizes are pixels; rectangles have a top-left origin.

#include <cstdint>
#include <optional>
#include <string>
#include <utility>
#include <vector>

#include "core/ColumnaDlv.h"
#include "platform/runtime/Value.h"

// One toolbar row: {image, command, caption, tooltip, separator after}.
struct BOTONDLV {
  int imagen = 0;
  int comando = 0;
  std::string rotulo;
  std::string ayuda;
  bool separador = false;
  bool operator==(const BOTONDLV&) const = default;
};

// What SETUPA is given and what the window knows of its subclass and server.
struct BARRADLV {
  bool editar = false;
  bool appFinal = false;
  bool conOtros = false;
  bool imprimir = false;
  std::vector<BOTONDLV> botones;
  std::optional<bool> estandar;  // none: only when no buttons are given
  bool femenino = true;           // "Nueva" (SETUPA) or "Nuevo" (SETUP)
  bool soloLectura = false;       // a JSERVER with SOLOLECTURA
  bool tieneImprime = false;
  bool tieneConfFiltro = false;
  bool icoConfiguracion = true;   // SIICOCONFIGURACION of GDLVCONFDEFECTO
};
std::vector<BOTONDLV> botonesDlv(const BARRADLV& b);
// SETUPALT's buttons: "Aceptar" and "Cancelar" first when asked, then the caller's.
std::vector<BOTONDLV> botonesAlt(bool aceptarCancelar, const std::vector<BOTONDLV>& botones);
Array filasBotones(const std::vector<BOTONDLV>& botones);

// A numeric code padded with "0" to three characters; a text as it is.
std::string codigoPantallaDlv(const Value& codigo);
// Width in characters to pixels: round(longitud x tam10x / 10) + 3.
int anchoPixels(std::uint32_t longitud, int tam10x);
// Definitions 1..n with their pixel widths (the definitions' widths already
// in pixels).
std::vector<std::pair<int, int>> columnasDefecto(const COLUMNASDLV& defs, int n);
// The stored pairs {field, "n.m"} that pass the checks, as {definition,
// (n x tam10x + m) / 10}; empty when none passes.
std::vector<std::pair<int, int>> columnasGuardadas(const std::vector<std::pair<std::string, std::string>>& lista,
                                                   const COLUMNASDLV& defs, int tam10x);

// The metrics the sizes are made of.
struct MEDIDASDLV {
  int alturaReg = 18;
  int alturaCab = 18;
  int alturaResto = 0;
  int maxclx = 0;
  int maxcly = 0;
  int bordex = 0;
  int bordey = 0;
  int cabeceray = 0;
};
int alturaResto(const MEDIDASDLV& m, int altoToolbar, bool conBusqueda);
int PANTALLAALTO(const MEDIDASDLV& m, int filas);
int MAXREGPANTALLA(const MEDIDASDLV& m);
int PANTALLAANCHO(const MEDIDASDLV& m, int anchuraGrid, int anchoToolbar);
// The rows a window opens with: MINLINEAS kept within 1..M-1 first, then the
// stored count (when there is one) within the same limits.
int filasIniciales(int minLineas, std::optional<int> guardadas, int maxReg);
// "Altura de la ventana": none for a count below 1; capped at maxReg exactly.
std::optional<int> filasPedidas(int pedidas, int maxReg);

struct RECTDLV {
  int x = 0, y = 0, ancho = 0, alto = 0;
  bool operator==(const RECTDLV&) const = default;
};
struct CONTROLESDLV {
  RECTDLV grid;
  std::optional<RECTDLV> busca;
  std::optional<RECTDLV> boton;
};
// The controls for an outer size ancho x alto; altoCliente is the height of
// the area below the toolbar, in which the rectangles lie.
CONTROLESDLV pantallaPonControles(const MEDIDASDLV& m, int ancho, int alto, int altoCliente, bool conBusqueda,
                                  bool buscaArriba);

// The configuration popup: its items for LANZAMENU (from 4951).
Array menuConfiguracion(const COLUMNASDLV& defs, const std::vector<int>& visibles, bool grabarAutomatico);
// The definition a column option stands for; 0 for options 1 to 3 and the
// "Guardar" option.
int definicionDeOpcion(int opcion, bool grabarAutomatico);

// AYUDABUSQUEDA's tooltip: one search type per line.
std::string ayudaBusqueda(const std::string& texto);

// Every definition gets its own ROTULO before the overrides write CABECERA,
// so that a column's own name never becomes an override's text.
void fijaRotulos(COLUMNASDLV& defs);
