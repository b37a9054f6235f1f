#pragma once
// DATOSVIDEO: the screen-layout registry, one object for the run (GVIDEO in
// core/Globals.h). Windows push their 3-character screen code when set up;
// the codes of the windows open one inside another form the screen path.
// Per path it remembers where the window stood and, for a list window, its
// rows and its columns with their widths: it places a window from that
// memory when it opens and records it when it closes. It also holds the
// screen metrics, taken at creation, and the column-caption overrides.
//
// Files, both in the shared folder, both DBF with an FPT memo, no index:
//   "Video"          SECUENCIA C 60 (path), X N 5, Y N 5, NUMREGS N 4,
//                    CAMPOS M 10 (see AGREGAGRID / AGREGASHELL)
//   "VideoTrad.dbf"  SECUENCIA C 3 (screen code), CAMPOS M 10 (captions:
//                    lines of field name, "·", caption, joined by CR LF)
// The layouts are read once, at creation; rows recorded during the run stay
// in memory (GRABAR writes them, and nothing in the program calls it). The
// overrides are read at creation and written at once by the caption editor.
// Shows no message of its own. Single GUI thread.

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "core/ColumnaDlv.h"
#include "platform/ui/Window.h"

// One stored layout.
struct FILAVIDEO {
  std::string secuencia;  // the screen path
  int x = 0;
  int y = 0;
  int numregs = 0;        // rows of a list window; 0 for a dialog
  std::string campos;     // columns of a list window, size of a main window
  bool operator==(const FILAVIDEO&) const = default;
};

// One screen code's caption overrides.
struct FILATRAD {
  std::string secuencia;
  std::string campos;
  bool operator==(const FILATRAD&) const = default;
};

// A visible column of a grid, as the registry records it.
struct COLUMNAVISIBLE {
  std::string campo;  // the field's name
  int ancho = 0;      // width in pixels
};

// What the registry asks a grid when it records a list window (JGRIDE
// answers it; tests use a fake).
class GRIDVIDEO {
 public:
  virtual ~GRIDVIDEO() = default;
  // The visible columns in display order.
  virtual std::vector<COLUMNAVISIBLE> ACOLUMNAS() const = 0;
  // The data rows that fit the grid's height.
  virtual int ROWCOUNT() const = 0;
  // Width in pixels of "pWHX123IiL" in the grid's font: the reference of
  // stored column widths.
  virtual int TAM10X() const = 0;
};

class DATOSVIDEO {
 public:
  // INIT: the layout table is nombre + ".dbf" (trailing blanks removed), the
  // overrides are "VideoTrad.dbf" in its folder; both are read, a missing
  // or older one created. The metrics come from the installed presenter.
  explicit DATOSVIDEO(const std::string& nombre);

  // ---- the screen path
  void PUSHSECUENCIA(const std::string& codigo);
  void POPSECUENCIA();
  // The current path's row, 1-based; 0 when it has none.
  std::size_t BUSCASECUENCIA() const;

  // ---- recording
  void AGREGA(const ui::Window& ventana, int filas, const std::string& campos);
  void AGREGAVENTANA(const ui::Window& ventana);
  // Each column as name, "·", q, ".", r and CR LF, where q and r divide
  // width × 10 by TAM10X. A grid without a reference width records no
  // columns, so the list window falls back to its defaults.
  void AGREGAGRID(const ui::Window& ventana, const GRIDVIDEO& grid);
  // Width "·" height in pixels.
  void AGREGASHELL(const ui::Window& ventana);

  // ---- placing
  void SITUAORIGEN(ui::Window& ventana);
  void COLOCAWINDOW(ui::Window& ventana, int ancho, int alto);
  // Centred over the owner (over the work area for a window without one),
  // kept inside the work area.
  void CENTRAWINDOW(ui::Window& ventana, int ancho, int alto);
  void COLOCASHELL(ui::Window& ventana);
  int NUMREGS(int defecto) const;
  // The stored columns: {field name, width text}.
  std::vector<std::pair<std::string, std::string>> LISTACAMPOS() const;

  // ---- the table
  void LEEVIDEO();
  void GRABAR();
  void CREAVIDEO();
  DATOSVIDEO& ZAP();
  static int TAMMAXIMOXY(int n);

  // ---- caption overrides
  void TRADLEE();
  // The current code's overrides: {field symbol (upper case), caption}.
  std::vector<std::pair<std::string, std::string>> TRADLISTA() const;
  // The first definition of each overridden field gets the caption.
  void TRADDLV(COLUMNASDLV& definiciones) const;
  // Writes the rows with captions, creating the file when it is missing.
  // False when nothing could be written.
  bool TRADGRABA();
  // The caption editor's result: the current code's captions text, its row
  // added when missing.
  void PONTRAD(const std::string& campos);

  // ---- state
  const std::vector<FILAVIDEO>& AVIDEO() const { return avideo_; }
  const std::vector<FILATRAD>& ATRAD() const { return atrad_; }
  const std::string& FICHEROVIDEO() const { return ficheroVideo_; }
  const std::string& FICHEROTRAD() const { return ficheroTrad_; }
  bool SIMODIFICADO() const { return siModificado_; }
  const std::string& SECUENCIAACTUAL() const { return secuenciaActual_; }
  const std::string& PANTALLAACTUAL() const { return pantallaActual_; }

  // ---- metrics in pixels, from creation
  std::int32_t MAXX = 0;       // screen width
  std::int32_t MAXY = 0;       // screen height
  std::int32_t BORDEX = 0;     // dialog frame
  std::int32_t BORDEY = 0;
  std::int32_t MAXCLX = 0;     // work area
  std::int32_t MAXCLY = 0;
  std::int32_t VSCROLLX = 0;   // vertical scroll bar width
  std::int32_t VSCROLLY = 0;   // its arrow's height
  std::int32_t CABECERAY = 0;  // caption height
  std::int32_t CABECERAX = 0;  // caption button width

 private:
  const FILAVIDEO* filaActual() const;
  void creaTrad();

  std::vector<FILAVIDEO> avideo_;
  std::string ficheroVideo_;
  bool siModificado_ = false;
  std::string secuenciaActual_;
  std::vector<FILATRAD> atrad_;
  std::string ficheroTrad_;
  std::string pantallaActual_;
};
