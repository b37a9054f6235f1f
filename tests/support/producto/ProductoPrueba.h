#pragma once
// A product folder in a temporary folder, as the program finds it: "Comun"
// (with "Pargen" and "Empresas" where the catalogue has their rows),
// "Modelos" written by core's writer, "tmp", "bin" and the company folder
// "VRK" + number, its tables copied from "Modelos" but for those left out.
// While it lives it sets the product globals, the data defaults (deleted
// records hidden, exclusive, ANSI, epoch 1950, day/month/year), the company
// identity in GPARAMETROS, the search path and GSERVIDORES (a SERVIDORES);
// at the end it closes every table and undoes them all.

#include <functional>
#include <string>
#include <vector>

#include "support/TempDir.h"

namespace testsupport {

struct OpcionesProducto {
  unsigned empresa = 5;
  std::vector<std::string> sinTablas;  // base names ("Cuentas") left out of the company folder
  // The base folder "base" new companies are copied from: the model tables
  // and the company parameters with their defaults written.
  bool base = false;
  // The company listed in "Empresas" as "Empresa " + number, in euros.
  bool listada = false;
  // The company's parameters (and the base's) in euros with cents, as the
  // listing says; otherwise they say nothing, which reads as pesetas.
  bool euros = false;
  // The general parameters show and take dates with four-digit years.
  bool cuatroDigitos = false;
  // Into empty folders, the tables are copied from a product this process
  // wrote before with the same company, base and tables left out; tools/
  // producto writes its own.
  bool deMolde = true;
};

// The same folder at `carpeta` (created when missing), with the same
// globals and defaults set; returns the company folder.
std::string escribeProducto(const std::string& carpeta, const OpcionesProducto& opciones);

// tools/producto: the same folder at `carpeta` over a product that may be
// in use, with what `completa` writes in it while the company is open as
// escribeProducto leaves it (given the product folder, ending in a
// separator). All of it is written first in a work folder of the product's;
// then every file written there is taken in the product (a table's files as
// dbf::TableFiles takes them, any other file as a copy's target) before any
// of them changes, and each is put in its place. Where another program has
// one open, in any mode, the Error names it and the product is as it was.
// Closes the company and undoes the globals; returns the company folder.
std::string escribeProductoTomado(const std::string& carpeta, const OpcionesProducto& opciones,
                                  const std::function<void(const std::string& producto)>& completa);

class ProductoPrueba {
 public:
  explicit ProductoPrueba(const OpcionesProducto& opciones = {});
  ~ProductoPrueba();
  ProductoPrueba(const ProductoPrueba&) = delete;
  ProductoPrueba& operator=(const ProductoPrueba&) = delete;

  // Folders, each ending in a separator.
  std::string producto() const;
  std::string empresa() const;  // the company folder (PATH)
  std::string modelos() const;
  std::string comun() const;
  // A file of the company folder.
  std::string enEmpresa(const std::string& nombre) const { return empresa() + nombre; }

 private:
  TempDir dir_;
  std::string empresa_;
};

}  // namespace testsupport
