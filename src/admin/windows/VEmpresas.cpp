/*
 * Shows the company list and passes the user's actions on to the manager, which decides what
 * happens. When the manager needs a text or a new order, it calls back into the window through
 * LEETEXTO and ORDENAMANO. List, manager and printing share one current row, so code that walks
 * the list has to put it back. Dialog results arrive in the global GRESULTADO, which is cleared
 * around each use.
 */
#include "admin/windows/VEmpresas.h"

#include "controls/windows/JLee.h"
#include "controls/windows/VOrdenar.h"
#include "core/Comandos.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Mensajes.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "printing/GlobalsInforme.h"
#include "printing/JImpReport.h"

// The manager starts with a null work object; ponTrabajos supplies it later.
VEMPRESAS::VEMPRESAS(ui::Window* owner, JSERVER& lista, QWidget* parent)
    : JDLV(owner, &lista, CAPACIDADESDLV{true, true, false}, parent),
      lista_(lista),
      gestor_(std::make_unique<GESTOREMPRESAS>(lista, *this, nullptr, this)) {}

VEMPRESAS::~VEMPRESAS() = default;

bool VEMPRESAS::BUSCA(const std::string& texto) { return gestor_->BUSCA(texto); }

Value VEMPRESAS::EDITA(long recno) {
  gestor_->EDITA(recno);
  return Value();  // the list repaints
}

Value VEMPRESAS::BORRA() { return Value(gestor_->BORRA()); }

Value VEMPRESAS::OTROS(int opcion) {
  gestor_->OTROS(opcion);
  // Which option ran is not looked at, so the list is repainted after each one, changed or not.
  REFRESH(2);
  return Value();
}

Value VEMPRESAS::COLUMNA(const std::string& simbolo) { return gestor_->COLUMNA(simbolo); }

void VEMPRESAS::IMPRIME() {
  const long recno = lista_.RECNO();
  JIMPREPORT informe(
      this, "", "Listado de empresas", [this](bool primero) { return Value(gestor_->IMPNUEVOREGISTRO(primero)); },
      nullptr, 0, &lista_);
  // An Error ends here with its message, so the steps below still restore the row after a failed
  // print.
  try {
    informe.LEEDICCIONARIO(GDICCIONARIO, "EMPRESAS");
    informe.IMPRIMIR(true);
  } catch (const Error& e) {
    MUESTRAERROR(this, e.fullText());
  }
  // The rows walked the list: back on the row the user was on.
  lista_.GOTO(recno);
  REFRESH(2);
}

std::string VEMPRESAS::LEETEXTO(const std::string& titulo, const std::string& rotulo, const std::string& inicial,
                                int longitud) {
  // Without the :: the name would find this method, which takes no window.
  return ::LEETEXTO(this, titulo, rotulo, inicial, longitud);
}

std::vector<int> VEMPRESAS::ORDENAMANO(const std::vector<FilaEmpresa>& filas) {
  VORDENAR dialogo(this, this);
  dialogo.setWindowTitle("Reordenación de empresas");
  dialogo.CABECERAS(Array{Value(Array{Value("Número"), Value(5), Value(1)}), Value(Array{Value("Empresa"), Value(40)})});
  for (const FilaEmpresa& f : filas)
    dialogo.NUEVOREGISTRO(Array{Value(std::to_string(f.numero)), Value(RTrim(f.nombre))});
  dialogo.SETUP(102, std::nullopt, {}, "Ordenar");
  // Drops what an earlier dialog may have left, so that the result read below can only come from
  // this one.
  GR_LIMPIA();
  dialogo.SHOW();
  // Stays empty when there is no new order to apply. With three companies, {3, 1, 2} has the right
  // size and is returned, while {0} is too short. A list of one company would match {0} in size,
  // hence the second test for more than one value.
  std::vector<int> orden;
  // {0}: cancelled, or accepted as it was.
  if (GRESULTADO.size() == filas.size() && GRESULTADO.size() > 1)
    for (const Value& v : GRESULTADO.items()) orden.push_back(static_cast<int>(v.toNumber()));
  GR_LIMPIA();
  return orden;
}

COLUMNASDLV COLUMNASEMPRESAS() {
  struct Columna {
    const char* simbolo;
    int tipo;
    std::uint32_t ancho;
    const char* cabecera;
    int alineacion;
  };
  // Columns are handed to the list in this order. A symbol that is not a field of the table gets
  // its value through COLUMNA.
  const Columna columnas[] = {
      {"NUMERO", 3, 8, "Número", 3},        {"NOMBRE", 2, 40, "Empresa", 0}, {"MONEDA", 8, 10, "Moneda", 0},
      {"EMPRESA", 8, 40, "Nombre fiscal", 0}, {"ADMINISTRADOR", 8, 30, "Administrador", 0},
  };
  COLUMNASDLV r;
  for (const Columna& c : columnas) {
    CLDLVCOLUMNA d;
    d.SIMBOLO = c.simbolo;
    d.TIPO = c.tipo;
    d.LONGITUD = c.ancho;
    d.CABECERA = c.cabecera;
    d.ALINEACION = c.alineacion;
    r.push_back(d);
  }
  return r;
}

void PREPARAVEMPRESAS(VEMPRESAS& ventana) {
  ventana.setWindowTitle("Empresas");
  ventana.SETUPA(true, true, MENUOTROSEMPRESAS(), true, "Empresas");
  ventana.SETUPVIDEO("EMPRESAS", COLUMNASEMPRESAS(), 5);
}
