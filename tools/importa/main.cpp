// importa PRODUCT_FOLDER COMPANY SOURCE clientes|proveedores|cuentas|asientos
//         [--origen IMPORT_FOLDER] [--fechas DD/MM/AAAA DD/MM/AAAA | --numeros FROM TO]
//         [--plantilla TEMPLATE]
// Runs the transfer's start-up and one import without a window. --origen
// names the import folder, stored in the company as the transfer window
// stores it once an import has run from it: a refused import stores
// nothing, and a folder that is not there is refused before anything is
// written.
// Without --plantilla a needed conversion takes the dialog's default.
// Entry numbers go from 1 to 9999999, as the window's number dialog takes
// them; --fechas and --numeros exclude each other.
// Messages go to standard error as they come; nothing is asked (a question
// is answered no and fails the run; a table another program holds fails it
// at once, named). Exit 0 the import ran, 1 refused or failed, 2 bad
// arguments.

#include <iostream>
#include <optional>
#include <string>
#include <vector>

#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Parametros.h"
#include "core/TextoError.h"
#include "core/tablas/Catalogo.h"
#include "core/tablas/TablasCore.h"
#include "ledger/TablasLedger.h"
#include "platform/os/FailureCause.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressWindow.h"
#include "transfer/Arranque.h"
#include "transfer/Conversion.h"
#include "transfer/Importadores.h"
#include "platform/runtime/ErrorStream.h"

namespace {

constexpr long kMaximoAsiento = 9999999;

int uso(const std::string& por) {
  std::cerr << "importa: " << por << "\n"
            << "uso: importa CARPETA_PRODUCTO EMPRESA ORIGEN clientes|proveedores|cuentas|asientos\n"
            << "             [--origen CARPETA] [--fechas DD/MM/AAAA DD/MM/AAAA | --numeros DESDE HASTA]\n"
            << "             [--plantilla PLANTILLA]\n";
  return 2;
}

std::optional<Date> fecha(const std::string& t) {
  int d = 0, m = 0, a = 0, fin = 0;
  if (std::sscanf(t.c_str(), "%2d/%2d/%4d%n", &d, &m, &a, &fin) != 3 || static_cast<std::size_t>(fin) != t.size() ||
      a < 1000)
    return std::nullopt;
  const Date f = Date::fromYmd(a, m, d);
  if (f.isEmpty()) return std::nullopt;
  return f;
}

std::optional<long> numero(const std::string& t) {
  try {
    std::size_t fin = 0;
    const long n = std::stol(t, &fin);
    if (fin != t.size()) return std::nullopt;
    return n;
  } catch (...) {
    return std::nullopt;
  }
}

class Elecciones : public EleccionesImportacion {
 public:
  std::optional<std::string> plantillaDada;
  std::optional<std::pair<Date, Date>> rangoFechas;
  std::optional<std::pair<long, long>> rangoNumeros;
  std::optional<std::string> plantilla(ConversionCtas& dlg) override {
    const std::string t = plantillaDada.value_or(dlg.plantillaDefecto());
    if (auto m = dlg.ACEPTAR(t)) {
      std::cerr << *m << "\n";
      return std::nullopt;
    }
    return t;
  }
  std::optional<int> queImportar() override { return rangoFechas ? 1 : 2; }
  std::optional<std::pair<Date, Date>> fechas() override { return rangoFechas; }
  std::optional<std::pair<long, long>> numeros() override { return rangoNumeros; }
};

// Nobody is there to answer: every message goes to standard error as it
// comes, a question is answered no (said after it) and leaves the run
// failed, the diagnostic box ends the run. A table another program holds
// is not asked about: the run fails at once naming it (EsperaSinPregunta).
class Consola : public ui::Presenter {
 public:
  void error(ui::Window*, const std::string& text) override { di(text); }
  void information(ui::Window*, const std::string&, const std::string& text) override { di(text); }
  void warning(ui::Window*, const std::string&, const std::string& text) override { di(text); }
  bool question(ui::Window*, const std::string&, const std::string& text) override {
    di(text + " No");
    ++sinRespuesta;
    return false;
  }
  bool diagnostic(const std::string& text) override {
    di(text);
    ++sinRespuesta;
    return false;
  }
  ui::WarningAnswer warningDialog(ui::Window*, const std::string& text) override {
    di(text);
    ++sinRespuesta;
    return {};
  }
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window* owner) override { return ui::silentProgress(owner); }
  void processPendingEvents() override {}
  bool openDocument(const std::string&) override { return false; }
  bool moveToTrash(const std::string&) override { return false; }
  std::unique_ptr<ui::Process> startProcess(const std::string&, const std::vector<std::string>&) override {
    return ui::processNotStarted("una importación sin ventana no arranca programas");
  }
  std::optional<std::string> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder(const ui::FolderRequest&) override { return std::nullopt; }
  std::optional<std::uint32_t> chooseColour(ui::Window*, std::uint32_t) override { return std::nullopt; }
  std::optional<ui::FontChoice> chooseFont(ui::Window*, const ui::FontChoice&) override { return std::nullopt; }

  int sinRespuesta = 0;  // questions nobody answered

