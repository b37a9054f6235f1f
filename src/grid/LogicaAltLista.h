#pragma once
// The pick list's rules apart from its window: the memory table and column
// definitions built from the caller's items, the window's height in whole
// 20-pixel rows and its place at the mouse pointer, the type-ahead walk and
// the result read back from GRESULTADO. Sizes are pixels.

#include <string>
#include <utility>
#include <vector>

#include "core/ColumnaDlv.h"
#include "core/JTabla.h"
#include "platform/runtime/Value.h"

struct TABLAALTLISTA {
  Array estructura;  // {name, type, length, decimals}
  Array filas;
  COLUMNASDLV definiciones;  // widths in characters
};
// columnas: a number (one column of texts that wide) or {width, alignment}
// pairs; multiple adds the tick column C1 first.
TABLAALTLISTA tablaAltLista(const Array& items, const Value& columnas, bool multiple);

// A list of one or two items is as tall as three rows: one row under a
// title bar reads as a strip, not as a list.
inline constexpr int kFilasMinimasAltLista = 3;

struct ALTURAALTLISTA {
  int alto = 0;
  bool scroll = false;
};
// maxcly: the work area's height; frame: 2 x BORDEY + CABECERAY + 8.
ALTURAALTLISTA alturaAltLista(int filas, int maxcly, int marco, bool multiple);
// The columns' pixel widths grown so that each column holds its widest text
// whole (anchosTexto: one per definition, in pixels, 0 where there is none to
// hold) and so that together they are `minimo` pixels at least, the last
// column taking what is missing (the window's caption needs the room).
void ensanchaAltLista(COLUMNASDLV& definiciones, const std::vector<int>& anchosTexto, int minimo);
// The top-left corner for a window ancho x alto at the pointer (x, y); maxx is
// the screen width, maxcly the work area's height (less 24 in multiple choice
// is applied here). Negative results stay: PONPOSWINDOW makes them 0.
std::pair<int, int> posicionAltLista(int x, int y, int ancho, int alto, int maxx, int maxcly, bool multiple);

// Type-ahead from the row after the current one: the first row whose text in
// the field begins exactly with the upper case of the typed character (UTF-8);
// 0 when the walk comes back to the start. The table is left where it was.
long buscaTecleada(JTABLA& tabla, const std::string& campo, const std::string& tecla);

// The ticked record numbers, first row to last.
Array marcadosAltLista(JTABLA& tabla);
// RESULTADO from GRESULTADO: a number (0 for none) or an array ({} for none).
Value resultadoAltLista(bool multiple);
