// informe formulario FICHERO --diseno ... [--pdf FICHERO] [--dbf ...] [--txt ...]:
// a text form printed to PDF and exported.
// With --ventana the form's print control dialog with its windows, as the
// program offers it ("Ver" shows the file read-only).

#include <algorithm>
#include <iostream>

#include "Informe.h"
#include "VentanasInforme.h"
#include "core/Ficheros.h"
#include "platform/gui/PrintDevices.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "printing/InformeFormulario.h"
#include "printing/JImpForm.h"

namespace {

// FICHERO --diseno LAYOUT [--diseno ...] [--titulo T] [--comun C] --ventana
int conVentanaFormulario(const std::vector<std::string>& args) {
  std::vector<std::string> posicionales;
  std::vector<DisenoFormulario> disenos;
  std::string titulo, comun;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a == "--ventana") continue;
    if (a.rfind("--", 0) != 0) {
      posicionales.push_back(a);
      continue;
    }
    if (a != "--diseno" && a != "--titulo" && a != "--comun") {
      std::cerr << "informe formulario --ventana: " << a << " no se usa con ventanas\n";
      return 2;
    }
    if (i + 1 >= args.size()) return 2;
    const std::string& v = args[++i];
    if (a == "--titulo") {
      titulo = v;
    } else if (a == "--comun") {
      comun = v;
    } else {
      const auto d = leeDiseno(v);
      if (!d) {
        std::cerr << "informe formulario --ventana: diseño no válido: " << v << "\n";
        return 2;
      }
      disenos.push_back(*d);
    }
  }
  if (posicionales.size() != 1 || disenos.empty()) return 2;
  if (!puedeMostrarVentanas()) return 1;
  const std::string fichero = posicionales[0];
  if (titulo.empty()) titulo = CNOMFICHERO(fichero, false);
  return conVentanas(comun, [&] {
    // A form that is not there, or one its path cannot reach (a link of
    // another account's on the way), each told as it is.
    struct stat visto {};
    if (const int e = os::statOf(os::resolve(fichero), visto)) {
      if (e == ENOENT) throw Error(EG_OPEN, "FORMULARIO", "No existe el fichero", fichero, 2);
      throw os::openError(fichero, os::osCodeFromErrno(e), "FORMULARIO");
    }
    JIMPFORM motor(nullptr, titulo, titulo, fichero, disenos);
    motor.IMPRIMIR();
  });
}

const bool registradoModoFormulario = registraModo(
    {"formulario",
     std::string(kUsoInformeFormulario).substr(std::string("informe formulario ").size()),
     [](const std::vector<std::string>& args) {
       if (std::find(args.begin(), args.end(), "--ventana") != args.end()) return conVentanaFormulario(args);
       return ordenInformeFormulario(
           args, std::cerr,
           [](const std::string& fichero) {
             return std::unique_ptr<ui::PrintDevice>(std::make_unique<gui::PdfPrintDevice>(fichero));
           },
           esperaInforme());
     }});

}  // namespace
