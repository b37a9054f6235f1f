#pragma once
// A company folder built apart. A new company, a copy and the test company
// are made in a work folder of the run's own beside the company folders,
// "VRKnnn.<pid>.<8 random characters>" holding the marker of an
// os::ScratchFolder (locked while the run lives), as "VRKnnn.nueva" in it,
// and renamed to "VRKnnn" only once whole. From its making until the list's
// commit the company's folder holds the marker "creando.dat": an unlisted
// company folder that still has it is a creation that never finished,
// never a deleted company (recovery does not offer it; the next creation of
// its number trashes it). An earlier test company is set aside in the same
// work folder as "VRKnnn.vieja" and goes to the trash from there. Work
// folders whose run is gone are sent to the trash, each as one item, when
// the next creation starts (or, where no trash takes them, removed when
// they hold nothing of the user's); nothing else is taken for one (a
// user's "VRK003.123.nueva" stays). Single GUI thread.

#include <functional>
#include <string>

#include "platform/os/ScratchFolder.h"

class Error;
class JSERVER;

// The work folder of one creation of company `numero`, made at once in
// GDIRPROGRAMA (Error when it cannot be). Paths without closing separator,
// as renames and the trash take them.
class ObraEmpresa {
 public:
  explicit ObraEmpresa(unsigned numero);
  // The work folder goes when nothing is left in it but its marker; with
  // anything else (a trash that failed) it stays for the next sweep.
  ~ObraEmpresa();
  ObraEmpresa(const ObraEmpresa&) = delete;
  ObraEmpresa& operator=(const ObraEmpresa&) = delete;

  const std::string& carpeta() const { return carpeta_; }
  const std::string& nueva() const { return nueva_; }  // the company being made
  const std::string& vieja() const { return vieja_; }  // an earlier one set aside

 private:
  os::ScratchFolder obra_;
  std::string carpeta_, nueva_, vieja_;
};

// Every work folder of a creation in GDIRPROGRAMA whose run has ended, to
// the trash whole; failures are left for the next time. One the trash does
// not take (a volume without one) goes for good when it holds nothing but
// its marker and the unfinished company, which still has its creation
// marker or nothing at all: a copy never listed, nothing of the user's.
// Anything else there (an earlier test company set aside, or swapped in
// under the new one's name) is kept for the trash.
void barreCarpetasEnObra();

// The marker of an unfinished creation in `carpeta`: written and made
// durable (Error when it cannot be), tested, removed.
void ponMarcaCreacion(const std::string& carpeta);
bool creacionSinTerminar(const std::string& carpeta);
void quitaMarcaCreacion(const std::string& carpeta);

// The marker left in the folder of a listed company (a creation killed
// between the list's commit and the marker's removal) is removed, so that
// the company is recoverable if it is deleted later. The record pointer is
// kept.
void asientaCreaciones(JSERVER& lista);

// The names in `carpeta` (a rename, a new file) made durable; an Error
// of `funcion` when they cannot be.
void aseguraNombres(const std::string& carpeta, const char* funcion);

// The scratch folder `obra` takes its company's name `destino`; Error when
// it cannot.
void ponEnSuCarpeta(const std::string& obra, const std::string& destino);

// An Error met in the scratch copy `obra` of the folder `origen`, told with
// the source's file: a table found damaged in the copy is damaged in the
// source, which is what the user can look at (the scratch folder goes).
// A failure to write or create keeps its own file.
Error errorEnOrigen(const Error& e, const std::string& obra, const std::string& origen);

// The folder, subfolders included, to the trash as one item; true when it
// is gone from its place.
bool carpetaAPapelera(const std::string& carpeta);

// A test's view of the steps of a creation: called with the step's name
// as each one ends. Null removes it.
using PasoCreacion = std::function<void(const std::string& paso)>;
void ponPasoCreacion(PasoCreacion paso);
void pasoCreacion(const std::string& paso);
