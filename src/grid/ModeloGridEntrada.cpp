// Keys, the wheel and the mouse as the widget reports them (Windows
// virtual-key codes; y as the distance from the top edge), and what a paint
// needs of the page.
#include "grid/ModeloGrid.h"

#include <algorithm>

#include "grid/TeclasGrid.h"

// Turns keys, the wheel and the mouse into cursor moves, edits, sideways scrolling and header
// drags, and works out the colours a paint needs. A header drag runs through three calls:
// MUEVERATON finds the grip and arms SICAPTURA, ARRASTRA records each acceptable position in
// XARRASTRE, and SUELTABOTON applies the result. In that state an XARRASTRE of 0 means that
// nothing has been dragged. Keys that may start an edit are left in ULTIMATECLA for STARTEDIT.
void ModeloGrid::ajustaFilaActual() {
  // With 5 buffered rows, 7 becomes 5 and 0 becomes 1. Row 0 stays when the buffer is empty or
  // sinFilaActual is set.
  if (FILAACTUAL > FILASBUFFER)
    FILAACTUAL = FILASBUFFER;
  else if (FILAACTUAL < 1)
    FILAACTUAL = FILASBUFFER > 0 && !sinFilaActual ? 1 : 0;
}

// Does more than pick colours: painting the current row also adjusts the scroll and leaves the
// server on that row's record.
COLORESFILA ModeloGrid::coloresFila(int fila) {
  COLORESFILA c{COLORTEXTO, COLORFONDO, COLORTEXTOCA, COLORFONDOCA};
  const bool actual = (fila == FILAACTUAL);
  if (SIPREGUNTACOLOR && fila >= 1 && fila <= FILASBUFFER && SERVIDORDATOS != nullptr) {
    // The owner needs the server on the painted record to choose colours; the earlier position is
    // put back so that painting other rows doesn't move it.
    const long antes = SERVIDORDATOS->RECNO();
    SERVIDORDATOS->GOTO(RECNOFILA[fila]);
    propietario.GRIDPREGUNTACOLOR(NOMBREGRID, actual, c);
    SERVIDORDATOS->GOTO(antes);
  }
  if (actual && fila >= 1 && fila <= FILASBUFFER && SERVIDORDATOS != nullptr) {
    AJUSTASCROLL(fila);
    SERVIDORDATOS->GOTO(RECNOFILA[fila]);
    if (SILINEACOMPLETA) {
      c.TMPCOLORTEXTO = c.TMPCOLORTEXTOCA;
      c.TMPCOLORFONDO = c.TMPCOLORFONDOCA;
    }
  }
  return c;
}

// The active cell takes the highlight colours and ignores the rest. Elsewhere a column's own
// colours win over the row's, and the negative-number ink wins over both.
COLORESCELDA ModeloGrid::coloresCelda(int fila, int columna, const COLORESFILA& colores, std::string_view texto) const {
  const bool actual = (fila == FILAACTUAL);
  if (actual && columna == COLUMNAACTIVA) return {colores.TMPCOLORTEXTOCA, colores.TMPCOLORFONDOCA};
  const COLUMNAGRID& col = COLUMNASVISIBLES[columna - 1];
  COLORESCELDA c{col.colorTexto.value_or(colores.TMPCOLORTEXTO), col.colorFondo.value_or(colores.TMPCOLORFONDO)};
  // A minus anywhere in the text counts, so both "-12" and "12-" get the negative ink in columns
  // with alignment 6. On a highlighted row tintaLegible chooses the ink against the cell's
  // background.
  if (col.alineacion == 6 && texto.find('-') != std::string_view::npos) {
    const bool resaltada = actual && SILINEACOMPLETA && fila >= 1 && fila <= FILASBUFFER;
    c.tinta = resaltada ? tintaLegible(COLORNUMEROSNEGATIVOS, c.papel, c.tinta) : COLORNUMEROSNEGATIVOS;
  }
  return c;
}

