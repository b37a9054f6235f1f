#pragma once
// VEMPRESAS: the company manager's window, a list window over the open
// company list "Empresas" (borrowed, never owned). Its hooks hand over to
// GESTOREMPRESAS (admin/GestorEmpresas.h), which holds the logic; the window
// answers the manager's questions with the one-line input and the reorder
// dialog, and repaints after each change. The work of the "Otros" entries
// done elsewhere (copies, the test company, recovery, purge,
// renumbering) and of "Nueva" arrives through ponTrabajos; without it those
// entries do nothing. Printing lists the companies in list order with the
// columns of job "EMPRESAS" of the report dictionary GDICCIONARIO, which the
// host names. GUI thread only.

#include <memory>

#include "admin/GestorEmpresas.h"
#include "grid/windows/JDlv.h"

class JSERVER;

class VEMPRESAS : public JDLV, public PREGUNTASEMPRESAS {
  Q_OBJECT
 public:
  VEMPRESAS(ui::Window* owner, JSERVER& lista, QWidget* parent = nullptr);
  ~VEMPRESAS() override;

  GESTOREMPRESAS& gestor() { return *gestor_; }
  void ponTrabajos(TRABAJOSEMPRESAS* trabajos) { gestor_->ponTrabajos(trabajos); }

  bool BUSCA(const std::string& texto) override;
  Value EDITA(long recno) override;
  Value BORRA() override;
  Value OTROS(int opcion) override;
  Value COLUMNA(const std::string& simbolo) override;
  void IMPRIME() override;

  // ---- PREGUNTASEMPRESAS: the one-line input and the reorder dialog
  std::string LEETEXTO(const std::string& titulo, const std::string& rotulo, const std::string& inicial,
                       int longitud) override;
  std::vector<int> ORDENAMANO(const std::vector<FilaEmpresa>& filas) override;

 private:
  JSERVER& lista_;
  std::unique_ptr<GESTOREMPRESAS> gestor_;
};

// The list's columns: NUMERO and NOMBRE from the table; MONEDA, EMPRESA and
// ADMINISTRADOR computed.
COLUMNASDLV COLUMNASEMPRESAS();
// The host's set-up: caption "Empresas", the "Otros" items, printing, the
// columns.
void PREPARAVEMPRESAS(VEMPRESAS& ventana);
