#pragma once
// JIMPREPORT: the column-list report engine without its windows. A caller
// gives it two titles, a row supplier and a value supplier (and optionally
// the table the columns read), then its columns, directly or from a report
// dictionary with the user's saved choice; IMPRIMIR lets the user choose
// the columns, reads every row once into a scratch data table (and a totals
// table when a column is summed) and opens the print control dialog, whose
// commands come back to the ORDEN... operations. The chooser and the dialog
// are reached through DialogosInforme. Single GUI thread.
//
// A run, from IMPRIMIR or ORDENDATOS:
//   columns chosen -> print columns copied -> LCREAFICHERO
//     cancelled: nothing offered, no totals table written
//     done: data table (+ totals table) in the scratch folder, closed;
//           prints, previews and exports read them as often as asked.
// Dictionary rows are arrays {record number, field 1, field 2, ...}, as
// records travel to and from tables; they stay parallel to the column list.

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "printing/ColumnaInforme.h"
#include "printing/MotorImpresion.h"

class DataServer;
namespace ui {
class Window;
}

// A change of one dictionary row: in the row whose key (field 6) is `clave`
// padded to 10, row element `elemento` (field number + 1) takes `valor`.
struct CambioDiccionario {
  std::string clave;
  int elemento = 0;
  Value valor;
};

class JIMPREPORT : public MotorImpresion {
 public:
  // Called with true for the first row of a run, false afterwards: a row
  // code (0 end, 1 data, 2 control, 50 not summed, 51 totals back to 0;
  // another number is data), or {code, text} (a control row's lines).
  using BloqueSiguiente = std::function<Value(bool primero)>;
  // A cell's value for a column's key, of the column's type; "DCON": the
  // row's control lines when CONDCON is on.
  using BloqueValor = std::function<Value(const std::string& clave)>;

  // INIT. The server, when given, must outlive the engine; it feeds the
  // columns of source "C". Reserves the two scratch table names.
  JIMPREPORT(ui::Window* owner, std::string tituloGeneral, std::string tituloTrabajo,
             BloqueSiguiente siguiente, BloqueValor valor, int decimales, DataServer* servidor = nullptr);
  virtual ~JIMPREPORT();
  JIMPREPORT(const JIMPREPORT&) = delete;
  JIMPREPORT& operator=(const JIMPREPORT&) = delete;

  // ---- columns
  // The columns of a job from the dictionary, in the saved order when
  // usaUsuario and the user column file holds the job; creates that file
  // (empty) when it is missing. The job is compared trimmed, in upper case.
  // Throws Error when the dictionary cannot be opened.
  JIMPREPORT& LEEDICCIONARIO(const std::string& fichero, const std::string& trabajo, bool usaUsuario = true,
                             const std::vector<Array>& filasExtra = {},
                             const std::vector<CambioDiccionario>& cambios = {});
  JIMPREPORT& COLUMNANUEVA(const std::string& origen, const std::string& descripcion, const std::string& cabecera,
                           const std::string& clave, const std::string& tipo, int decimales, bool miles, bool suma,
                           int ancho, const std::string& alineacion, bool impresa);
  // Position 1..number of columns; another position changes nothing.
  void COLUMNACABECERA(int posicion, const std::string& texto);
  // The column list becomes a copy; with `todas` every column is printed and
  // dates get the width of the date text in force.
  void ARRAYIMPRESION(const std::vector<COLUMNAINFORME>& columnas, bool todas = false);
  void ARRAYPORDEFECTO(const std::vector<int>& impresas, const std::vector<int>& disponibles);
  // A word of descriptions and headings replaced where it is not inside a word.
  JIMPREPORT& ADAPTADICCIONARIO(const std::string& busca, const std::string& reemplazo);
  void CONLINEAS(bool on) { conLineas_ = on; }
  void MARCODATOSCOMPLETO(bool on) { marcoCompleto_ = on; }
  void CONDCON(bool on) { conDcon_ = on; }

  // ---- the run
  void IMPRIMIR(bool ofreceElegir);
  // The chooser until the user continues (true) or cancels (false).
  bool LQUEIMPRIMIR();
  // Reads every row into the data table (and the totals table); false when
  // the user cancelled. REQUIRES the print columns prepared (preparaRun).
  bool LCREAFICHERO();
  // The print columns: copies of the printed columns, in print order.
  void preparaRun();
  std::string COMPRUEBADCON(const std::string& texto) const;