 private:
  static void di(const std::string& t) { std::cerr << StrTran(t, "\r\n", "\n") << "\n"; }
};

}  // namespace

int main(int argc, char** argv) {
  const PlainErrorStream plainErrors;
  std::vector<std::string> a(argv + 1, argv + argc);
  if (a.size() < 4) return uso("faltan argumentos");
  const std::string producto = a[0], empresa = a[1], tipo = a[3];
  const std::optional<long> origenNum = numero(a[2]);
  if (!origenNum || *origenNum < 0 || *origenNum > 99) return uso("la empresa de origen va de 0 a 99");
  if (tipo != "clientes" && tipo != "proveedores" && tipo != "cuentas" && tipo != "asientos")
    return uso("tipo de importación desconocido: " + tipo);
  std::optional<std::string> carpetaOrigen;
  Elecciones elecciones;
  for (std::size_t i = 4; i < a.size(); ++i) {
    if (a[i] == "--origen" && i + 1 < a.size()) {
      carpetaOrigen = a[++i];
    } else if (a[i] == "--plantilla" && i + 1 < a.size()) {
      elecciones.plantillaDada = a[++i];
    } else if (a[i] == "--fechas" && i + 2 < a.size()) {
      const auto d = fecha(a[i + 1]), h = fecha(a[i + 2]);
      if (!d || !h) return uso("fechas no válidas");
      elecciones.rangoFechas = {{*d, *h}};
      i += 2;
    } else if (a[i] == "--numeros" && i + 2 < a.size()) {
      const auto d = numero(a[i + 1]), h = numero(a[i + 2]);
      if (!d || !h) return uso("números no válidos");
      // What the window's number dialog (7 digits) lets through.
      for (long x : {*d, *h})
        if (x < 1 || x > kMaximoAsiento) return uso("los números de asiento van de 1 a 9999999");
      elecciones.rangoNumeros = {{*d, *h}};
      i += 2;
    } else {
      return uso("argumento no reconocido: " + a[i]);
    }
  }
  if (elecciones.rangoFechas && elecciones.rangoNumeros) return uso("--fechas y --numeros no van juntos");
  if (tipo == "asientos" && !elecciones.rangoFechas && !elecciones.rangoNumeros)
    return uso("los asientos necesitan --fechas o --numeros");
  if (numeroEmpresaArgumento(empresa) == 0) return uso("número de empresa no válido: " + empresa);
  if (carpetaOrigen && carpetaOrigen->empty()) return uso("--origen sin carpeta");
  if (carpetaOrigen) {
    std::string c = os::native(*carpetaOrigen);
    if (c.back() != '/') c += '/';
    // Refused before the company opens, which empties its scratch folder.
    if (!os::isDirectory(c)) {
      if (os::fileInFolderPath(c).empty())
        std::cerr << "No existe la carpeta de importación " << c << "\n";
      else
        std::cerr << "No se puede usar la carpeta de importación " << c << ": " << os::missingFolderCause(c) << "\n";
      return 1;
    }
    carpetaOrigen = c;
  }

  Consola presentador;
  ui::install(&presentador);
  ponEsperaSinPregunta(EsperaSinPregunta{1000, 0});
  registraTablasCore();
  registraTablasLedger();
  int codigo = 1;
  try {
    const ResultadoArranque r = ARRANCA(empresa, os::join(producto, "bin"));
    if (r.estado != ResultadoArranque::Abierta) {
      std::cerr << (r.mensaje.empty() ? "No se pudo abrir la empresa" : r.mensaje) << "\n";
      CIERRA();
      return 1;
    }
    OpcionesImportacion o;
    o.carpeta = carpetaOrigen ? *carpetaOrigen : GPARAMETROS->VALORCOMANDO("FENTORIX_DIRIMPORT");
    o.empresa = PadL(std::to_string(*origenNum), 2, U'0');
    ResultadoImportacion res;
    if (MIRADIGITOS(o, elecciones)) {
      if (tipo == "cuentas")
        res = IMPORTARCUENTASFENTORIX(o);
      else if (tipo == "asientos")
        res = IMPORTARASIENTOSFENTORIX(o, elecciones);
      else
        res = IMPORTARCLIPROVFENTORIX(o, tipo == "clientes" ? "C" : "P");
      // Kept once an import has read it: a refused one leaves the company's folder as it was.
      if (res.ejecutada && carpetaOrigen) {
        GPARAMETROS->ESCRIBIRCOMANDO("FENTORIX_DIRIMPORT", *carpetaOrigen);
        GPARAMETROS->GRABAR(false);
      }
      if (res.ejecutada && res.mensaje.empty() && presentador.sinRespuesta == 0) {
        codigo = 0;
        std::cerr << "Importados: " << res.unidades << "\n";
      }
    }
  } catch (const Error& e) {
    std::cerr << TEXTOERROR(e) << "\n";
  } catch (const std::exception& e) {
    std::cerr << e.what() << "\n";
  }
  try {
    CIERRA();
  } catch (const Error& e) {
    std::cerr << TEXTOERROR(e) << "\n";
    codigo = 1;
  }
  ponEsperaSinPregunta(std::nullopt);
  ui::uninstall(&presentador);
  return codigo;
}
