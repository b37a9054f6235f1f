// The page, the row cache and the vertical scroll.
#include "grid/ModeloGrid.h"

#include <cmath>

#include "grid/CeldasGrid.h"

namespace {

// Clears a flag however the guarded work ends, so a server error does not
// leave the grid refusing every later read.
struct Bandera {
  bool& b;
  explicit Bandera(bool& bandera) : b(bandera) { b = true; }
  // The flag goes to false, not back to its earlier value, so guards on one flag must not nest;
  // READPAGE tests SILEYENDO before making one.
  ~Bandera() { b = false; }
};

}  // namespace

ModeloGrid::ModeloGrid(PROPIETARIOGRID& p, VISTAGRID& v, const DEFECTOSGRID& d) : propietario(p), vista(v) {
  COLORTEXTO = d.COLORTEXTO;
  COLORFONDO = d.COLORFONDO;
  COLORTEXTOCA = d.COLORTEXTOCA;
  COLORFONDOCA = d.COLORFONDOCA;
  COLORNUMEROSNEGATIVOS = d.COLORNUMEROSNEGATIVOS;
  COLORLINEAS = VTDARKCOLOR(COLORFONDO, 35);
  COLORTEXTOH = d.COLORTEXTOH;
  COLORFONDOH = d.COLORFONDOH;
  COLORRECUADROH = d.COLORRECUADROH;
  TAMFILA = d.ALTURALINEA;
  TAMCABECERA = TAMFILA;
  BUFFERRESET();
}

void ModeloGrid::PONCOLORFONDO(std::uint32_t color) {
  COLORFONDO = color;
  COLORLINEAS = VTDARKCOLOR(color, 30);
}

// Fills the page from nRecno down, or from the server's own record when it is 0, until ROWCOUNT
// rows, 255 rows or the end of the order. If nActual is on the page, it becomes the current row
// and the record the server is left on; otherwise the server goes back to where it stood. A
// refusal returns false and leaves page and server as they were.
bool ModeloGrid::READPAGE(long nRecno, long nActual) {
  if (SERVIDORDATOS == nullptr) return false;
  DataServer& s = *SERVIDORDATOS;
  long e = s.RECNO();
  if (SILEYENDO || !SIPREPARADO) return false;
  Bandera leyendo(SILEYENDO);
  FILASBUFFER = 0;
  if (nRecno == 0) {
    nRecno = s.RECNO();
    FILAACTUAL = 1;
  }
  if (nRecno == 0) {
    s.GOTOP();
    SIPRINCIPIO = true;
  } else {
    s.GOTO(nRecno);
    // One step back from the first row tells whether anything precedes it; the second GOTO undoes
    // the step.
    s.SKIP(-1);
    SIPRINCIPIO = s.BOF();
    s.GOTO(nRecno);
  }
  SIFINAL = false;
  FILASLEIDAS = 0;
  int i = 0;
  bool reiniciada = false;
  if (s.EOF_()) {
    SIFINAL = true;
  } else {
    for (;;) {
      if (i == kMaxFilas) break;
      ++i;
      ++FILASLEIDAS;
      RECNOFILA[i] = s.RECNO();
      BUFFERLEEDBF(i);
      s.SKIP(1);
      if (i == ROWCOUNT) {
        SIFINAL = s.EOF_();
        break;
      }
      if (!s.EOF_()) continue;
      SIFINAL = true;
      // A page that would show the last record alone shows the last
      // ROWCOUNT records instead (never from the phantom: ROWCOUNT 0 reads on).
      if (i == 1 && !reiniciada && ROWCOUNT != 0) {
        // Done once only, since with a single record the second reading would again meet the end
        // at row 1 and never stop. With ROWCOUNT 10 and the last of 50 records asked for, the page
        // becomes 41 to 50 and row 10 is current.
        reiniciada = true;
        s.SKIP(-ROWCOUNT);
        i = 0;
        FILASLEIDAS = 0;
        continue;
      }
      break;
    }
  }
  if (reiniciada) FILAACTUAL = FILASBUFFER;
  if (nActual >= 1) {
    for (int r = 1; r <= FILASBUFFER; ++r) {
      if (RECNOFILA[r] == nActual) {
        FILAACTUAL = r;
        s.GOTO(nActual);
        e = nActual;
        break;
      }
    }
  }
  if (e >= 1 && e != s.RECNO()) s.GOTO(e);
  return true;
}

// Field values come from whatever record the server stands on, so the caller must position it
// first.
Value ModeloGrid::valorCelda(const CLDLVCOLUMNA& d) {
  if (d.TIPO == 8) return propietario.COLUMNA(d.SIMBOLO);
  if (d.TIPO == 12) return Value(std::string());
  const int pos = SERVIDORDATOS->FIELDPOS(d.SIMBOLO);
  return TEXTOCELDA(d.TIPO, pos > 0 ? SERVIDORDATOS->FIELDGET(pos) : Value(), PICTUREIMPORTES_);
}

