// informe ventana TABLA [--diccionario FICHERO --trabajo TRABAJO] [--comun CARPETA]
//                       [--titulo TEXTO] [--decimales N]
// A column-list report over one table with the real windows, as a user
// meets it: a small owner window, then IMPRIMIR with the chooser offered
// ("Indica que columnas imprimir", then "Control de impresión"). The columns
// of a dictionary's job, or without one every field of the table.
// INFORME_CAPTURA=PNG: the chooser goes on by itself, "Control de impresión"
// is saved as a picture and closed, so a script ends alone.

#include <QApplication>
#include <QElapsedTimer>
#include <cstdlib>
#include <iostream>
#include <memory>

#include "Informe.h"
#include "core/DatosVideo.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "platform/gui/DataDialog.h"
#include "core/windows/CorePresenter.h"
#include "platform/gui/Snapshot.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "printing/DialogosInforme.h"
#include "printing/JImpReport.h"
#include "printing/windows/DialogosImpresion.h"
#include "printing/windows/VControlImpresion.h"
#include "printing/windows/VJImpQueImprimir.h"

namespace {

struct OpcionesVentana {
  std::string tabla, diccionario, trabajo, comun, titulo;
  int decimales = 2;
};

bool leeOpciones(const std::vector<std::string>& args, OpcionesVentana& o) {
  std::vector<std::string> posicionales;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      posicionales.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const std::string& v = args[++i];
    if (a == "--diccionario") o.diccionario = v;
    else if (a == "--trabajo") o.trabajo = v;
    else if (a == "--comun") o.comun = v;
    else if (a == "--titulo") o.titulo = v;
    else if (a == "--decimales" && !v.empty() && v.size() <= 2 && IsDigit(v)) o.decimales = std::stoi(v);
    else return false;
  }
  if (posicionales.size() != 1 || o.diccionario.empty() != o.trabajo.empty()) return false;
  o.tabla = posicionales[0];
  if (o.titulo.empty()) o.titulo = o.trabajo.empty() ? CNOMFICHERO(o.tabla, false) : o.trabajo;
  return true;
}

// Every field of the table as a printed column, in field order.
void columnasDeLaTabla(JIMPREPORT& motor, DataServer& tabla) {
  const Array estructura = tabla.DBSTRUCT();
  for (const Value& f : estructura.items()) {
    const Array& c = f.asArray();
    const std::string nombre = c.at(1).toText(), tipo = c.at(2).toText();
    const int longitud = static_cast<int>(c.at(3).toNumber()), decimales = static_cast<int>(c.at(4).toNumber());
    if (tipo == "M") continue;
    const std::string tipoColumna = tipo == "N" || tipo == "D" || tipo == "L" ? tipo : "C";
    motor.COLUMNANUEVA("C", nombre, nombre, nombre, tipoColumna, decimales, tipo == "N", tipo == "N",
                       std::max(longitud, static_cast<int>(Len(nombre))), tipo == "N" ? "D" : "I", true);
  }
}

// The capture's modal runner: the chooser continues, the print control
// dialog is painted, saved and closed, anything else is cancelled.
gui::ModalRunner capturador(std::string png) {
  return [png](QDialog* d) {
    d->show();
    d->raise();
    d->activateWindow();
    if (auto* c = dynamic_cast<VJIMPQUEIMPRIMIR*>(d)) {
      c->SEGUIR();
    } else if (auto* ci = dynamic_cast<VCONTROLIMPRESION*>(d)) {
      QElapsedTimer t;
      t.start();
      while (t.elapsed() < 800) QApplication::processEvents(QEventLoop::AllEvents, 50);
      if (!gui::renderToPng(ci, png)) std::cerr << "informe: no se ha podido guardar " << png << "\n";
      ci->COMANDO(comandos_impresion::kTerminar);
    }
    if (d->isVisible()) d->reject();
    return d->result();
  };
}

int ventana(const std::vector<std::string>& args) {
  OpcionesVentana o;
  if (!leeOpciones(args, o)) return 2;
  const std::string temporalAntes = GDIRTEMPORAL, comunAntes = GDIRCOMUN;
  std::string propio;
  if (GDIRTEMPORAL.empty()) {
    const char* tmp = std::getenv("TMPDIR");
    std::string plantilla = os::join(tmp && *tmp ? tmp : "/tmp", "informe-XXXXXX");
    if (!::mkdtemp(plantilla.data())) {
      std::cerr << "No se ha podido crear la carpeta temporal\n";
      return 1;
    }
    propio = os::withSlash(plantilla);
    GDIRTEMPORAL = propio;
  }
  GDIRCOMUN = o.comun.empty() ? GDIRTEMPORAL : os::withSlash(o.comun);

  CorePresenter presentador;
  ui::Presenter* presentadorAntes = ui::install(&presentador);
  DialogosInforme* dialogosAntes = instalaDialogosImpresion();
  gui::ModalRunner runnerAntes;
  const char* captura = std::getenv("INFORME_CAPTURA");
  if (captura && *captura) runnerAntes = gui::setModalRunner(capturador(captura));
  int estado = 0;
  try {
    GVIDEO = std::make_unique<DATOSVIDEO>(GDIRCOMUN + "Video");
    gui::DialogResource recurso;
    recurso.name = "vInforme";
    recurso.caption = o.titulo;
    recurso.width = 240;
    recurso.height = 40;
    gui::DIALOGWINDOW propietario(nullptr, recurso);
    propietario.SHOW(false);
    JSERVER tabla(o.tabla, TableOptions{ShareMode::Shared, true});
    JIMPREPORT motor(
        &propietario, o.titulo, o.titulo,
        [&tabla](bool primero) {
          if (primero) tabla.GOTOP();
          else tabla.SKIP(1);
          return Value(tabla.EOF_() ? 0 : 1);
        },
        {}, o.decimales, &tabla);
    if (o.diccionario.empty()) columnasDeLaTabla(motor, tabla);
    else motor.LEEDICCIONARIO(o.diccionario, o.trabajo, !o.comun.empty());
    motor.IMPRIMIR(true);
    tabla.CLOSE();
  } catch (const Error& e) {
    std::cerr << e.fullText() << "\n";
    estado = 1;
  }
  GVIDEO.reset();
  if (captura && *captura) gui::setModalRunner(runnerAntes);
  instalaDialogosInforme(dialogosAntes);
  ui::uninstall(&presentador);
  if (presentadorAntes) ui::install(presentadorAntes);
  GDIRCOMUN = comunAntes;
  GDIRTEMPORAL = temporalAntes;
  if (!propio.empty()) BORRADIRECTORIO(propio);
  return estado;
}

const bool registrado = registraModo(
    {"ventana", "TABLA [--diccionario FICHERO --trabajo TRABAJO] [--comun CARPETA] [--titulo TEXTO] [--decimales N]",
     ventana});

}  // namespace
