/*
 * Runs one text form from command arguments to files: the arguments become layouts and output
 * names, the globals and the presenter are swapped for the run, and one JIMPFORM prints the PDF
 * and then writes the DBF and TXT exports. Failures, whether thrown or shown through the
 * presenter, gather in the presenter's message list, and the outputs are committed only when that
 * list is empty and no step returned false. On the way out the presenter and the globals are put
 * back.
 */
#include "printing/InformeFormulario.h"

#include <ostream>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Texto.h"
#include "core/TextoError.h"
#include "platform/os/OutputBatch.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/ScriptedPresenter.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/InformeLista.h"
#include "printing/ListaPaginas.h"

const char* const kUsoInformeFormulario =
    "informe formulario FICHERO --diseno \"10,C,I,CCONCEPTO;12,N,D,NIMPORTE\" [--diseno ...] [--titulo TEXTO] "
    "[--comun CARPETA] [--pdf FICHERO [--paginas LISTA]] [--dbf FICHERO] [--txt FICHERO] [--ventana]";

namespace {

// An empty text stands for an option that was not given. The order of disenos counts: a record of
// the form whose NUMFORM is 2 is cut by the second --diseno.
struct OpcionesFormulario {
  std::string fichero, titulo, comun, pdf, paginas, dbf, txt;
  std::vector<DisenoFormulario> disenos;
};

bool leeOpcionesFormulario(const std::vector<std::string>& args, OpcionesFormulario& o) {
  std::vector<std::string> posicionales;
  for (std::size_t i = 0; i < args.size(); ++i) {
    const std::string& a = args[i];
    if (a.rfind("--", 0) != 0) {
      posicionales.push_back(a);
      continue;
    }
    // Every option takes a value, so one left last on the line is an error, and the argument after
    // an option is its value even when it starts with "--".
    if (i + 1 >= args.size()) return false;
    const std::string& v = args[++i];
    // A file without a name would write nothing and say nothing.
    if ((a == "--pdf" || a == "--dbf" || a == "--txt") && v.empty()) return false;
    if (a == "--diseno") {
      const auto d = leeDiseno(v);
      if (!d) return false;
      o.disenos.push_back(*d);
    } else if (a == "--titulo") o.titulo = v;
    else if (a == "--comun") o.comun = v;
    else if (a == "--pdf") o.pdf = v;
    else if (a == "--paginas") o.paginas = v;
    else if (a == "--dbf") o.dbf = v;
    else if (a == "--txt") o.txt = v;
    else return false;
  }
  if (posicionales.size() != 1 || o.disenos.empty()) return false;
  // Without an output there is nothing to do.
  if (o.pdf.empty() && o.dbf.empty() && o.txt.empty()) return false;
  if (o.pdf.empty() && !o.paginas.empty()) return false;
  // A page list that yields no number is refused here as a usage error, before any output is
  // taken, so the run can ignore what ajustesSinDialogo returns.
  const std::string lista = Upper(AllTrim(o.paginas));
  if (!lista.empty() && lista != "TODAS" && ALISTANUMEROS(lista).empty()) return false;
  o.fichero = posicionales[0];
  if (o.titulo.empty()) o.titulo = CNOMFICHERO(o.fichero, false);
  return true;
}

}  // namespace

// Splits first by ";" and then by ",". The first column of the usage example gives ancho 10, tipo
// "C", alineacion "I" and exporta "CCONCEPTO", whose first letter is the field type and the rest
// its name. One bad column refuses the whole layout.
std::optional<DisenoFormulario> leeDiseno(const std::string& texto) {
  DisenoFormulario d;
  const Array columnas = ADIVPALABRAS(texto, ";");
  for (std::size_t i = 1; i <= columnas.size(); ++i) {
    const Array partes = ADIVPALABRAS(columnas.at(i).toText(), ",");
    if (partes.size() < 3 || partes.size() > 4) return std::nullopt;
    const std::string ancho = AllTrim(partes.at(1).toText());
    // The digit check and the limit of three characters keep std::stoi from throwing; 0 and 255 to
    // 999 are left to the range check.
    if (ancho.empty() || ancho.size() > 3 || !IsDigit(ancho)) return std::nullopt;
    COLUMNAFORMULARIO c;
    c.ancho = std::stoi(ancho);
    if (c.ancho < 1 || c.ancho > 254) return std::nullopt;
    c.tipo = Upper(AllTrim(partes.at(2).toText()));
    c.alineacion = Upper(AllTrim(partes.at(3).toText()));
    if (partes.size() == 4) c.exporta = AllTrim(partes.at(4).toText());
    if (c.exporta.size() == 1) return std::nullopt;  // a type without a name
    d.push_back(c);
  }
  if (d.empty()) return std::nullopt;
  return d;
}

