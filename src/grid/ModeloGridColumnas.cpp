// Set-up, the visible columns, their geometry and the sideways scroll.
#include "grid/ModeloGrid.h"

#include <algorithm>

#include "grid/CeldasGrid.h"
#include "grid/LogicaDlv.h"

// Turns the caller's column definitions and chosen widths into the row of shown columns, and keeps
// their pixel geometry in step as columns are added, removed, moved, resized or scrolled sideways.
// SETUP must come first, because the other methods look columns up through ADEFINICIONES. Changes
// to the set or order of columns go through RESETCOLUMNAS, which lays the edges end to end. Those
// edges are unscrolled, so code that compares them with the mouse subtracts DESPLAZAMIENTOX. A
// header drag starts in COLRESAREA and ends in MUEVECOLUMNA or aplicaAncho.
void ModeloGrid::SETUP(DataServer* servidor, COLUMNASDLV& definiciones, const std::vector<std::pair<int, int>>& columnas,
                       int tam10x, int decimales, const std::string& nombreGrid) {
  PICTUREIMPORTES_ = PICTUREIMPORTES(decimales);
  ADLVRACIONALIZA(definiciones);
  std::vector<std::pair<int, int>> cols = columnas;
  // With no column list, every definition is shown in its own order, with a pixel width worked out
  // from LONGITUD.
  if (cols.empty()) {
    for (std::size_t i = 0; i < definiciones.size(); ++i)
      cols.emplace_back(static_cast<int>(i + 1), anchoPixels(definiciones[i].LONGITUD, tam10x));
  }
  PONERCOLUMNAS(cols);
  SERVIDORDATOS = servidor;
  NOMBREGRID = nombreGrid;
}

// Keeps a pointer to the caller's list, not a copy, so the list must outlive its use by the grid.
// Missing ROTULO values are filled in that same list.
void ModeloGrid::ADLVRACIONALIZA(COLUMNASDLV& definiciones) {
  ADEFINICIONES = &definiciones;
  for (CLDLVCOLUMNA& d : definiciones)
    if (!d.ROTULO) d.ROTULO = d.rotulo();
}

// Two 1-based steps: shown position to definition number, then to the definition. If the second
// shown column holds definition 5, columna 2 reads element 1 and then element 4. A position or
// number out of range throws from at().
const CLDLVCOLUMNA& ModeloGrid::definicionDe(int columna) const {
  return ADEFINICIONES->at(static_cast<std::size_t>(COLUMNASVISIBLES.at(static_cast<std::size_t>(columna - 1)).definicion - 1));
}

void ModeloGrid::PONERCOLUMNAS(const std::vector<std::pair<int, int>>& columnas) {
  SIPREPARADO = false;
  COLUMNASVISIBLES.clear();
  NUMCOLUMNAS = 0;
  for (const auto& [n, ancho] : columnas) {
    const CLDLVCOLUMNA& d = ADEFINICIONES->at(static_cast<std::size_t>(n - 1));
    ADDCOLUMN(d.CABECERA, n, ancho, d.ALINEACION, d.COLORTEXTO, d.COLORFONDO);
  }
  ESCONDECOLHASTA(0);
  RESETCOLUMNAS();
  SIPREPARADO = true;
}

void ModeloGrid::ADDCOLUMN(const std::string& cabecera, int definicion, int ancho, int alineacion,
                           std::optional<std::uint32_t> colorTexto, std::optional<std::uint32_t> colorFondo) {
  COLUMNASVISIBLES.push_back({definicion, cabecera, ancho, 0, 0, alineacion, colorTexto, colorFondo});
  ++NUMCOLUMNAS;
}

// Each column starts where the one before ends: widths 100, 80 and 60 give 0-100, 100-180 and
// 180-240, with ANCHOTOTAL 240.
void ModeloGrid::RESETCOLUMNAS() {
  int x = 0;
  for (COLUMNAGRID& c : COLUMNASVISIBLES) {
    c.izquierda = x;
    c.derecha = x + c.ancho;
    x = c.derecha;
  }
  ANCHOTOTAL = x;
  BUFFERRESET();
}

void ModeloGrid::SETUPSIZE(int alto) {
  ALTOVENTANA = alto;
  // Integer division drops a partly visible row: a height of 205, a header of 20 and rows of 18
  // give 10 rows. A row height of zero gives no rows instead of a division by zero, and a window
  // lower than its header is brought back to 0 below.
  ROWCOUNT = TAMFILA > 0 ? (ALTOVENTANA - TAMCABECERA) / TAMFILA : 0;
  if (ROWCOUNT < 0) ROWCOUNT = 0;
  FILASLEIDAS = ROWCOUNT;
  SIPREPARADO = true;
  REFRESH(3);
  // SETUPSIZE can run again on a resize; barraCreada keeps it from creating a second bar.
  if (SISCROLL && !barraCreada) {
    vista.creaBarra();
    barraCreada = true;
  }
}

