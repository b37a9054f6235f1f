// The two DBF exports of a run, written as EscrituraEnSuSitio.h says: the
// chosen file (a table's three) taken first, the new one made whole beside
// it and put in its place in one step, a copy of the old one in the
// desktop trash; a refusal, a failure or a killed process leaves the chosen
// name as it was.
//
// Data export: one field per print column, named after its key (made a
// valid, distinct field name); "N" columns numeric 20 with their decimals,
// "D" columns dates, every other column character (the larger of its cell
// field and its width). Marked OEM (850); control rows are left out.
// Totals export: CONCEPTO C 30, TOTAL N 14.2, marked ANSI.

#include <functional>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/Path.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/InformeCeldas.h"
#include "printing/JImpReport.h"

namespace {

// The width of the widest number a standard DBF numeric field holds.
constexpr int kAnchoNumeroExportado = 20;

// Asks for the file; empty when the user gave none or keeps the old one.
std::string pideFichero(ui::Window* owner, const std::string& propuesto) {
  std::string fichero = CPIDEFICHERODBF(owner, "Nombre del fichero", AllTrim(GIMPEXPOR), propuesto, true);
  if (fichero.empty()) return {};
  // A name that ends in a separator names a folder, not a file without an
  // extension.
  if (!os::fileName(fichero).empty() && os::extension(fichero).empty()) fichero += ".dbf";
  if (!destinoTablaEscribible(owner, fichero) || !LSOBREESCRIBIR(owner, fichero)) return {};
  GIMPEXPOR = FILEPATH(fichero);
  return fichero;
}

// Creates the table under a scratch name in a work folder beside
// `fichero`, lets `llena` write it, and puts it in place. False (the user
// told) on failure.
bool exportaTabla(ui::Window* owner, const std::string& fichero, const std::vector<FieldDef>& campos, CodePage cp,
                  const std::function<void(JSERVER&)>& llena) {
  return escribeTablaEnSuSitio(
      owner, fichero,
      [&](const std::string& provisional) {
        DbfTable::create(provisional, campos, cp);
        JSERVER tabla(provisional);
        llena(tabla);
        tabla.CLOSE();
      });
}

}  // namespace

bool JIMPREPORT::ORDENEXPORTARDBF() {
  const std::string fichero = pideFichero(owner_, StrTran(tituloTrabajo_, ".", " "));
  if (fichero.empty()) return false;

  std::vector<std::string> claves;
  for (const COLUMNAINFORME& c : columnasImpresion_) claves.push_back(c.clave);
  const std::vector<std::string> nombres = nombresCamposExportacion(claves);
  std::vector<FieldDef> campos;
  for (std::size_t i = 0; i < columnasImpresion_.size(); ++i) {
    const COLUMNAINFORME& c = columnasImpresion_[i];
    if (c.tipo == "N") campos.push_back({nombres[i], 'N', kAnchoNumeroExportado, std::clamp(c.decimales, 0, 15)});
    else if (c.tipo == "D") campos.push_back({nombres[i], 'D', 8, 0});
    else campos.push_back({nombres[i], 'C', std::clamp(std::max(anchoCampoCelda(c), c.ancho), 1, 254), 0});
  }

  JSERVER datos(ficheroDatos_);
  const int posSidcon = datos.FIELDPOS("SIDCON");
  MENSESPERA(owner_, "Convirtiendo a formato DBF", false, static_cast<std::int32_t>(datos.RECCOUNT()));
  const bool hecho = exportaTabla(owner_, fichero, campos, CodePage::Dos850, [&](JSERVER& destino) {
    std::int32_t exportadas = 0;
    for (datos.GOTOP(); !datos.EOF_(); datos.SKIP(1)) {
      if (datos.FIELDGET(posSidcon).toLogic()) continue;
      MENSESPERAPOSICION(++exportadas);
      destino.APPEND();
      for (std::size_t i = 0; i < columnasImpresion_.size(); ++i) {
        const int pos = static_cast<int>(i + 1);
        const std::string celda = RTrim(datos.FIELDGET(pos).toText());
        const std::string& tipo = columnasImpresion_[i].tipo;
        if (tipo == "N") destino.FIELDPUT(pos, Value(numeroCelda(celda)));
        else if (tipo == "D") destino.FIELDPUT(pos, Value(AllTrim(celda).empty() ? Date{} : CToD(AllTrim(celda))));
        else destino.FIELDPUT(pos, Value(celda));
      }
    }
  });
  datos.CLOSE();
  FINMENSESPERA();
  return hecho;
}

bool JIMPREPORT::ORDENEXPORTARDBFTOTALES() {
  if (!conTotales()) return false;
  // Read first: a total that does not fit refuses the export before any question.
  std::vector<std::pair<std::string, double>> filas;
  {
    JSERVER totales(ficheroTotales_);
    for (totales.GOTOP(); !totales.EOF_(); totales.SKIP(1)) {
      const std::string concepto = totales.FIELDGET("CONCEPTO").toText();
      const std::string total = AllTrim(totales.FIELDGET("TOTAL").toText());
      const double x = numeroCelda(total);
      if (total.find('*') != std::string::npos || Str(x, 14, 2).find('*') != std::string::npos) {
        totales.CLOSE();
        MUESTRAERROR(owner_, "El total de " + AllTrim(concepto) + " no cabe en el fichero de totales");
        return false;
      }
      filas.emplace_back(concepto, x);
    }
    totales.CLOSE();
  }
  const std::string fichero = pideFichero(owner_, "Totales de " + StrTran(tituloTrabajo_, ".", " "));
  if (fichero.empty()) return false;
  const std::vector<FieldDef> campos{{"CONCEPTO", 'C', 30, 0}, {"TOTAL", 'N', 14, 2}};
  return exportaTabla(owner_, fichero, campos, CodePage::Windows1252, [&](JSERVER& destino) {
    for (const auto& [concepto, total] : filas) {
      destino.APPEND();
      destino.FIELDPUT(1, Value(concepto));
      destino.FIELDPUT(2, Value(total));
    }
  });
}
