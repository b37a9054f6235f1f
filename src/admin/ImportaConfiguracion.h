#pragma once
// The logic of the configuration import (VIMPORTA): records of one kind
// (reference, VAT and operation types, accounts, entry templates, reports
// with their lines, sheet formats) listed from another place of the product
// and the ticked ones appended to the open company, numbered on from its
// highest number where the kind is numbered, bringing along the accounts
// they name when the company lacks them. Qt-free; the window
// (admin/windows/VImporta.h) wires its buttons and list view to it.
//
// Sources: -3 none yet, -2 the shared folder, -1 the standard models
// ("local" when it holds the kind's table, else "Modelos"), 0 the base
// company, n company n.
// The rows of a type are chosen by comparing TIPO with the type code as a
// value (never by pasting the code into a filter's text); reference, VAT
// and operation types take a one-character code, sheet formats one or two.
// Accounts are listed, copied and brought along by their code cut or
// filled to the open company's length (XCUENTA), sought in the target just
// before each append, so none is appended twice.
// Each copied record, with its report lines or the accounts it brings, is
// one commit group. No copier compares a record with those the target has:
// copying one twice appends it twice.

#include <string>
#include <vector>

#include "platform/runtime/Value.h"

class JSERVER;

struct FilaImporta {
  long registro = 0;  // in the source table
  std::string texto;
};

class LogicaImporta {
 public:
  // SETUP2: caption "Importación de " + titulo; no source, no rows. Error
  // for a slot that is not served or a type code of the wrong length.
  void SETUP2(const std::string& titulo, int slot, const std::string& tipo);
  const std::string& caption() const { return caption_; }
  int slot() const { return slot_; }
  // Reports and sheet formats with no report-format folder prefix offer
  // "Base" and "Común" (buttons 108, 109) in place of "Empresa base" (101).
  bool fuentesDeModelos() const;

  // Chooses the source and rereads the rows (LEEREGISTROS).
  void ponOrigen(int origen);
  int origen() const { return origen_; }
  // The text shown for a source other than a company.
  static std::string textoOrigen(int origen);
  const std::string& carpetaOrigen() const { return carpeta_; }
  std::string ficheroOrigen() const;

  // LEEREGISTROS: the source's rows of the kind, in list order, and the
  // target's last number and default flag.
  void LEEREGISTROS();
  const std::vector<FilaImporta>& filas() const { return filas_; }
  double ultimoNumero() const { return ultimo_; }
  bool destinoConDefecto() const { return conDefecto_; }
  bool conCuentas() const { return cuentas_; }

  // GRABADATOS_: appends the rows whose flag is set (flags in row order; a
  // missing flag counts as unset). The number of records copied.
  int GRABADATOS_(const std::vector<bool>& marcadas);

 private:
  void copiaCampos(JSERVER& origen, JSERVER& destino) const;
  void MIRACUENTA(const std::string& codigo, JSERVER& destino, JSERVER* origen);
  void GRABAREFERENCIAS(JSERVER& destino, JSERVER& origen);
  void GRABAFORMHOJA(JSERVER& destino, JSERVER& origen);
  bool GRABACUENTAS(JSERVER& destino, JSERVER& origen);
  void GRABAIVA(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas);
  void GRABAOPERACIONES(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas);
  void GRABAPLANTILLAS(JSERVER& destino, JSERVER& origen, JSERVER& cuentas, JSERVER* origenCuentas);
  void GRABAINFORME(JSERVER& destino, JSERVER& origen, JSERVER& lineas, JSERVER& origenLineas);
  bool deTipo(JSERVER& t) const;

  std::string caption_;
  int slot_ = 0;
  std::string tipo_;
  int origen_ = -3;
  std::string carpeta_;
  std::vector<FilaImporta> filas_;
  bool cuentas_ = false;
  double ultimo_ = 0;
  bool conDefecto_ = false;
};