// Returns true when the key was used here, even if the cursor could not move.
bool ModeloGrid::TECLA(int tecla, bool shift, bool ctrl) {
  if (tecla == VK_TAB) tecla = shift ? VK_LEFT : VK_RIGHT;
  switch (tecla) {
    case VK_UP: VSCROLL(0, 0); return true;
    case VK_DOWN: VSCROLL(1, 0); return true;
    case VK_LEFT:
      if (COLUMNAACTIVA > 1) {
        --COLUMNAACTIVA;
        // The new column is still in view if it lies beyond the hidden ones. With 2 hidden, moving
        // from 3 to 2 fails the test, so only 1 stays hidden and the whole grid is repainted.
        if (COLOCULTAS < COLUMNAACTIVA) {
          UPDATEROW(0);
        } else {
          ESCONDECOLHASTA(COLUMNAACTIVA - 1);
          vista.repintaTodo(false);
        }
      }
      return true;
    case VK_RIGHT:
      if (COLUMNAACTIVA < NUMCOLUMNAS) {
        ++COLUMNAACTIVA;
        // Scrolls when the new column's right edge passes the usable width. With columns of 100, a
        // control of 320 and a bar of 17 the limit is 301: column 3 ends at 300 and fits, column 4
        // at 400 hides one more on the left.
        if (ANCHOHASTA(COLUMNAACTIVA) - DESPLAZAMIENTOX > vista.anchoControl() - vista.VSCROLLX() - 2) {
          ESCONDECOLHASTA(COLOCULTAS + 1);
          vista.repintaTodo(false);
        } else {
          UPDATEROW(0);
        }
      }
      return true;
    case VK_PRIOR:
    case VK_HOME:
      if (ctrl) MOVEPTR(3); else VSCROLL(2, 0);
      return true;
    case VK_NEXT:
    case VK_END:
      if (ctrl) MOVEPTR(4); else VSCROLL(3, 0);
      return true;
    case VK_RETURN:
      if (SIEDITABLE) {
        // STARTEDIT reads the key from ULTIMATECLA, and a refused edit treats Enter differently
        // from a character.
        ULTIMATECLA = 13;
        STARTEDIT();
      } else {
        propietario.GRIDTECLACONTROL(NOMBREGRID, 13);
      }
      return true;
    case VK_ESCAPE:
      propietario.GRIDTECLACONTROL(NOMBREGRID, 27);
      return true;
    default:
      if (std::find(ATECLASCONTROL.begin(), ATECLASCONTROL.end(), tecla) != ATECLASCONTROL.end()) {
        propietario.GRIDTECLACONTROL(NOMBREGRID, tecla);
        return true;
      }
      return false;
  }
}

void ModeloGrid::CARACTER(int c) {
  // Kept before the range check, so a control character also replaces the last key.
  ULTIMATECLA = c;
  if (c < 32 || c > 255) return;
  if (SIEDITABLE)
    STARTEDIT();
  else
    propietario.GRIDTECLAPULSADA(NOMBREGRID, c, std::nullopt);
}

void ModeloGrid::RUEDA(int delta, bool ctrl) {
  // Uses the same VSCROLL codes as the keys: the up and down arrows alone, Page Up and Page Down
  // with Ctrl.
  if (delta > 0)
    VSCROLL(ctrl ? 2 : 0, 0);
  else
    VSCROLL(ctrl ? 3 : 1, 0);
}

// Returns 0 for a point that isn't on a loaded row. With a header of 20 and rows of 18, d = 57
// gives 37 / 18 + 1 = 3.
int ModeloGrid::filaDatos(int d) const {
  if (TAMFILA <= 0) return 0;
  // Truncated toward zero: the pixel just above the header's edge counts
  // as row 1 for a double click, whose header test is one pixel stricter.
  const int fila = (d - TAMCABECERA) / TAMFILA + 1;
  return (fila >= 1 && fila <= FILASBUFFER && fila <= FILASLEIDAS) ? fila : 0;
}

// Here y is measured from the bottom edge, so only the lowest strip reacts. Its right end scrolls
// one column on and its left end one back, each only while calculaMarcas found something hidden on
// that side.
void ModeloGrid::tiraInferior(int x, int y) {
  if (y > 9) return;
  if (SIMASDERECHA && x > vista.anchoControl() - vista.VSCROLLX() - 21) {
    ESCONDECOLHASTA(COLOCULTAS + 1);
    vista.repintaTodo(true);
  } else if (SIMASIZQUIERDA && x < 20) {
    ESCONDECOLHASTA(COLOCULTAS - 1);
    vista.repintaTodo(true);
  }
}

// With dentro, x must lie inside the column; without it, the first unhidden column ending beyond x
// is taken, even if x falls to its left. Past the last column both give 0.
int ModeloGrid::columnaEn(int x, bool dentro) const {
  for (int c = COLOCULTAS + 1; c <= NUMCOLUMNAS; ++c) {
    const int l = COLUMNASVISIBLES[c - 1].izquierda - DESPLAZAMIENTOX;
    const int r = COLUMNASVISIBLES[c - 1].derecha - DESPLAZAMIENTOX;
    if (dentro ? (l <= x && x < r) : (r > x)) return c;
  }
  return 0;
}

