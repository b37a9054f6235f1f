// producto PRODUCT_FOLDER COMPANY [--importacion FOLDER] [--tipos] [--limpia]
// [--errores] [--soporte CONTACT]: writes an empty product folder ("Comun", "Modelos", "tmp",
// "bin", the base folder "base" new companies are copied from, and the
// company folder, listed in "Empresas") as the tests make it, and a small
// chart of accounts "bin/pgc" and the report dictionary "bin/Listados.dbf"
// (the company manager's job "EMPRESAS"). The company keeps euros with cents
// and dates take four-digit years. --importacion stores the transfer's import
// folder in the company; --tipos adds the default VAT and operation types
// that the customer and supplier imports need; --limpia fills a company whose
// file control finds nothing, --errores the same with one fault of each kind
// the file control reports. --soporte writes the support contact "bin/eMail"
// that the file control's report names (without it the report names none).
// Over a product that is there, the run writes it all aside and takes every
// file it replaces before it changes any: refused because another program
// has one of them open, it leaves the product as it was.

#include <cstdlib>
#include <cerrno>
#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "admin/PgcPlanBasico.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Servidores.h"
#include "core/TextoError.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/Tree.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "support/DiccionarioInforme.h"
#include "support/producto/EmpresaDemostracion.h"
#include "support/producto/EmpresaErrores.h"
#include "support/producto/ProductoPrueba.h"
#include "platform/runtime/ErrorStream.h"

namespace {

int uso() {
  std::cerr << "uso: producto CARPETA_PRODUCTO EMPRESA [--importacion CARPETA] [--tipos] [--limpia] [--errores] [--soporte CONTACTO]\n";
  return 2;
}

// The file "bin/eMail" of the product `carpeta`, taken for its
// replacement: its folder made where missing and held, and whatever stands
// at the name that is no plain file (a link, a FIFO) refused, naming it.
std::unique_ptr<os::Replacement> tomaCorreo(const std::string& carpeta) {
  const std::string bin = os::join(carpeta, "bin");
  if (const int err = os::makeFolders(bin))
    throw Error(EG_CREATE, "SOPORTE", "No se puede crear la carpeta " + bin + ": " + os::ownNameCause(err, bin), bin,
                os::osCodeFromErrno(err));
  int err = 0;
  const os::HeldFolder carpetaBin = os::holdOwnFolder(carpeta, "bin", err);
  const std::string correo = os::join(bin, "eMail");
  if (!carpetaBin.isOpen())
    throw Error(EG_CREATE, "SOPORTE", "No se puede usar la carpeta " + bin + ": " + os::ownNameCause(err, bin), bin,
                err == ELOOP ? OS_LINK : os::osCodeFromErrno(err));
  const std::string nombre = os::spellingIn(carpetaBin, "eMail");
  const os::EntryKind tipo = os::kindIn(carpetaBin, nombre);
  if (tipo != os::EntryKind::None && tipo != os::EntryKind::File) {
    const int causa = tipo == os::EntryKind::Link ? ELOOP : os::kErrNotRegular;
    throw Error(EG_CREATE, "SOPORTE", "No se puede escribir " + correo + ": " + os::ownNameCause(causa, correo), correo,
                tipo == os::EntryKind::Link ? OS_LINK : OS_NOTREGULAR);
  }
  return std::make_unique<os::Replacement>(correo, "SOPORTE");
}

}  // namespace

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  std::vector<std::string> a;
  std::optional<std::string> importacion;
  std::optional<std::string> soporte;
  bool tipos = false;
  bool limpia = false;
  bool errores = false;
  for (int i = 1; i < argc; ++i) {
    const std::string s = argv[i];
    if (s == "--importacion" && i + 1 < argc)
      importacion = argv[++i];
    else if (s == "--soporte" && i + 1 < argc)
      soporte = argv[++i];
    else if (s == "--tipos")
      tipos = true;
    else if (s == "--limpia")
      limpia = true;
    else if (s == "--errores")
      errores = true;
    else if (s.starts_with("--"))
      return uso();
    else
      a.push_back(s);
  }
  if (a.size() != 2) return uso();
  // Whole: "1.5" or "1x" is no company 1.
  char* fin = nullptr;
  const long empresa = std::strtol(a[1].c_str(), &fin, 10);
  if (a[1].empty() || *fin != '\0' || empresa < 1 || empresa > 999) {
    std::cerr << "producto: la empresa va de 1 a 999\n";
    return 2;
  }
  // Nobody is asked whether to try a table another program holds again:
  // the run fails at once naming it.
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 0});
  try {
    registraTablasCore();
    registraTablasLedger();
    testsupport::OpcionesProducto o;
    o.empresa = static_cast<unsigned>(empresa);
    o.base = true;
    o.deMolde = false;
    o.listada = true;
    o.euros = true;
    o.cuatroDigitos = true;
    // The contact is taken first, as the tables are: its name in "bin",
    // never through a link, and the file there held against every other
    // open until the new one takes its place.
    std::unique_ptr<os::Replacement> correo;
    if (soporte) correo = tomaCorreo(a[0]);
    // Written aside whole, then every file of it taken in the product
    // before any changes: a run refused leaves the product as it was.
    const std::string empresaEscrita = testsupport::escribeProductoTomado(a[0], o, [&](const std::string& producto) {
      const std::string bin = os::join(producto, "bin");
      escribePlanPgcBasico(os::join(bin, "pgc"));
      testsupport::escribeDiccionarioEmpresas(os::join(bin, "Listados.dbf"));
      if (importacion) testsupport::ponDirImportacion(*importacion);
      if (tipos && !limpia && !errores) testsupport::escribeTiposPorDefecto();
      if (limpia || errores) testsupport::escribeEmpresaLimpia();
      if (errores) testsupport::siembraErrores();
    });
    if (correo) {
      // Read back whole by the report, in the product's code page.
      const std::string nuevo = correo->scratchFile("eMail");
      os::createFile(nuevo, utf8ToAnsi(*soporte), "SOPORTE");
      correo->commit(nuevo);
    }
    std::cout << empresaEscrita << "\n";
  } catch (const Error& e) {
    // One sentence that names the file or folder that stopped it.
    const bool nombrado = !e.FILENAME.empty() && e.DESCRIPTION.find(e.FILENAME) != std::string::npos;
    std::cerr << "producto: " << (nombrado ? e.DESCRIPTION : TEXTOERROR(e)) << "\n";
    // Closed now: at the exit the file layer they close through is gone.
    try {
      if (GSERVIDORES) GSERVIDORES->CERRAR();
    } catch (const Error&) {
    }
    resetCoreGlobals();
    return 1;
  }
  return 0;
}
