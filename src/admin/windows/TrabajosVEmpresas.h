#pragma once
// The company manager's work that needs windows of its own: a new
// company and the copies through "Nueva empresa" (VNEMPRESAS) and
// CREANUEVAEMPRESA, the test company, and the recovery, purge and
// renumbering of company folders, whose pick list and number input it
// answers. The host connects it with VEMPRESAS::ponTrabajos; it borrows the
// window and the open company list, which outlive it. GUI thread only.

#include "admin/GestorEmpresas.h"
#include "admin/RecuperaEmpresas.h"

class VEMPRESAS;
class FEMPRESAS;

class TRABAJOSVEMPRESAS : public TRABAJOSEMPRESAS, public PREGUNTASCARPETAS {
 public:
  TRABAJOSVEMPRESAS(VEMPRESAS& ventana, FEMPRESAS& lista);

  bool NUEVA() override;
  bool COPIA(int origen, const std::string& nombrePropuesto, bool vaciar) override;
  bool CREAEMPRESAPRUEBAS() override;
  bool RECUPERAR() override;
  bool BORRADODEFINITIVO() override;
  bool CAMBIONUMERO() override;

  int ELIGE(const std::vector<std::string>& lineas, int ancho, const std::string& titulo) override;
  long LEENUMERO(const std::string& titulo) override;

 private:
  VEMPRESAS& ventana_;
  FEMPRESAS& lista_;
  CARPETASEMPRESAS carpetas_;
};
