/*
 * Runs a column-list report over one table with nobody at the screen. ordenInformeLista turns the
 * arguments into Opciones, points the global folders at the run's own, takes the outputs, and
 * installs a presenter and a DialogosLista in place of the windows. The engine then walks the
 * table through a callback, and at the print control controlImpresion writes the exports and the
 * PDF instead of showing a dialog. Success needs its hecho flag, an empty message list and the
 * final commit. lineaDeOrden and ajustesSinDialogo also serve the text form order.
 */
#include "printing/InformeLista.h"

#include <memory>
#include <ostream>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/TextoError.h"
#include "platform/os/OutputBatch.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/ScriptedPresenter.h"
#include "printing/CarpetaTemporal.h"
#include "printing/DialogosInforme.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/ImpreDat.h"
#include "printing/ImpresoraPaginas.h"
#include "printing/JImpReport.h"
#include "printing/ListaPaginas.h"

const char* const kUsoInformeLista =
    "informe lista DICCIONARIO TRABAJO TABLA [--comun CARPETA] [--decimales N] [--titulo TEXTO] "
    "[--datos-dbf FICHERO] [--totales-dbf FICHERO] [--pdf FICHERO [--paginas LISTA]] [--ventana]";

namespace {

struct Opciones {
  std::string diccionario, trabajo, tabla, comun, titulo, datos, totales, pdf, paginas;
  int decimales = 2;
};

// Holds references only, so the options, the presenter and the factory must outlive it; hecho
// stays false unless controlImpresion gets to its end.
class DialogosLista : public DialogosInforme {
 public:
  DialogosLista(const Opciones& o, PresentadorSinUsuario& p, const FabricaPdf& pdf)
      : opciones_(o), presentador_(p), pdf_(pdf) {}
  bool hecho = false;

  Array eligeColumnas(ui::Window*, std::vector<COLUMNAINFORME>&, const std::vector<int>&, const std::vector<int>&,
                      const std::string&, std::vector<Array>&) override {
    return {};
  }
  // Each requested output runs in turn and the first failure returns, which leaves hecho false and
  // the later outputs unwritten. The presenter's fichero is set before each DBF export because the
  // export gets its file name from there.
  void controlImpresion(ui::Window*, JIMPREPORT& motor, const ControlImpresion&) override {
    if (!opciones_.datos.empty()) {
      presentador_.fichero = opciones_.datos;
      if (!motor.ORDENEXPORTARDBF()) return;
    }
    if (!opciones_.totales.empty()) {
      if (!motor.conTotales()) {
        presentador_.mensajes.push_back("No hay totales que exportar");
        return;
      }
      presentador_.fichero = opciones_.totales;
      if (!motor.ORDENEXPORTARDBFTOTALES()) return;
    }
    if (!opciones_.pdf.empty()) {
      DialogoSinUsuario dialogo;
      ajustesSinDialogo(dialogo.a, opciones_.titulo, opciones_.paginas);
      // pdf_ is not empty here: ordenInformeLista refuses --pdf without a factory, and calling an
      // empty std::function would throw something the order's catch of Error does not take.
      dialogo.d = pdf_(opciones_.pdf);
      if (!motor.ORDENIMPRIMIR(dialogo)) {
        if (presentador_.mensajes.empty()) presentador_.mensajes.push_back(kMensajeNingunaPagina);
        return;
      }
    }
    hecho = true;
  }