void ModeloGrid::SIEDITABLEAUTOMATICO() {
  SIEDITABLE = false;
  if (ADEFINICIONES != nullptr) {
    for (const CLDLVCOLUMNA& d : *ADEFINICIONES) {
      // One definition with an edit kind, whichever it is, makes the grid editable; SICOLEDITABLE
      // then decides for the active column. SIMARCOCOL is cleared only when none has one.
      if (d.EDICION) {
        SIEDITABLE = true;
        return;
      }
    }
  }
  SIMARCOCOL = false;
}

int ModeloGrid::ANCHODESDE(int n) const {
  int suma = 0;
  for (int c = std::max(n, 1); c <= NUMCOLUMNAS; ++c) suma += COLUMNASVISIBLES[c - 1].ancho;
  return suma;
}

int ModeloGrid::ANCHOHASTA(int n) const {
  int suma = 0;
  for (int c = 1; c <= std::min(n, NUMCOLUMNAS); ++c) suma += COLUMNASVISIBLES[c - 1].ancho;
  return suma;
}

int ModeloGrid::ANCHURA() const { return ANCHODESDE(1) + 3 + (SISCROLL ? vista.VSCROLLX() : 0); }

// Scrolls sideways so that n columns lie hidden on the left. Once only the last column is left,
// further steps right move the view by 100 pixels inside it, counted in DESPLAZAMIENTOEXTRA. An n
// above NUMCOLUMNAS changes nothing.
void ModeloGrid::ESCONDECOLHASTA(int n) {
  if (NUMCOLUMNAS == 0) {
    // Nothing to scroll: the view starts at the left edge.
    COLOCULTAS = DESPLAZAMIENTOX = DESPLAZAMIENTOEXTRA = 0;
    return;
  }
  if (n < NUMCOLUMNAS) {
    if (n < 1) n = 0;
    // Inside the last column, a step back first undoes 100 pixels and leaves COLOCULTAS as it is.
    if (DESPLAZAMIENTOEXTRA >= 1) {
      DESPLAZAMIENTOEXTRA -= 100;
      DESPLAZAMIENTOX -= 100;
    } else {
      COLOCULTAS = n;
      DESPLAZAMIENTOX = ANCHOHASTA(n);
    }
  } else if (n == NUMCOLUMNAS) {
    const int v = vista.anchoControl() - vista.VSCROLLX() - 10;
    // Past this limit the view returns to the left edge of the first unhidden column, so repeated
    // steps right go round.
    if (DESPLAZAMIENTOX > v) {
      DESPLAZAMIENTOX = ANCHOHASTA(COLOCULTAS);
      DESPLAZAMIENTOEXTRA = 0;
    } else {
      DESPLAZAMIENTOX += 100;
      DESPLAZAMIENTOEXTRA += 100;
    }
  }
}

std::vector<std::pair<std::string, int>> ModeloGrid::ACOLUMNAS() const {
  std::vector<std::pair<std::string, int>> r;
  for (const COLUMNAGRID& c : COLUMNASVISIBLES)
    r.emplace_back(ADEFINICIONES->at(static_cast<std::size_t>(c.definicion - 1)).SIMBOLO, c.ancho);
  return r;
}

std::vector<int> ModeloGrid::ACOLUMNASN() const {
  std::vector<int> r;
  for (const COLUMNAGRID& c : COLUMNASVISIBLES) r.push_back(c.definicion);
  return r;
}

bool ModeloGrid::MUEVECOLUMNA() {
  if (XARRASTRE == 0) return false;
  // The drop is judged by the dragged header's left edge, not by the pointer. With three columns
  // of 100, column 1 gripped at 10 and dropped at 160 gives x0 = 150; column 3, at 200, is the
  // first to start beyond it, so column 1 goes before column 3.
  const int x0 = XARRASTRE - XAGARRE;
  for (int e = COLOCULTAS + 1; e <= NUMCOLUMNAS; ++e)
    if (x0 < COLUMNASVISIBLES[e - 1].izquierda - DESPLAZAMIENTOX) return MUEVEACOLUMNA(e);
  return MUEVEACOLUMNA(NUMCOLUMNAS + 1);
}

bool ModeloGrid::MUEVEACOLUMNA(int n) {
  const int c = COLUMNAARRASTRE;
  if (n == c || c < 1 || c > NUMCOLUMNAS) return false;
  // n counts positions before the removal. Taking out a column further left shifts the target down
  // by one: moving 1 to before 3 inserts at 2, giving the order 2, 1, 3.
  if (c < n) --n;
  const COLUMNAGRID copia = COLUMNASVISIBLES[c - 1];
  COLUMNASVISIBLES.erase(COLUMNASVISIBLES.begin() + (c - 1));
  COLUMNASVISIBLES.insert(COLUMNASVISIBLES.begin() + (n - 1), copia);
  RESETCOLUMNAS();
  return true;
}

