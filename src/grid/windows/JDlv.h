#pragma once
// JDLV: the list window. A modal data dialog that shows one data server
// (a company table or a JTABLA, borrowed, never owned) in the grid JGRIDE,
// with the standard toolbar, an optional search box and a memory of its
// size, rows and columns per screen path (GVIDEO). Each list is a subclass:
// it says at construction which of the optional operations it has (BUSCA
// gives the search box, IMPRIME the print button, CONFFILTRO "Filtrar") and
// overrides the operations it answers. The sizes and popup rules are in
// grid/LogicaDlv.h. The window works on its own copy of the column
// definitions, shared with its grid and the caption editor.
// OCUPADO guards against re-entry while a command runs; CERRANDO, once set,
// is never reset. GUI thread only.

#include <QLineEdit>
#include <QPointer>
#include <QToolButton>
#include <functional>
#include <optional>

#include "controls/windows/JToolbar.h"
#include "core/ColumnaDlv.h"
#include "core/windows/LanzaMenu.h"
#include "grid/LogicaDlv.h"
#include "grid/PropietarioGrid.h"
#include "platform/dbf/DataServer.h"
#include "platform/gui/DataDialog.h"

class JGRIDE;
class JDLV;

gui::DialogResource jDLV();
gui::DialogResource jDLVsinB();

// The search box: its navigation keys go to the window's PBBUSCAR before
// Qt's focus chain or the dialog see them.
class JDLVSLE : public QLineEdit {
  Q_OBJECT
 public:
  JDLVSLE(JDLV* dlv, QWidget* parent);

 protected:
  bool event(QEvent* ev) override;

 private:
  JDLV* dlv_;
};

// What the subclass has, decided when it is built.
struct CAPACIDADESDLV {
  bool busca = false;
  bool imprime = false;
  bool confFiltro = false;
};

class JDLV : public gui::DATADIALOG, public PROPIETARIOGRID, public PropietarioMenu {
  Q_OBJECT
 public:
  JDLV(ui::Window* owner, DataServer* servidor, const CAPACIDADESDLV& capacidades = {}, QWidget* parent = nullptr);
  ~JDLV() override;

  // ---- set-up
  void SETUP(bool editar, bool appFinal, const Array& otros = {}, bool imprimir = false, const std::string& tema = {},
             const std::vector<BOTONDLV>& botones = {}, const std::vector<gui::Accelerator>& aceleradores = {},
             std::optional<bool> estandar = std::nullopt);
  void SETUPA(bool editar, bool appFinal, const Array& otros = {}, bool imprimir = false, const std::string& tema = {},
              const std::vector<BOTONDLV>& botones = {}, const std::vector<gui::Accelerator>& aceleradores = {},
              std::optional<bool> estandar = std::nullopt);
  void SETUPALT(const std::string& tema, bool aceptarCancelar, const std::vector<BOTONDLV>& botones = {},
                const std::vector<gui::Accelerator>& aceleradores = {}, const Array& otros = {});
  void SETUPVIDEO(const Value& codigo, const COLUMNASDLV& definiciones, int nDefecto, bool sinVideo = false);
  void MINLINEAS(int n) { minLineas_ = n; }
  int MINLINEAS() const { return minLineas_; }
  void MINLINEASRECCOUNT(int minimo = 3);
  void COLUMNAACTIVA(int n);
  void SILINEACOMPLETA(bool si);
  void AYUDABUSQUEDA(const std::string& texto);

  // ---- sizes and layout
  MEDIDASDLV medidas() const;
  int MAXREGPANTALLA() const { return ::MAXREGPANTALLA(medidas()); }
  int PANTALLAALTO(int filas) const { return ::PANTALLAALTO(medidas(), filas); }
  int PANTALLAANCHO() const;
  void PANTALLAINICIO();
  void PANTALLAPONCONTROLES();
  void PANTALLACAMBIOALTO();
  void PANTALLACOLDEFECTO();
  bool PANTALLAREHACERANCHO() override;
  // Every way out; refused while a command runs.
  void done(int r) override;

