#pragma once
// The chart-of-accounts lookup behind the dialog VPGC: the chart is the
// reference table "local/PGC.dbf" of the product folder when it exists,
// else "bin/pgc" (found without regard to case); it is only read, from its
// top, in record order. Fields: CUENTA (a group, subgroup or account
// code), NOMBRE and TEXTO (the explanation). A lookup finds the longest
// beginning of the typed code that begins some chart code, and of the
// entries that begin with it the first in table order. Qt-free.

#include <memory>
#include <optional>
#include <string>

class DBSERVER;
namespace ui {
class Window;
}

// The chart file to read: GDIRPROGRAMA + "local/PGC.dbf" when it exists,
// else GDIRPROGRAMA + "bin/pgc".
std::string FICHEROPGC();

// What the dialog shows for one lookup.
struct RESULTADOPGC {
  bool vacio = false;       // empty code: nothing shown
  bool encontrada = false;
  std::string nombre;       // the name line
  std::string texto;        // the explanation
};

class CONSULTAPGC {
 public:
  // Opens the chart read-only; none (after "No se encuentra el plan
  // general contable" and the two places looked in, for `owner`) when it
  // is missing or cannot be opened.
  static std::unique_ptr<CONSULTAPGC> abre(ui::Window* owner);
  explicit CONSULTAPGC(std::unique_ptr<DBSERVER> tabla);
  ~CONSULTAPGC();

  // True, positioned on it, when some entry's first nLargo characters of
  // CUENTA are cPrefijo; scans from the top.
  bool BUSCAUNA(const std::string& cPrefijo, long nLargo);
  // The lookup of a typed code (blanks around it do not count).
  RESULTADOPGC BUSCAR(const std::string& codigo);

 private:
  std::unique_ptr<DBSERVER> tabla_;
};