// Ties page row fila to a cache slot and returns the slot, or 0 for a row out of range. A record
// already cached is not read again, so changed data or columns show only once its slot is freed or
// the cache reset. FILASBUFFER becomes fila, which suits READPAGE's reading from the top down.
int ModeloGrid::BUFFERLEEDBF(int fila) {
  if (fila < 1 || fila > kHuecos) return 0;
  if (ROWCOUNT >= 1 && fila > ROWCOUNT + 1) return 0;
  const long clave = RECNOFILA[fila];
  FILASBUFFER = fila;
  // One tick per page gives its rows the same age. READPAGE takes 255 rows at most and there are
  // 256 slots, so a free or older slot is left for each row and a page does not evict its own.
  if (fila == 1) ++RELOJBUFFER;
  for (int h = 1; h <= kHuecos; ++h) {
    if (RECNOHUECO[h] == clave) {
      EDADHUECO[h] = RELOJBUFFER;
      HUECOFILA[fila] = h;
      return h;
    }
  }
  // The first free slot, else the least recently used (lowest among equals).
  int hueco = 1;
  if (EDADHUECO[1] != 0) {
    std::uint64_t menor = EDADHUECO[1];
    for (int h = 2; h <= kHuecos; ++h) {
      if (EDADHUECO[h] == 0) {
        hueco = h;
        break;
      }
      if (EDADHUECO[h] < menor) {
        menor = EDADHUECO[h];
        hueco = h;
      }
    }
  }
  HUECOFILA[fila] = hueco;
  EDADHUECO[hueco] = RELOJBUFFER;
  RECNOHUECO[hueco] = clave;
  std::vector<Value>& celdas = ABUFFER[hueco];
  celdas.assign(static_cast<std::size_t>(NUMCOLUMNAS), Value());
  for (int j = 1; j <= NUMCOLUMNAS; ++j) celdas[j - 1] = valorCelda(definicionDe(j));
  return hueco;
}

Value ModeloGrid::BUFFERVALOR(int fila, int columna) const {
  if (fila < 1 || fila > FILASBUFFER) return Value(std::string());
  const int hueco = HUECOFILA[fila];
  if (hueco < 1 || columna < 1 || columna > static_cast<int>(ABUFFER[hueco].size())) return Value(std::string());
  return ABUFFER[hueco][columna - 1];
}

void ModeloGrid::BUFFERRESET() {
  for (auto& h : ABUFFER) h.clear();
  EDADHUECO.fill(0);
  RECNOHUECO.fill(0);
  RELOJBUFFER = 0;
  FILASBUFFER = 0;
}

void ModeloGrid::liberaHueco(long recno) {
  for (int h = 1; h <= kHuecos; ++h) {
    if (RECNOHUECO[h] == recno) {
      RECNOHUECO[h] = 0;
      EDADHUECO[h] = 0;
      return;
    }
  }
}

// Mode 3 only moves the highlight when the record is on the page. Mode 1 rereads that one record
// and can take the rest from the cache. Any other mode, or a record not on the page, rereads
// everything, and so does a deleted record or a server off either end.
void ModeloGrid::REFRESH(int modo) {
  if (SERVIDORDATOS == nullptr) return;
  DataServer& s = *SERVIDORDATOS;
  bool reset = (modo == 2);
  long n = s.RECNO();
  if (n == 0 || s.EOF_() || s.BOF() || s.DELETED()) {
    s.SKIP(0);
    n = s.EOF_() ? 0 : s.RECNO();
    reset = true;
  }
  if (!reset) {
    if (modo == 1) {
      liberaHueco(n);
      reset = true;
      for (int r = 1; r <= FILASBUFFER; ++r) {
        if (RECNOFILA[r] == n) {
          // UPDATEREC walks back from this row, so the record keeps its height in the window.
          FILAACTUAL = r;
          reset = false;
          break;
        }
      }
    } else if (modo == 3) {
      for (int r = 1; r <= FILASBUFFER; ++r) {
        if (RECNOFILA[r] == n) {
          UPDATEROW(FILAACTUAL);
          FILAACTUAL = r;
          UPDATEROW(FILAACTUAL);
          return;
        }
      }
      reset = true;
    } else {
      reset = true;
    }
  }
  if (reset) BUFFERRESET();
  UPDATEREC(n);
  if (reset) ACTUALIZA(1);
}

