#pragma once
// The company manager's work on company folders: the recovery of a deleted
// company (its folder brought back into the list), the purge of every
// deleted company's folder and the renumbering of the current company.
// A deleted company's folder is a company folder of the product folder
// (carpetasEmpresa: "VRK" and three digits, a real folder) whose number is
// not 0 and is on no list record.
// The purge and the renumbering never move the folder of the company the
// host has open, nor one whose tables another program holds: every table of
// the folder is locked exclusively (the table layer's own locks) for the
// move, and a lock refused leaves the folder where it was. Deleted data
// goes to the desktop trash, each company's folder as one item. The folder
// of a creation that never finished (CarpetaEnObra.h) is not offered for
// recovery; the purge takes it. Single GUI thread.

#include <memory>
#include <string>
#include <vector>

#include "admin/GestorEmpresas.h"
#include "core/CarpetasEmpresa.h"

// The questions of these operations that need a window of their own.
class PREGUNTASCARPETAS {
 public:
  virtual ~PREGUNTASCARPETAS() = default;
  // The pick list: the line chosen (from 1), 0 for none.
  virtual int ELIGE(const std::vector<std::string>& lineas, int ancho, const std::string& titulo) = 0;
  // One number ("Número :"), 0 when cancelled.
  virtual long LEENUMERO(const std::string& titulo) = 0;
};

// The folders of deleted companies, in name order.
std::vector<CarpetaEmpresa> carpetasHuerfanas(const std::vector<FilaEmpresa>& filas);

// True when n is the company the host has open (GPARAMETROS).
bool esEmpresaAbierta(unsigned numero);

// Every table file (.dbf, .fpt, .cdx) of a folder locked as the table
// layer's exclusive opener locks it, for as long as the object lives.
// `espera`: a table another program holds is waited for as an open waits
// in a run with nobody to ask (EsperaEnUso: the sharing Error naming it
// once the wait is over); a run that asks does not wait.
class BloqueoCarpeta {
 public:
  explicit BloqueoCarpeta(const std::string& carpeta, bool espera = false);
  ~BloqueoCarpeta();
  BloqueoCarpeta(const BloqueoCarpeta&) = delete;
  BloqueoCarpeta& operator=(const BloqueoCarpeta&) = delete;
  // False when some table is held by another opener (or cannot be opened).
  bool bloqueada() const { return bloqueada_; }

 private:
  struct Ficheros;
  std::unique_ptr<Ficheros> ficheros_;
  bool bloqueada_ = false;
};

class CARPETASEMPRESAS {
 public:
  CARPETASEMPRESAS(GESTOREMPRESAS& gestor, PREGUNTASCARPETAS& preguntas, ui::Window* dueno = nullptr);

  // Lists a deleted company again under a name asked for, in the currency
  // of its parameters (euros when they do not say), and writes "retodo.dat"
  // into its folder. The test company's folder (950) is not offered. Ends
  // on the first record. True when a record was added.
  bool RECUPERAR();
  // After its question, every deleted company's folder to the trash; those
  // that could not go are named in one message. Ends on the first record.
  // True when the question was answered yes.
  bool BORRADODEFINITIVO();
  // Asks for a new number (1 to 949, not listed) and renames the current
  // company's folder to it; a deleted company's data there goes to the
  // trash first, after a question. Nothing without a current record. True
  // when the company was renumbered. In a run with nobody to ask, a table
  // of either folder that another program holds is waited for, and the
  // sharing Error naming it is thrown when the wait is over.
  bool CAMBIONUMERO();

 private:
  GESTOREMPRESAS& gestor_;
  PREGUNTASCARPETAS& preguntas_;
  ui::Window* dueno_;
};

// A renumbering killed between its folder's rename and the list's commit
// is settled here from the note it left in the product folder: when the old
// folder is gone and the new one is there, the list record of the old
// number takes the new one (unless the new one is listed already). The note
// is removed in every case (an unreadable one too), except on a read-only
// list or a failed commit, which leave it for the next writer. The work
// folder of a note killed while it was written (os::replaceWhole) goes too.
// The record pointer is kept.
void asientaCambioNumero(JSERVER& lista);

// The failure text of a renumbering that could not move the folder.
std::string textoCambioNumeroFallido();