 private:
  const Opciones& opciones_;
  PresentadorSinUsuario& presentador_;
  const FabricaPdf& pdf_;
};

bool leeOpciones(const std::vector<std::string>& args, Opciones& o) {
  std::vector<std::string> posicionales;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      posicionales.push_back(a);
      continue;
    }
    if (i + 1 >= args.size()) return false;
    const std::string& v = args[++i];
    // A file without a name would write nothing and say nothing.
    if ((a == "--datos-dbf" || a == "--totales-dbf" || a == "--pdf") && v.empty()) return false;
    if (a == "--comun") o.comun = v;
    else if (a == "--titulo") o.titulo = v;
    else if (a == "--datos-dbf") o.datos = v;
    else if (a == "--totales-dbf") o.totales = v;
    else if (a == "--pdf") o.pdf = v;
    else if (a == "--paginas") o.paginas = v;
    else if (a == "--decimales") {
      if (v.empty() || v.size() > 2 || !IsDigit(v)) return false;
      o.decimales = std::stoi(v);
    } else {
      return false;
    }
  }
  if (posicionales.size() != 3) return false;
  // Without an output there is nothing to do.
  if (o.pdf.empty() && o.datos.empty() && o.totales.empty()) return false;
  o.diccionario = posicionales[0];
  o.trabajo = posicionales[1];
  o.tabla = posicionales[2];
  if (o.titulo.empty()) o.titulo = o.trabajo;
  return true;
}

}  // namespace

// Carriage returns and other control bytes are dropped; a line feed or tab becomes one space,
// unless nothing has been written yet or a space precedes it. So "No existe\r\n\r\nDATOS" gives
// "No existe DATOS", and breaks at either end vanish.
std::string lineaDeOrden(const std::string& mensaje) {
  std::string out;
  for (std::size_t i = 0; i < mensaje.size(); ++i) {
    // Without the cast the bytes of accented letters, negative where char is signed, would fall
    // below 0x20 and be dropped.
    const auto c = static_cast<unsigned char>(mensaje[i]);
    if (c >= 0x20 && c != 0x7f) {
      out += mensaje[i];
    } else if (c == '\n' || c == '\t') {
      if (!out.empty() && out.back() != ' ') out += ' ';
    }
  }
  while (!out.empty() && out.back() == ' ') out.pop_back();
  return out;
}

// A wrong page list leaves AQUEPAGINAS empty and SICOMPROBARPAGINAS false, just as "TODAS" does,
// so a caller has to heed the result or check the list beforehand, as both orders do.
bool ajustesSinDialogo(AjustesImpresion& ajustes, const std::string& titulo, const std::string& paginas) {
  ajustes.CTITULOGENERAL = AllTrim(titulo);
  ajustes.CTITULOTRABAJO = AllTrim(titulo);
  ajustes.FECHA = Date::today();
  if (!GDIRCOMUN.empty()) cargaImpreDat(ajustes, rutaImpreDat());
  const std::string lista = AllTrim(paginas);
  ajustes.AQUEPAGINAS.clear();
  if (!lista.empty() && Upper(lista) != "TODAS") ajustes.AQUEPAGINAS = ALISTANUMEROS(lista);
  ajustes.SICOMPROBARPAGINAS = !ajustes.AQUEPAGINAS.empty();
  return lista.empty() || Upper(lista) == "TODAS" || ajustes.SICOMPROBARPAGINAS;
}