  // ---- commands
  void COMANDO(int comando);
  void MENUCOMMAND(int comando) override { COMANDO(comando); }
  void MENUCOMMAND(std::uint16_t comando) override { COMANDO(comando); }
  void TERMINAR(bool elegir);
  void EDITAR_();
  // Without an option the popup; VTRAD answers neither.
  virtual void GRIDCONFIGURACION(std::optional<int> opcion);
  void PBBUSCAR(int tecla = 13);
  // A queued call: runs the operation stored last once the event loop gets to it.
  void TAREA(std::function<void()> operacion);
  bool CREAPROCESO();
  void FINPROCESO() { ocupado_ = false; }
  bool TRABAJANDO() const { return ocupado_; }
  void REFRESH(int modo);

  // ---- operations of the subclass
  virtual bool BUSCA(const std::string& texto) { (void)texto; return false; }
  virtual void BUSCAAZ(const std::string& letra) { (void)letra; }
  virtual Value EDITA(long recno) { (void)recno; return Value(); }
  virtual Value BORRA() { return Value(false); }
  virtual void IMPRIME() {}
  virtual Value OTROS(int opcion) { (void)opcion; return Value(); }
  // False: the subclass has none, the default runs.
  virtual bool BOTONDERECHO() { return false; }
  virtual bool GRIDESCAPE() { return false; }
  virtual void LAPRIMERAVEZ() {}

  // ---- PROPIETARIOGRID
  Value COLUMNA(const std::string&) override { return Value(); }
  void GRIDPONVALOR(const std::string& grid, long recno, const std::string& campo, const Value& valor) override;
  void GRIDBUSCAR(const std::string&, long, const std::string&) override {}
  Value OPERACIONEDICION(const std::string&, const std::string&, int) override { return Value(); }
  bool GRIDTECLAPULSADA(const std::string& grid, int caracter, const std::optional<CELDATECLA>& celda) override;
  bool GRIDTECLACONTROL(const std::string& grid, int tecla) override;
  bool GRIDDOBLECLICK(const std::string& grid) override;
  bool GRIDBOTONDERECHO(const std::string& grid) override;
  bool TIENEGRIDCONFIGURACION() const override { return true; }
  void GRIDCONFIGURACION() override { GRIDCONFIGURACION(std::nullopt); }

  // ---- state
  JGRIDE* DLV() const { return grid_; }
  JDLVSLE* ODCBUSCAR() const { return busca_; }
  QToolButton* OCCPBBUSCAR() const { return boton_; }
  JTOOLBAR* jtoolbar() const { return toolbar_; }
  DataServer* SERVIDORDATOS() const { return servidor_; }
  COLUMNASDLV& ADEFINICIONES() { return definiciones_; }
  const std::vector<BOTONDLV>& botones() const { return botones_; }
  bool SIBUSCA() const { return capacidades_.busca; }
  bool SIJSERVER() const { return siJServer_; }
  bool CERRANDO() const { return cerrando_; }
  bool SIVIDEO() const { return siVideo_; }
  int ALTURAREGGRID = 0;
  int ALTURACABGRID = 0;
  int ALTURARESTO = 0;
  int NCOLUMNASDEFECTO = 0;
  std::string TEMAAYUDA;
  bool SIEDITAR = false;
  bool SIAPPFINAL = false;
  bool SIIMPRIMIR = false;
  bool RETURNELIGESNE = false;
  bool FOCOINICIALBUSQUEDA = true;
  Array AOTROS;

 protected:
  void EXPOSE() override;
  void CLOSE() override;
  void helpKey() override;
  void resizeEvent(QResizeEvent* ev) override;

 private:
  // The server on the row the grid shows as current (a user's action on
  // the grid acts on what the user sees).
  void alRegistroDelGrid();
  void libera();
  void colocaTamano(int ancho, int alto);
  void ponTareaPendiente();
  bool enRegistro() const { return servidor_ && servidor_->ESTAENUNREGISTRO(); }

  CAPACIDADESDLV capacidades_;
  DataServer* servidor_;
  bool siJServer_ = false;
  bool soloLectura_ = false;
  JGRIDE* grid_ = nullptr;
  JDLVSLE* busca_ = nullptr;
  QToolButton* boton_ = nullptr;
  JTOOLBAR* toolbar_ = nullptr;
  std::vector<BOTONDLV> botones_;
  COLUMNASDLV definiciones_;
  bool siFemenino_ = true;
  bool ocupado_ = false;
  bool cerrando_ = false;
  bool siVideo_ = false;
  bool primeraVez_ = true;
  bool codigoPuesto_ = false;
  int minLineas_ = 6;
  std::function<void()> tareaPendiente_;
};