// The server must stand on the current row's record, since field values are read from there but
// filed under RECNOFILA.
void ModeloGrid::REFRESCACROW() {
  if (FILAACTUAL < 1 || FILAACTUAL > kHuecos || SERVIDORDATOS == nullptr) return;
  const int h = HUECOFILA[FILAACTUAL];
  if (h >= 1) {
    EDADHUECO[h] = 0;
    RECNOHUECO[h] = 0;
  }
  HUECOFILA[FILAACTUAL] = 0;
  // BUFFERLEEDBF sets FILASBUFFER to the row it reads, which would cut the page short here.
  const int filas = FILASBUFFER;
  BUFFERLEEDBF(FILAACTUAL);
  FILASBUFFER = filas;
  REFRESH(3);
}

void ModeloGrid::UPDATEROW(int fila) {
  if (fila == 0) fila = FILAACTUAL;
  RECT r;
  if (GETROWRECT(fila, r)) vista.repintaFila(fila);
}

// Builds the page so that nRecno stays on the current row: with FILAACTUAL 5 it steps back four
// records. If only two precede it, the page starts at the first record and READPAGE puts the
// highlight on row 3.
bool ModeloGrid::UPDATEREC(long nRecno) {
  if (SERVIDORDATOS == nullptr) return false;
  DataServer& s = *SERVIDORDATOS;
  int n = FILAACTUAL;
  long inicio = 0;
  if (nRecno != 0) {
    s.GOTO(nRecno);
    inicio = nRecno;
    if (n > 1 && s.LASTREC() > 0) {
      while (n > 1) {
        if (!s.SKIP(-1)) break;
        inicio = s.RECNO();
        if (s.BOF() || s.EOF_()) break;
        --n;
      }
      s.GOTO(nRecno);
    }
    // A list that fits in the window shows from its first row, whatever
    // row was current: no record stays out of view above blank rows.
    if (const long primero = primeroSiCabe(); primero > 0) inicio = primero;
    // primeroSiCabe has moved the server, and READPAGE takes the record it finds at entry as the
    // one to return to.
    s.GOTO(nRecno);
  } else {
    s.GOTOP();
    nRecno = inicio = s.RECNO();
  }
  if (READPAGE(inicio, nRecno)) {
    vista.repintaTodo(false);
    return true;
  }
  return false;
}

long ModeloGrid::primeroSiCabe() {
  if (ROWCOUNT < 1) return 0;
  DataServer& s = *SERVIDORDATOS;
  s.GOTOP();
  if (s.EOF_()) return 0;
  const long primero = s.RECNO();
  // ROWCOUNT steps pass the end only when all records fit: with ROWCOUNT 3, three records do,
  // while a fourth leaves the walk short of the end.
  for (int n = 0; n < ROWCOUNT && !s.EOF_(); ++n) s.SKIP(1);
  return s.EOF_() ? primero : 0;
}

long ModeloGrid::GETCURREC() const {
  if (FILASBUFFER < 1 || FILAACTUAL < 1 || FILAACTUAL > FILASBUFFER) return 0;
  return RECNOFILA[FILAACTUAL];
}

void ModeloGrid::MOVEPTR(int movimiento) {
  switch (movimiento) {
    case 1: VSCROLL(0, 0); break;
    case 2: VSCROLL(1, 0); break;
    case 3:
      SERVIDORDATOS->GOTOP();
      UPDATEREC(SERVIDORDATOS->RECNO());
      break;
    case 4:
      SERVIDORDATOS->GOBOTTOM();
      UPDATEREC(SERVIDORDATOS->RECNO());
      break;
    default: break;
  }
}

// Finds the end flags by visiting both ends of the order, then returns to the current row's record
// before the scrollbar is set.
void ModeloGrid::ACTUALIZA(int modo) {
  if (modo != 1 || SERVIDORDATOS == nullptr) return;
  DataServer& s = *SERVIDORDATOS;
  if (FILASBUFFER < 1) {
    READPAGE(0, 0);
    return;
  }
  s.GOTOP();
  SIPRINCIPIO = (s.RECNO() == RECNOFILA[1]);
  s.GOBOTTOM();
  SIFINAL = (s.RECNO() == RECNOFILA[FILASBUFFER]);
  if (FILAACTUAL >= 1) s.GOTO(RECNOFILA[FILAACTUAL]);
  AJUSTASCROLL(FILAACTUAL);
}