  // ---- the print control dialog's commands
  // 0 nothing new, 1 a new run with totals, 2 without.
  int ORDENDATOS();
  // 1 data export, 2 totals export, n > 2: ORDENEXTENSIONES(dialogo, n - 2).
  void ORDENEXPORTAR(ui::Window* dialogo, int n);
  // True when a file was written.
  bool ORDENEXPORTARDBF();
  bool ORDENEXPORTARDBFTOTALES();
  // Hooks of derived engines for export entries beyond the two built in;
  // false / nothing: not handled.
  virtual bool ORDENEXTENSIONES(ui::Window* dialogo, int n);
  std::optional<Array> MENUEXTENSIONES(const Array& menu) override;
  // The same commands as the print control dialog sends them.
  bool ORDENIMPRIMIR(DialogoImpresion& dialogo) override;
  bool ORDENTOTIMPRIMIR(DialogoImpresion& dialogo) override;
  void ORDENPANTALLA(DialogoImpresion& dialogo) override;
  void ORDENTOTPANTALLA(DialogoImpresion& dialogo) override;
  int ORDENDATOS(DialogoImpresion& dialogo) override;
  void ORDENEXPORTAR(DialogoImpresion& dialogo, int n) override;
  // {{"En formato DBF (xBase)", "Datos", "Totales"}}, "#Totales" without sums.
  Array menuExportar() const;
  std::optional<Array> menuExportarNuevo() const override { return menuExportar(); }

  // ---- state, for the windows and the printers
  ui::Window* owner() const { return owner_; }
  const std::string& tituloGeneral() const { return tituloGeneral_; }
  const std::string& tituloTrabajo() const { return tituloTrabajo_; }
  bool conLineas() const { return conLineas_; }
  bool marcoCompleto() const { return marcoCompleto_; }
  bool conDcon() const { return conDcon_; }
  int decimales() const { return decimales_; }
  std::vector<COLUMNAINFORME>& columnas() { return columnas_; }
  const std::vector<int>& impresas() const { return impresas_; }
  const std::vector<int>& disponibles() const { return disponibles_; }
  std::vector<Array>& filasDiccionario() { return filas_; }
  const std::string& ficheroUsuario() const { return ficheroUsuario_; }
  const std::string& diccionario() const { return diccionario_; }
  bool usuarioAplicado() const { return usuarioAplicado_; }
  std::vector<COLUMNAINFORME>& columnasImpresion() { return columnasImpresion_; }
  const std::vector<COLUMNAINFORME>& columnasTotales() const { return columnasTotales_; }
  const std::vector<TRAMOIMPRESION>& tramos() const { return tramos_; }
  const std::vector<TRAMOIMPRESION>& tramosTotales() const { return tramosTotales_; }
  const std::string& ficheroDatos() const { return ficheroDatos_; }
  const std::string& ficheroTotales() const { return ficheroTotales_; }
  // The run read last made a totals table (a summed column, data rows,
  // not cancelled): its totals are offered.
  bool conTotales() const { return hayTotales_; }

 private:
  bool exportaTotales();
  // LCREAFICHERO for a run: false when the user cancelled or the rows could
  // not be read, which the user is told.
  bool leeFilas();
  // What is wrong with a print column that reads a field the server lacks,
  // or whose blank key names none; empty when every one is there.
  std::string campoQueFalta() const;

  ui::Window* owner_;
  std::string tituloGeneral_, tituloTrabajo_;
  bool conLineas_ = true, marcoCompleto_ = false, conDcon_ = false;
  int decimales_;
  BloqueSiguiente siguiente_;
  BloqueValor valor_;
  DataServer* servidor_;
  std::vector<COLUMNAINFORME> columnas_;
  std::vector<int> impresas_, disponibles_;
  std::vector<COLUMNAINFORME> columnasImpresion_, columnasTotales_;
  std::vector<TRAMOIMPRESION> tramos_, tramosTotales_;
  std::string ficheroDatos_, ficheroTotales_;
  std::string ficheroUsuario_, diccionario_, trabajo_;
  std::vector<Array> filas_;
  bool usuarioAplicado_ = false;
  bool hayTotales_ = false;
};