int ordenInformeFormulario(const std::vector<std::string>& args, std::ostream& err, const FabricaPdf& pdf,
                           const EsperaSinPregunta& espera) {
  OpcionesFormulario o;
  if (!leeOpcionesFormulario(args, o) || (!o.pdf.empty() && !pdf)) {
    err << "uso: " << kUsoInformeFormulario << "\n";
    return 2;
  }
  // Both exports leave the folder of their file in GIMPEXPOR, so the caller's value is kept along
  // with GDIRCOMUN.
  const std::string comunAntes = GDIRCOMUN, exportAntes = GIMPEXPOR;
  GDIRCOMUN = o.comun.empty() ? std::string() : os::withSlash(o.comun);
  // Every output is taken before any is written, and none may be the form.
  os::TakenTargets salidas;
  std::vector<SalidaNombrada> nombradas;
  // The extensions are those the exports add to a name without one, so the name taken is the name
  // written.
  if (!o.pdf.empty()) nombradas.push_back({o.pdf, false, ""});
  if (!o.dbf.empty()) nombradas.push_back({o.dbf, true, ".dbf"});
  if (!o.txt.empty()) nombradas.push_back({o.txt, false, ".txt"});
  if (const std::string negativa = tomaSalidas(salidas, nombradas, {o.fichero}); !negativa.empty()) {
    err << negativa << "\n";
    GDIRCOMUN = comunAntes;
    return 1;
  }
  // Written aside, the outputs take their names together at the end: a run
  // that fails changes none of them.
  os::OutputBatch juntas;
  PresentadorSinUsuario presentador;
  ui::Presenter* antes = ui::install(&presentador);
  const ConEsperaSinPregunta sinPregunta(espera,
                                         [&err](const std::string& aviso) { err << lineaDeOrden(aviso) << std::endl; });
  bool hecho = true;
  try {
    // A form that is not there, or one its path cannot reach (a link of
    // another account's on the way), each told as it is.
    struct stat visto {};
    if (const int e = os::statOf(os::resolve(o.fichero), visto)) {
      if (e == ENOENT) throw Error(EG_OPEN, "FORMULARIO", "No existe el fichero", o.fichero, 2);
      throw os::openError(o.fichero, os::osCodeFromErrno(e), "FORMULARIO");
    }
    JIMPFORM motor(nullptr, o.titulo, o.titulo, o.fichero, o.disenos);
    DialogoSinUsuario dialogo;
    ajustesSinDialogo(dialogo.a, o.titulo, o.paginas);
    if (hecho && !o.pdf.empty()) {
      dialogo.d = pdf(o.pdf);
      hecho = motor.ORDENIMPRIMIR(dialogo);
      if (!hecho && presentador.mensajes.empty()) presentador.mensajes.push_back(kMensajeNingunaPagina);
    }
    if (hecho && !o.dbf.empty()) {
      // The export asks for its file name and the presenter answers with this one, so it has to be
      // set before the call.
      presentador.fichero = o.dbf;
      hecho = motor.ORDENEXPORTARDBF(dialogo);
    }
    if (hecho && !o.txt.empty()) {
      presentador.fichero = o.txt;
      hecho = motor.ORDENEXPORTARTXT(dialogo);
    }
  } catch (const Error& e) {
    presentador.mensajes.push_back(TEXTOERROR(e));
    hecho = false;
  }
  if (hecho && presentador.mensajes.empty()) {
    try {
      juntas.commit();
    } catch (const Error& e) {
      for (const std::string& m : salidasNoGrabadas(juntas, e)) presentador.mensajes.push_back(m);
      hecho = false;
    }
  }
  for (const std::string& m : presentador.mensajes) err << lineaDeOrden(m) << "\n";
  if (!hecho && presentador.mensajes.empty()) err << "No se ha hecho el formulario\n";
  ui::uninstall(&presentador);
  if (antes) ui::install(antes);
  GDIRCOMUN = comunAntes;
  GIMPEXPOR = exportAntes;
  return hecho && presentador.mensajes.empty() ? 0 : 1;
}
