#pragma once
// ModeloGrid: everything JGRIDE knows apart from drawing. The page of at
// most 255 consecutive records of the server's current order, the 256-slot
// row cache keyed by record number, the visible columns and their x
// positions, the sideways scroll, the cell cursor and the rules of in-place
// editing. It talks to the data server only through the DataServer
// operations, to its owner through PROPIETARIOGRID and to the widget
// through VISTAGRID; both are borrowed and must outlive it.
//
// The server is shared with the owner: a page read moves its record pointer
// and leaves it on the record it stood on at entry (or on the wanted current
// record); painting the current row leaves it there (CELDAPINTADA).
// SIPREPARADO is false while columns are rebuilt or a paint runs, and
// SILEYENDO while a page is read: a page read started then changes nothing.
// Rows, columns and slots are 1-based, as the owners count them.

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "core/ColumnaDlv.h"
#include "grid/ColoresCelda.h"
#include "grid/DefectosGrid.h"
#include "grid/PropietarioGrid.h"
#include "platform/dbf/DataServer.h"

// One visible column.
struct COLUMNAGRID {
  int definicion = 0;       // 1-based, in ADEFINICIONES
  std::string cabecera;
  int ancho = 0;            // pixels
  int izquierda = 0;        // from the first column's left edge
  int derecha = 0;
  int alineacion = 0;
  std::optional<std::uint32_t> colorTexto;  // none: the row's
  std::optional<std::uint32_t> colorFondo;
};

class ModeloGrid {
 public:
  static constexpr int kMaxFilas = 255;
  static constexpr int kHuecos = 256;
  static constexpr int kMaxBarra = 32000;

  ModeloGrid(PROPIETARIOGRID& propietario, VISTAGRID& vista, const DEFECTOSGRID& defectos = defectosGrid());

  // ---- set-up
  // decimales: the company's amount decimals (PICTUREIMPORTES).
  void SETUP(DataServer* servidor, COLUMNASDLV& definiciones, const std::vector<std::pair<int, int>>& columnas,
             int tam10x, int decimales, const std::string& nombreGrid = "DLV");
  void ADLVRACIONALIZA(COLUMNASDLV& definiciones);
  void PONERCOLUMNAS(const std::vector<std::pair<int, int>>& columnas);
  void ADDCOLUMN(const std::string& cabecera, int definicion, int ancho, int alineacion,
                 std::optional<std::uint32_t> colorTexto, std::optional<std::uint32_t> colorFondo);
  void RESETCOLUMNAS();
  // alto: the control's height.
  void SETUPSIZE(int alto);
  void SIEDITABLEAUTOMATICO();

  // ---- paging and cache
  bool READPAGE(long recno, long actual);
  int BUFFERLEEDBF(int fila);
  Value BUFFERVALOR(int fila, int columna) const;
  void BUFFERRESET();
  void REFRESH(int modo = 2);
  void REFRESCACROW();
  void UPDATEROW(int fila);
  bool UPDATEREC(long recno);
  long GETCURREC() const;
  void MOVEPTR(int movimiento);
  void ACTUALIZA(int modo);
  void AJUSTASCROLL(int fila);
  void VSCROLL(int codigo, int posicion);

  // ---- geometry
  int ANCHODESDE(int n) const;
  int ANCHOHASTA(int n) const;
  void ESCONDECOLHASTA(int n);
  int ANCHURA() const;

  // ---- column operations
  std::vector<std::pair<std::string, int>> ACOLUMNAS() const;
  std::vector<int> ACOLUMNASN() const;
  bool MUEVECOLUMNA();
  bool MUEVEACOLUMNA(int n);
  void BORRACOLUMNA(int definicion);
  void NUEVACOLUMNA(int definicion);
  void RELEECABECERAS();

  // ---- editing and the cell cursor
  bool SICOLEDITABLE() const;
  int MIRACOLCAMPO(const std::string& campo) const;
  bool SIESTACAMPO(const std::string& campo) const { return MIRACOLCAMPO(campo) > 0; }
  std::optional<std::string> MIRASIGUIENTECAMPO() const;
  void VETESIGUIENTE();
  void VETEALCAMPO(const std::string& campo);
  void VETEABAJOCAMPO(const std::string& campo);
  void DIREDICIONSALTAA(const std::string& campo, bool filaSiguiente);
  void STARTEDIT();
  void STOPEDIT(bool conservar = true);
  void SETCOLVAL(long recno, const std::string& campo, const Value& valor);
  // WM_FINEDICION: keep the value or not, then the move code.
  void FINEDICION(bool conservar, int movimiento);

  // ---- painting support
  // The definition behind visible column c.
  const CLDLVCOLUMNA& definicionDe(int columna) const;
  // Keeps FILAACTUAL inside the page before a paint; below 1 it becomes row
  // 1, or stays 0 (none) when sinFilaActual allows it.
  void ajustaFilaActual();
  // The colours of row `fila` before it is painted, the owner asked when
  // SIPREGUNTACOLOR; for the current row the server is left on its record
  // and the scrollbar follows.
  COLORESFILA coloresFila(int fila);
  // The colours of cell (fila, columna) of a row painted in `colores`, its
  // text as shown. A negative amount takes COLORNUMEROSNEGATIVOS, but on the
  // highlighted current row it is brought toward the row's ink until it
  // reads on the highlight (red on dark blue does not).
  COLORESCELDA coloresCelda(int fila, int columna, const COLORESFILA& colores, std::string_view texto) const;
  // The on-screen rectangle of a cell (top-left origin): x, y, w, h.
  struct RECT { int x = 0, y = 0, ancho = 0, alto = 0; };
  bool GETROWRECT(int fila, RECT& r) const;
  int GETCELLRECT(int fila, int columna, RECT& r) const;
  int GETCURRENTCELLRECT(RECT& r) const { return GETCELLRECT(FILAACTUAL, COLUMNAACTIVA, r); }
  // Bottom-strip flags, from the current width.
  void calculaMarcas();
  // The column whose edge or body holds on-screen x in the header, arming
  // a resize (1) or move (2); 0 for none.
  int COLRESAREA(int x);
  int RESCOLWDT(int x) const;
  // A resize at the end of a header drag; true when the width changed.
  bool aplicaAncho(int ancho);