int ordenInformeLista(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf,
                      const EsperaSinPregunta& espera) {
  Opciones o;
  if (!leeOpciones(args, o) || (!o.pdf.empty() && !pdf) || (o.pdf.empty() && !o.paginas.empty()) ||
      (!AllTrim(o.paginas).empty() && Upper(AllTrim(o.paginas)) != "TODAS" && ALISTANUMEROS(o.paginas).empty())) {
    err << "uso: " << kUsoInformeLista << "\n";
    return 2;
  }
  // Scratch tables in a folder of their own when no product folder is set.
  const std::string comunAntes = GDIRCOMUN, temporalAntes = GDIRTEMPORAL;
  // Declared ahead of the table and the engine so that it outlives them and the scratch folder is
  // still there while they close.
  std::unique_ptr<CarpetaTemporalInforme> propia;
  if (GDIRTEMPORAL.empty()) {
    try {
      propia = std::make_unique<CarpetaTemporalInforme>();
    } catch (const Error& e) {
      err << INFORMAERROR(e) << "\n";
      return 1;
    }
    GDIRTEMPORAL = propia->ruta();
  }
  // Without a shared folder there is no saved choice; the empty user file
  // that reading makes goes with the scratch tables.
  GDIRCOMUN = o.comun.empty() ? GDIRTEMPORAL : os::withSlash(o.comun);

  // Every output is taken before any is written, and none may be a file of
  // the tables the job reads.
  os::TakenTargets salidas;
  std::vector<SalidaNombrada> nombradas;
  if (!o.datos.empty()) nombradas.push_back({o.datos, true, ".dbf"});
  if (!o.totales.empty()) nombradas.push_back({o.totales, true, ".dbf"});
  if (!o.pdf.empty()) nombradas.push_back({o.pdf, false, ""});
  // GDIRCOMUN must already have its value for this run, since the user column file is looked for
  // there: dictionary INFORMES.dbf gives INFORMESUsuario.dbf in that folder.
  if (const std::string negativa = tomaSalidas(
          salidas, nombradas, {o.tabla, o.diccionario, GDIRCOMUN + CNOMFICHERO(o.diccionario, false) + "Usuario.dbf"});
      !negativa.empty()) {
    err << negativa << "\n";
    GDIRCOMUN = comunAntes;
    GDIRTEMPORAL = temporalAntes;
    return 1;
  }
  // Written aside, the outputs take their names together at the end: a run
  // that fails changes none of them.
  os::OutputBatch juntas;

  PresentadorSinUsuario presentador;
  ui::Presenter* presentadorAntes = ui::install(&presentador);
  // Its yes to every question would try a held table again without end;
  // that it waits is said at once and is no failure.
  const ConEsperaSinPregunta sinPregunta(espera,
                                         [&err](const std::string& aviso) { err << lineaDeOrden(aviso) << std::endl; });
  DialogosLista dialogos(o, presentador, pdf);
  DialogosInforme* dialogosAntes = instalaDialogosInforme(&dialogos);
  int estado = 1;
  try {
    JSERVER tabla(o.tabla, TableOptions{ShareMode::Shared, true});
    // The callback moves the engine along the table: true goes to the first record, false to the
    // next, and 1 or 0 tells whether there is one. An empty table gives 0 at the first call.
    JIMPREPORT motor(
        nullptr, o.titulo, o.titulo,
        [&tabla](bool primero) {
          if (primero) tabla.GOTOP();
          else tabla.SKIP(1);
          return Value(tabla.EOF_() ? 0 : 1);
        },
        {}, o.decimales, &tabla);
    motor.LEEDICCIONARIO(o.diccionario, o.trabajo, !o.comun.empty());
    motor.IMPRIMIR(false);
    tabla.CLOSE();
    if (dialogos.hecho && presentador.mensajes.empty()) estado = 0;
  } catch (const Error& e) {
    // A held table in one sentence that names it.
    presentador.mensajes.push_back(TEXTOERROR(e));
  }
  // The commit waits until the table is closed, and its failure turns the state back to 1 with
  // messages of its own.
  if (estado == 0) {
    try {
      juntas.commit();
    } catch (const Error& e) {
      for (const std::string& m : salidasNoGrabadas(juntas, e)) presentador.mensajes.push_back(m);
      estado = 1;
    }
  }
  for (const std::string& m : presentador.mensajes) err << lineaDeOrden(m) << "\n";
  if (estado != 0 && presentador.mensajes.empty()) err << "No se ha hecho el informe\n";

  // The dialogs and the presenter are locals, so what was installed before has to be put back
  // before returning.
  instalaDialogosInforme(dialogosAntes);
  ui::uninstall(&presentador);
  if (presentadorAntes) ui::install(presentadorAntes);
  GDIRCOMUN = comunAntes;
  GDIRTEMPORAL = temporalAntes;
  return estado;
}