void ModeloGrid::AJUSTASCROLL(int fila) {
  if (!SISCROLL || SERVIDORDATOS == nullptr) return;
  DataServer& s = *SERVIDORDATOS;
  if (!barraCreada) {
    vista.creaBarra();
    barraCreada = true;
  }
  // ORDERKEYNO below measures the server's record, so that must be the row's.
  if (fila >= 1 && fila <= kHuecos && s.RECNO() != RECNOFILA[fila]) s.GOTO(RECNOFILA[fila]);
  const long total = s.ORDERKEYCOUNT();
  const long tope = std::min<long>(total, kMaxBarra);
  if (total != ULTIMOTOTAL) {
    ULTIMOTOTAL = total;
    vista.rangoBarra(static_cast<int>(tope));
  }
  long posicion;
  if (fila == 1 && SIPRINCIPIO) {
    posicion = 1;
  } else if (SIFINAL && fila == FILASBUFFER) {
    posicion = tope;
  } else {
    posicion = s.ORDERKEYNO();
    // With 64000 records on 32000 steps, key 16000 lands on 8000; VSCROLL's code 4 reverses this.
    if (total > kMaxBarra) posicion = std::lround(static_cast<double>(posicion) * kMaxBarra / static_cast<double>(total));
  }
  vista.posicionBarra(static_cast<int>(posicion));
}

// Codes 0 and 1 go one row up and down, 2 and 3 a page, and 4 to a scrollbar position. For 0 and
// 1, a posicion of 0 moves the highlight and scrolls only at the page's edge, while 1 or more
// scrolls and keeps the row number where it can.
void ModeloGrid::VSCROLL(int codigo, int posicion) {
  if (!SIFOCO) vista.tomaFoco();
  if (SERVIDORDATOS == nullptr) return;
  DataServer& s = *SERVIDORDATOS;
  if (FILASLEIDAS == 0) {
    vista.repintaTodo(false);
    return;
  }
  const int vieja = FILAACTUAL;
  bool repinta = false;
  switch (codigo) {
    case 0:
      if (FILAACTUAL >= 2 && posicion == 0) {
        --FILAACTUAL;
        UPDATEROW(vieja);
        UPDATEROW(FILAACTUAL);
        return;
      }
      if (SIPRINCIPIO) {
        if (posicion >= 1 && vieja >= 2) {
          FILAACTUAL = vieja - 1;
          repinta = true;
        }
      } else {
        s.GOTO(RECNOFILA[1]);
        s.SKIP(-1);
        READPAGE(s.RECNO(), 0);
        repinta = true;
        if (posicion >= 1 && vieja <= FILASBUFFER) FILAACTUAL = vieja;
      }
      break;
    case 1:
      if (FILAACTUAL < FILASLEIDAS && posicion == 0) {
        ++FILAACTUAL;
        UPDATEROW(vieja);
        UPDATEROW(FILAACTUAL);
        return;
      }
      if (SIFINAL) {
        if (posicion >= 1 && vieja < FILASBUFFER) {
          FILAACTUAL = vieja + 1;
          repinta = true;
        }
      } else {
        s.GOTO(RECNOFILA[1]);
        s.SKIP(1);
        if (READPAGE(s.RECNO(), 0)) {
          FILAACTUAL = FILASLEIDAS;
          repinta = true;
        }
        if (posicion >= 1 && vieja <= FILASBUFFER) FILAACTUAL = vieja;
      }
      break;
    case 2:
      if (SIPRINCIPIO) {
        if (FILAACTUAL >= 2) {
          FILAACTUAL = 1;
          UPDATEROW(vieja);
          UPDATEROW(1);
        }
      } else {
        s.GOTO(RECNOFILA[1]);
        s.SKIP(-ROWCOUNT);
        if (READPAGE(s.RECNO(), 0)) {
          repinta = true;
          FILAACTUAL = std::min(FILAACTUAL, FILASLEIDAS);
        }
      }
      break;
    case 3:
      if (SIFINAL) {
        if (FILAACTUAL < FILASLEIDAS) {
          FILAACTUAL = FILASLEIDAS;
          UPDATEROW(vieja);
          UPDATEROW(FILAACTUAL);
        }
      } else {
        s.GOTO(RECNOFILA[1]);
        s.SKIP(ROWCOUNT);
        if (s.EOF_()) s.GOBOTTOM();
        if (READPAGE(s.RECNO(), 0)) {
          repinta = true;
          // The new page may have fewer rows than the old one: row 8 becomes row 3 on a page of
          // three.
          FILAACTUAL = std::min(FILAACTUAL, FILASLEIDAS);
        }
      }
      break;
    case 4: {
      long p = posicion;
      if (ULTIMOTOTAL >= kMaxBarra + 1) {
        // The bar's last step maps straight to the last record, so rounding cannot miss it.
        if (p >= 2) p = (p == kMaxBarra) ? ULTIMOTOTAL : std::lround(static_cast<double>(p) * ULTIMOTOTAL / kMaxBarra);
      } else if (p < 1) {
        p = 1;
      }
      if (s.ORDERKEYGOTO(p)) {
        if (s.DELETED()) s.SKIP(1);
        REFRESH(3);
      }
      break;
    }
    default: break;
  }
  if (repinta) vista.repintaTodo(false);
}