  // ---- input (virtual-key codes of TeclasGrid.h; d is the distance from
  // the top edge). TECLA: false for a key the grid leaves to the platform.
  bool TECLA(int tecla, bool shift, bool ctrl);
  void CARACTER(int caracter);
  void RUEDA(int delta, bool ctrl);
  void PULSABOTON(int boton, int x, int d);  // 1 left, 2 right
  void DOBLECLIC(int boton, int x, int d);
  void MUEVERATON(int x, int d);             // no button held: arms a header drag
  // A move with the button held; true when the drag figure moved.
  bool ARRASTRA(int x, bool izquierdo);
  // The left button released; true when a column was resized or moved.
  bool SUELTABOTON();
  void STOPCAPT();
  void FOCO(bool gana);
  bool SIFIGURA = false;  // the drag figure is showing at XARRASTRE

  // ---- state
  PROPIETARIOGRID& propietario;
  VISTAGRID& vista;
  DataServer* SERVIDORDATOS = nullptr;
  COLUMNASDLV* ADEFINICIONES = nullptr;
  std::string NOMBREGRID;
  std::string PICTUREIMPORTES_;
  std::vector<COLUMNAGRID> COLUMNASVISIBLES;
  int NUMCOLUMNAS = 0;
  int ANCHOTOTAL = 0;
  bool SIPREPARADO = false;

  int TAMFILA = 18;
  int TAMCABECERA = 18;
  int ROWCOUNT = 0;
  int ALTOVENTANA = 0;
  std::uint32_t COLORTEXTO = 0, COLORFONDO = 0, COLORTEXTOCA = 0, COLORFONDOCA = 0;
  std::uint32_t COLORLINEAS = 0, COLORNUMEROSNEGATIVOS = 0;
  std::uint32_t COLORTEXTOH = 0, COLORFONDOH = 0, COLORRECUADROH = 0;
  std::uint32_t COLOROCULTAS = RGBCOLOR(102, 51, 0);
  bool SILINEACOMPLETA = true;
  bool SIIMPLINEASSEP = true;
  bool SIMARCOCOL = true;
  bool SISCROLL = true;
  bool SIEDITABLE = false;
  bool SIMOVCOLUMNAS = true;
  bool SITAMCOLUMNAS = true;
  bool SIPREGUNTACOLOR = false;
  std::vector<int> ATECLASCONTROL;
  // Writing the background also sets the lines 30 % darker.
  void PONCOLORFONDO(std::uint32_t color);

  // page
  std::array<long, kHuecos + 1> RECNOFILA{};
  std::array<int, kHuecos + 1> HUECOFILA{};
  int FILASBUFFER = 0;
  int FILASLEIDAS = 0;
  int FILAACTUAL = 0;
  // A view that shows a page with no current row (the calculator's tape)
  // sets it: a paint then keeps FILAACTUAL 0, so no row takes the current
  // colours and the server is not moved, until a click or a key makes one.
  bool sinFilaActual = false;
  bool SIPRINCIPIO = false;
  bool SIFINAL = false;
  bool SILEYENDO = false;
  // cache: a 64-bit clock, so the least recently used slot is always right
  std::array<std::vector<Value>, kHuecos + 1> ABUFFER;
  std::array<std::uint64_t, kHuecos + 1> EDADHUECO{};
  std::array<long, kHuecos + 1> RECNOHUECO{};
  std::uint64_t RELOJBUFFER = 0;
  // scrollbar
  bool barraCreada = false;
  long ULTIMOTOTAL = 0;

  // horizontal
  int COLOCULTAS = 0;
  int DESPLAZAMIENTOX = 0;
  int DESPLAZAMIENTOEXTRA = 0;
  bool SIMASIZQUIERDA = false;
  bool SIMASDERECHA = false;

  // cursor, input, drag
  int COLUMNAACTIVA = 1;
  bool SIFOCO = false;
  int ULTIMATECLA = 0;
  bool SICAPTURA = false;
  int XARRASTRE = 0;
  int COLUMNAARRASTRE = 0;
  int MODOARRASTRE = 0;
  int ANCHOARRASTRE = 0;
  int XAGARRE = 0;

  // editing
  bool SIEDITANDO = false;
  std::int16_t DIREDICION = 0;
  std::string CAMPOSALTO;
  int TIPOEDITOR = 0;
  int COLUMNAEDICION = 0;
  long RECNOEDICION = 0;
  int FILAEDICION = 0;
  bool SIEDITORNUEVO = false;
  bool SICERRANDOEDICION = false;

 private:
  Value valorCelda(const CLDLVCOLUMNA& d);
  // The first record when every record of the order fits in ROWCOUNT rows,
  // else 0; moves the server.
  long primeroSiCabe();
  void liberaHueco(long recno);
  void acabaEdicionSinEditor(long recno, const std::string& campo, const Value& valor);
  void teclaAlPropietario(int tecla, long recno, const std::string& campo);
  int filaDatos(int d) const;
  void tiraInferior(int x, int y);
  int columnaEn(int x, bool dentro) const;
};