void ModeloGrid::BORRACOLUMNA(int definicion) {
  int c = 0;
  for (int i = 1; i <= NUMCOLUMNAS; ++i)
    if (COLUMNASVISIBLES[i - 1].definicion == definicion) {
      c = i;
      break;
    }
  if (c == 0) return;
  SIPREPARADO = false;
  COLUMNASVISIBLES.erase(COLUMNASVISIBLES.begin() + (c - 1));
  --NUMCOLUMNAS;
  // Deleting must not leave every remaining column hidden. This can run before RESETCOLUMNAS
  // because ESCONDECOLHASTA adds up widths and doesn't read the edges.
  if (COLOCULTAS >= NUMCOLUMNAS) ESCONDECOLHASTA(COLOCULTAS - 1);
  // The cursor stays on a shown column.
  if (COLUMNAACTIVA > NUMCOLUMNAS) COLUMNAACTIVA = std::max(NUMCOLUMNAS, 1);
  RESETCOLUMNAS();
  SIPREPARADO = true;
  propietario.PANTALLAREHACERANCHO();
}

void ModeloGrid::NUEVACOLUMNA(int definicion) {
  SIPREPARADO = false;
  const CLDLVCOLUMNA& d = ADEFINICIONES->at(static_cast<std::size_t>(definicion - 1));
  ADDCOLUMN(d.CABECERA, definicion, static_cast<int>(d.LONGITUD), d.ALINEACION, d.COLORTEXTO, d.COLORFONDO);
  RESETCOLUMNAS();
  SIPREPARADO = true;
  propietario.PANTALLAREHACERANCHO();
}

void ModeloGrid::RELEECABECERAS() {
  for (COLUMNAGRID& c : COLUMNASVISIBLES) c.cabecera = ADEFINICIONES->at(static_cast<std::size_t>(c.definicion - 1)).CABECERA;
  vista.repintaTodo(true);
}

bool ModeloGrid::GETROWRECT(int fila, RECT& r) const {
  if (fila < 1 || fila > ROWCOUNT) return false;
  r = {0, TAMCABECERA + (fila - 1) * TAMFILA, ANCHOTOTAL, TAMFILA};
  return true;
}

// Gives the cell's place on screen, scroll included, and returns its width. A column out of range
// returns 0 and leaves r untouched; the row is not checked.
int ModeloGrid::GETCELLRECT(int fila, int columna, RECT& r) const {
  if (columna < 1 || columna > NUMCOLUMNAS) return 0;
  const COLUMNAGRID& c = COLUMNASVISIBLES[columna - 1];
  r = {c.izquierda - DESPLAZAMIENTOX, TAMCABECERA + (fila - 1) * TAMFILA, c.ancho, TAMFILA};
  return c.ancho;
}

void ModeloGrid::calculaMarcas() {
  const int necesario = ANCHODESDE(COLOCULTAS + 1);
  const int w = vista.anchoControl() - 2 - (SISCROLL ? vista.VSCROLLX() : 0);
  SIMASDERECHA = w < necesario;
  SIMASIZQUIERDA = COLOCULTAS > 0 || DESPLAZAMIENTOEXTRA > 0;
}

int ModeloGrid::COLRESAREA(int x) {
  for (int b = COLOCULTAS + 1; b <= NUMCOLUMNAS; ++b) {
    const int l = COLUMNASVISIBLES[b - 1].izquierda - DESPLAZAMIENTOX;
    const int r = COLUMNASVISIBLES[b - 1].derecha - DESPLAZAMIENTOX;
    // The resize grip reaches 4 pixels to each side of a right edge and is tested before the
    // column body. With columns at 0-100 and 100-180, x = 103 resizes column 1, while x = 105
    // drags column 2 with XAGARRE 5.
    if (r - 4 <= x && x <= r + 4) {
      if (!SITAMCOLUMNAS) return 0;
      MODOARRASTRE = 1;
      return b;
    }
    if (l <= x && x <= r) {
      if (!SIMOVCOLUMNAS) return 0;
      MODOARRASTRE = 2;
      ANCHOARRASTRE = r - l;
      XAGARRE = x - l;
      return b;
    }
  }
  return 0;
}

// Expects an unscrolled x, so callers add DESPLAZAMIENTOX first.
int ModeloGrid::RESCOLWDT(int x) const {
  if (COLUMNAARRASTRE < 1 || COLUMNAARRASTRE > NUMCOLUMNAS) return 0;
  return x - COLUMNASVISIBLES[COLUMNAARRASTRE - 1].izquierda;
}

bool ModeloGrid::aplicaAncho(int w) {
  if (COLUMNAARRASTRE < 1 || COLUMNAARRASTRE > NUMCOLUMNAS) return false;
  COLUMNAGRID& c = COLUMNASVISIBLES[COLUMNAARRASTRE - 1];
  if (w <= 15 || w == c.ancho) return false;
  ANCHOTOTAL += w - c.ancho;
  c.ancho = w;
  c.derecha = c.izquierda + w;
  // COLUMNAARRASTRE is 1-based, so used as an index it is already the next column. Widening a
  // column from 80 to 120 moves all later edges right by 40.
  for (int i = COLUMNAARRASTRE; i < NUMCOLUMNAS; ++i) {
    COLUMNASVISIBLES[i].izquierda = COLUMNASVISIBLES[i - 1].derecha;
    COLUMNASVISIBLES[i].derecha = COLUMNASVISIBLES[i].izquierda + COLUMNASVISIBLES[i].ancho;
  }
  return true;
}