void ModeloGrid::PULSABOTON(int boton, int x, int d) {
  if (!SIFOCO) vista.tomaFoco();
  // The edit is closed before the click is looked at, because STOPEDIT sets FILAACTUAL back to the
  // edited row.
  if (SIEDITANDO) STOPEDIT(true);
  if (boton != 1 && boton != 2) return;
  if (d > TAMCABECERA) {
    const int fila = filaDatos(d);
    if (fila > 0) {
      const int antesCol = COLUMNAACTIVA;
      // A click to the right of the last column selects the row but keeps the active column.
      if (const int c = columnaEn(x, false); c > 0) COLUMNAACTIVA = c;
      if (fila != FILAACTUAL || COLUMNAACTIVA != antesCol) {
        const int vieja = FILAACTUAL;
        FILAACTUAL = fila;
        UPDATEROW(vieja);
        UPDATEROW(0);
      }
      // The owner hears of a right click only once the server stands on the clicked record.
      if (boton == 2 && SERVIDORDATOS != nullptr && SERVIDORDATOS->GOTO(RECNOFILA[fila]))
        propietario.GRIDBOTONDERECHO(NOMBREGRID);
    } else {
      tiraInferior(x, vista.altoControl() - d);
    }
    return;
  }
  if (boton == 2) {
    const int c = columnaEn(x, false);
    if (c > 0) {
      // Pointing at the header may have armed a drag; it is dropped before the owner reacts, so
      // the release changes no column.
      STOPCAPT();
      propietario.GRIDCOLBOTONDERECHO(c);
    }
  }
}

void ModeloGrid::DOBLECLIC(int boton, int x, int d) {
  if (!SIFOCO) vista.tomaFoco();
  if (boton != 1) return;
  if (d + 1 < TAMCABECERA) {
    const int c = columnaEn(x, true);
    // The page is read again only if the owner reports that it changed the order.
    if (c > 0 && propietario.GRIDCAMBIAORDEN(NOMBREGRID, definicionDe(c).SIMBOLO)) REFRESH();
    return;
  }
  // The point only has to fall on a data row; the edit itself opens at the current row and active
  // column.
  if (filaDatos(d) > 0) {
    if (SICOLEDITABLE()) {
      // A double click starts with no key: a character typed earlier
      // must not replace the cell's value.
      ULTIMATECLA = 0;
      STARTEDIT();
    } else {
      propietario.GRIDDOBLECLICK(NOMBREGRID);
    }
    return;
  }
  tiraInferior(x, vista.altoControl() - d);
}

void ModeloGrid::MUEVERATON(int x, int d) {
  if (d >= 0 && d <= TAMCABECERA && x >= 0) {
    // Only hovering over the header already picks the column and the kind of drag, before a button
    // is pressed.
    COLUMNAARRASTRE = COLRESAREA(x);
    if (COLUMNAARRASTRE == 0)
      STOPCAPT();
    else
      SICAPTURA = true;
  } else {
    STOPCAPT();
  }
}

// Returns true when the drag figure must be drawn at a new place. A refused position leaves
// XARRASTRE at the last good one, which SUELTABOTON then uses.
bool ModeloGrid::ARRASTRA(int x, bool izquierdo) {
  if (!SICAPTURA || !izquierdo) {
    XARRASTRE = 0;
    return false;
  }
  const int w = vista.anchoControl();
  if (x < 0 || x > w) return false;
  if (MODOARRASTRE == 1) {
    const int ancho = RESCOLWDT(x + DESPLAZAMIENTOX);
    // A column can't be dragged narrower than 16 pixels or wider than the control.
    if (ancho < 16 || ancho > w) return false;
  }
  if (SIFIGURA && x == XARRASTRE) return false;
  SIFIGURA = true;
  XARRASTRE = x;
  return true;
}

void ModeloGrid::STOPCAPT() {
  SICAPTURA = false;
  SIFIGURA = false;
}

bool ModeloGrid::SUELTABOTON() {
  if (SIEDITANDO) STOPEDIT(true);
  bool cambio = false;
  // The change is applied while the drag state still stands; XARRASTRE is cleared last because
  // both kinds of drag read it. A press without movement leaves it at 0 and changes nothing.
  if (SICAPTURA && COLUMNAARRASTRE > 0) {
    if (MODOARRASTRE == 1)
      cambio = XARRASTRE != 0 && aplicaAncho(RESCOLWDT(XARRASTRE + DESPLAZAMIENTOX));
    else if (MODOARRASTRE == 2)
      cambio = MUEVECOLUMNA();
  }
  if (SICAPTURA) {
    STOPCAPT();
    if (cambio) {
      propietario.PANTALLAREHACERANCHO();
      vista.repintaTodo(false);
    }
  }
  XARRASTRE = 0;
  return cambio;
}

void ModeloGrid::FOCO(bool gana) {
  if (gana) {
    SIFOCO = true;
    return;
  }
  SIFOCO = false;
  if (SIEDITANDO) {
    // The first focus loss after an editor opens is the editor taking the focus, so it only clears
    // the mark. A later one saves and closes the edit.
    if (SIEDITORNUEVO)
      SIEDITORNUEVO = false;
    else
      STOPEDIT(true);
  }
  if (SICAPTURA) STOPCAPT();
}
