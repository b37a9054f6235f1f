/*
 * Prints a text form and exports it to DBF and TXT. Each record of the form table is one line:
 * TEXTO holds its text, NUMFORM the layout, counted from 1, that cuts it into columns, and LINEA a
 * rule to draw. For printing, a JIMPFORMPRINTER opens the table, works out pages and column
 * positions in CALCULAVARIABLES and then prints or skips pages in order, the current record being
 * the state they share. The DBF export cuts the lines by the same layouts into the fields planned
 * by estructuraExportacion, while the TXT export writes them whole.
 */
#include "printing/JImpForm.h"

#include <algorithm>
#include <functional>
#include <map>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/MensEspera.h"
#include "core/Mensajes.h"
#include "platform/dbf/DbfTable.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"
#include "platform/ui/Presenter.h"
#include "printing/DialogosInforme.h"
#include "printing/EscrituraEnSuSitio.h"
#include "printing/InformeCeldas.h"
#include "printing/SalidaPdf.h"

// ---- the printer ---------------------------------------------------------

JIMPFORMPRINTER::JIMPFORMPRINTER(const AjustesImpresion& ajustes, ui::PrintDevice& dispositivo,
                                 const std::string& fichero, std::vector<DisenoFormulario> disenos)
    : IMPRESORAPAGINAS(ajustes, dispositivo), disenos_(std::move(disenos)) {
  trozos_ = false;
  tabla_ = std::make_unique<JSERVER>(fichero, TableOptions{ShareMode::Shared, true});
  posTexto_ = tabla_->FIELDPOS("TEXTO");
  posNumform_ = tabla_->FIELDPOS("NUMFORM");
  posLinea_ = tabla_->FIELDPOS("LINEA");
  filaRegistro_ = ajustes_.posicion(5).fila;
  margen_ = ajustes_.posicion(5).margen;
}

JIMPFORMPRINTER::~JIMPFORMPRINTER() { alTerminar(); }

// The destructor calls it as well, so it must bear a second call: tabla_ is emptied, and the other
// methods test it before use.
void JIMPFORMPRINTER::alTerminar() {
  if (!tabla_) return;
  tabla_->CLOSE();
  tabla_.reset();
}

bool JIMPFORMPRINTER::CALCULAVARIABLES() {
  lineasRegistro_ = lineasPagina_ - 2 - filaRegistro_;
  if (!tabla_) return false;
  if (lineasRegistro_ < 1) {
    sinLineasParaRegistros(lineasPagina_ - 2);
    return false;
  }
  const long registros = tabla_->RECCOUNT();
  const long resto = registros % lineasRegistro_;
  // 100 records at 48 to a page make 3 pages, the last with 4 lines; 96 make 2, and the last one
  // is full, so lineasUltima_ is 48 and not 0.
  paginas_ = static_cast<int>(registros / lineasRegistro_ + (resto > 0 ? 1 : 0));
  lineasUltima_ = resto > 0 ? static_cast<int>(resto) : lineasRegistro_;
  geometria_.clear();
  for (const DisenoFormulario& d : disenos_) {
    std::vector<Geometria> g;
    // Positions are relative to margen_, with mediaSeparacion_ on either side of a column and one
    // unit between. With mediaSeparacion_ 2, letters 6 wide and digits 5, a C column of 10 and an
    // N column of 12 get x 3 and 68, both 60 wide, and start at characters 1 and 11 of TEXTO.
    int x = mediaSeparacion_ + 1, primero = 1;
    for (const COLUMNAFORMULARIO& c : d) {
      const int ancho = (c.tipo == "N" ? anchoDigito_ : anchoLetra_) * std::max(c.ancho, 0);
      g.push_back({x, ancho, primero, std::max(c.ancho, 0), c.alineacion});
      x += ancho + 2 * mediaSeparacion_ + 1;
      primero += std::max(c.ancho, 0);
    }
    // The layout's last column must end on the page, or its text is cut.
    if (!g.empty() && margen_ + g.back().x + g.back().ancho > anchoPagina_) {
      demasiadoAncho(margen_ + g.back().x + g.back().ancho);
      return false;
    }
    geometria_.push_back(std::move(g));
  }
  tabla_->GOTOP();
  return true;
}

// Passes over a page that is not printed by moving the table as far as printing it would, so the
// next page starts at its own record. Pages must therefore be taken in ascending order.
void JIMPFORMPRINTER::saltaPagina(int p) {
  if (!tabla_ || p > paginas_) return;
  tabla_->SKIP(p == paginas_ ? lineasUltima_ : lineasRegistro_);
}

void JIMPFORMPRINTER::IMPRIMEREGISTROS() {
  if (!tabla_) return;
  const int n = pagina_ == paginas_ ? lineasUltima_ : lineasRegistro_;
  for (int l = 1; l <= n && !tabla_->EOF_(); ++l) {
    const std::string texto = posTexto_ > 0 ? tabla_->FIELDGET(posTexto_).toText() : std::string();
    const long numform = posNumform_ > 0 ? static_cast<long>(tabla_->FIELDGET(posNumform_).toNumber()) : 0;
    const long linea = posLinea_ > 0 ? static_cast<long>(tabla_->FIELDGET(posLinea_).toNumber()) : 0;
    const int fila = filaRegistro_ - 1 + l;
    // A NUMFORM of 0 or beyond the layouts prints no text, but the record still takes its row and
    // may draw its rule.
    if (numform > 0 && static_cast<std::size_t>(numform) <= disenos_.size()) {
      const std::size_t d = static_cast<std::size_t>(numform - 1);
      for (std::size_t k = 0; k < geometria_[d].size(); ++k) {
        const Geometria& g = geometria_[d][k];
        IMPRIMECOLUMNA(d, SubStr(texto, g.primero, g.caracteres), fila, k);
        if (cancelado()) return;
      }
    }
    // LINEA 0 means no rule, so the value stored is one above the number given to DRAW: 1 passes
    // 0.
    if (linea != 0)
      DRAW({{margen_ + 1, YS(fila)}, {anchoPagina_, YS(fila)}, {std::nullopt, static_cast<int>(linea - 1), 1}});
    tabla_->SKIP(1);
  }
}

// Trailing spaces go before measuring, or they would push right-aligned and centred text to the
// left. For a column at x 3, 60 wide, and text 40 wide, "I" starts at 3, "C" at 13 and "D" at 23,
// plus the margin.
void JIMPFORMPRINTER::IMPRIMECOLUMNA(std::size_t diseno, const std::string& texto, int linea, std::size_t columna) {
  const std::string t = RTrim(texto);
  if (t.empty()) return;
  const Geometria& g = geometria_[diseno][columna];
  const int medida = mide(t).width;
  int x = 0;
  if (g.alineacion == "C") x = g.x + (g.ancho - medida) / 2;
  else if (g.alineacion == "I") x = g.x;
  else if (g.alineacion == "D") x = g.x + g.ancho - medida;
  TEXTPRINT(t, {margen_ + x, Y(linea)});
}

void JIMPFORMPRINTER::IMPRIMETITULOS() {
  imprimeTitulosComunes();
  cancelado();
}

// ---- the engine ------------------------------------------------------------

namespace {

// Ends the wait message on every way out of the block, exceptions included; it is declared just
// after MENSESPERA has started one.
struct CierraEsperaForm {
  ~CierraEsperaForm() { FINMENSESPERA(); }
};

// Only the name is searched for a dot, so one in a folder does not count: "v1.2/BALANCE" still
// gets its extension, and "BALANCE.X" keeps the one it has.
std::string anadeExtension(std::string fichero, const std::string& extension) {
  // A name that ends in a separator names a folder, not a file without one.
  const std::string nombre = CNOMFICHERO(fichero, true);
  if (!nombre.empty() && nombre.find('.') == std::string::npos) fichero += extension;
  return fichero;
}

}  // namespace

// Columns that export under the same name in several layouts share one field, whose type and width
// come from the first. With layouts "10,C,I,CCONCEPTO;12,N,D,NIMPORTE" and
// "5,C,I;20,C,I,CCONCEPTO" the fields are CONCEPTO C 10, IMPORTE N 14,2 and NIVEL, and destino
// holds {1, 2} and {0, 1}, 0 being a column that is not exported.
EstructuraExportacion estructuraExportacion(const std::vector<DisenoFormulario>& disenos) {
  EstructuraExportacion e;
  std::vector<std::string> claves;
  std::map<std::string, int> posicion;  // declared name -> field number
  for (const DisenoFormulario& d : disenos) {
    std::vector<int> destino;
    for (const COLUMNAFORMULARIO& c : d) {
      if (c.exporta.empty()) {
        destino.push_back(0);
        continue;
      }
      const std::string clave = Upper(AllTrim(c.exporta.substr(1)));
      auto [it, nuevo] = posicion.emplace(clave, static_cast<int>(claves.size() + 1));
      if (nuevo) {
        claves.push_back(clave);
        const char tipo = static_cast<char>(std::toupper(static_cast<unsigned char>(c.exporta[0])));
        if (tipo == 'N') e.campos.push_back({"", 'N', 14, 2});
        else if (tipo == 'D') e.campos.push_back({"", 'D', 8, 0});
        else if (tipo == 'L') e.campos.push_back({"", 'L', 1, 0});
        else e.campos.push_back({"", 'C', std::clamp(c.ancho, 1, 254), 0});
      }
      destino.push_back(it->second);
    }
    e.destino.push_back(std::move(destino));
  }
  // Added last and outside the map, so it is found by position and not by name: a column that also
  // exports as NIVEL keeps its own field and this one becomes NIVEL_2.
  claves.push_back("NIVEL");
  e.campos.push_back({"", 'N', 2, 0});
  const std::vector<std::string> nombres = nombresCamposExportacion(claves);
  for (std::size_t i = 0; i < nombres.size(); ++i) e.campos[i].name = nombres[i];
  return e;
}

JIMPFORM::JIMPFORM(ui::Window* owner, std::string tituloGeneral, std::string tituloTrabajo, std::string fichero,
                   std::vector<DisenoFormulario> disenos)
    : owner_(owner),
      tituloGeneral_(std::move(tituloGeneral)),
      tituloTrabajo_(std::move(tituloTrabajo)),
      fichero_(std::move(fichero)),
      disenos_(std::move(disenos)) {}

Array JIMPFORM::menuExportar() { return Array{Value("En formato DBF (xBase)"), Value("%En formato TXT (texto)")}; }

bool JIMPFORM::ORDENIMPRIMIR(DialogoImpresion& dialogo) {
  return imprimeTrabajo(owner_, dialogo, [&](ui::PrintDevice& dispositivo) {
    return std::make_unique<JIMPFORMPRINTER>(dialogo.ajustes(), dispositivo, fichero_, disenos_);
  });
}

void JIMPFORM::IMPRIMIR() {
  ControlImpresion datos;
  datos.tituloGeneral = tituloGeneral_;
  datos.tituloTrabajo = tituloTrabajo_;
  datos.menuExportar = menuExportar();
  dialogosInforme().controlMotor(owner_, *this, datos);
}

void JIMPFORM::ORDENPANTALLA(DialogoImpresion& dialogo) {
  JSERVER tabla(fichero_, TableOptions{ShareMode::Shared, true});
  dialogosInforme().muestraTabla(dialogo.ventana(), tituloTrabajo_, tabla, {});
}

// The numbers follow the entries of menuExportar: 1 and 2 are its two formats, and a 3 reaches
// ORDENEXTENSIONES as 1.
void JIMPFORM::ORDENEXPORTAR(DialogoImpresion& dialogo, int n) {
  if (n == 1) ORDENEXPORTARDBF(dialogo);
  else if (n == 2) ORDENEXPORTARTXT(dialogo);
  else ORDENEXTENSIONES(dialogo, n - 2);
}

bool JIMPFORM::ORDENEXTENSIONES(DialogoImpresion& dialogo, int n) {
  (void)dialogo;
  (void)n;
  return false;
}

bool JIMPFORM::ORDENEXPORTARDBF(DialogoImpresion& dialogo) {
  std::string fichero =
      CPIDEFICHERODBF(dialogo.ventana(), "Nombre del fichero", AllTrim(GIMPEXPOR), StrTran(tituloTrabajo_, ".", " "), true);
  if (fichero.empty()) return false;
  fichero = anadeExtension(fichero, ".dbf");
  if (!destinoTablaEscribible(owner_, fichero) || !LSOBREESCRIBIR(owner_, fichero)) return false;
  GIMPEXPOR = FILEPATH(fichero);

  const EstructuraExportacion e = estructuraExportacion(disenos_);
  const int posNivel = static_cast<int>(e.campos.size());
  bool hecho = false;
  try {
    JSERVER origen(fichero_, TableOptions{ShareMode::Shared, true});
    const int posTexto = origen.FIELDPOS("TEXTO"), posNumform = origen.FIELDPOS("NUMFORM");
    MENSESPERA(owner_, "Convirtiendo a formato DBF", false, static_cast<std::int32_t>(origen.RECCOUNT()));
    CierraEsperaForm cierra;
    hecho = escribeTablaEnSuSitio(
        owner_, fichero,
        [&](const std::string& provisional) {
          DbfTable::create(provisional, e.campos, CodePage::Windows1252);
          JSERVER destino(provisional);
          std::int32_t n = 0;
          for (origen.GOTOP(); !origen.EOF_(); origen.SKIP(1)) {
            MENSESPERAPOSICION(++n);
            // Every record of the form appends one, also when its NUMFORM names no layout; that
            // one stays blank and keeps the record counts equal.
            destino.APPEND();
            const long numform = posNumform > 0 ? static_cast<long>(origen.FIELDGET(posNumform).toNumber()) : 0;
            if (numform <= 0 || static_cast<std::size_t>(numform) > disenos_.size()) continue;
            const std::size_t d = static_cast<std::size_t>(numform - 1);
            const std::string texto = posTexto > 0 ? origen.FIELDGET(posTexto).toText() : std::string();
            long caracter = 1;
            for (std::size_t k = 0; k < disenos_[d].size(); ++k) {
              const COLUMNAFORMULARIO& c = disenos_[d][k];
              if (const int campo = e.destino[d][k]; campo > 0) {
                const std::string trozo = AllTrim(SubStr(texto, caracter, c.ancho));
                const char tipo = e.campos[static_cast<std::size_t>(campo - 1)].type;
                if (tipo == 'N') destino.FIELDPUT(campo, Value(numeroCelda(trozo)));
                else if (tipo == 'D') destino.FIELDPUT(campo, Value(CToD(trozo)));
                else if (tipo == 'L') destino.FIELDPUT(campo, Value(trozo == "T" || trozo == "S" || trozo == "SI"));
                else destino.FIELDPUT(campo, Value(trozo));
                destino.FIELDPUT(posNivel, Value(static_cast<double>(numform)));
              }
              // Columns that are not exported move the position too; otherwise the next ones would
              // be cut from the wrong characters.
              caracter += std::max(c.ancho, 0);
            }
          }
          destino.CLOSE();
        });
    origen.CLOSE();
  } catch (const Error& e) {
    // By now the block's locals are gone, so the wait message has ended before the error is shown.
    MUESTRAERROR(owner_, e.DESCRIPTION);
    return false;
  }
  return hecho;
}

// Writes TEXTO line for line without looking at NUMFORM or LINEA, each line without trailing
// spaces, in ANSI and ended by CR LF. A record with blank text gives an empty line.
bool JIMPFORM::ORDENEXPORTARTXT(DialogoImpresion& dialogo) {
  std::string fichero = CPIDEFICHERO(dialogo.ventana(), "Nombre del fichero", AllTrim(GIMPEXPOR),
                                     {{"*.txt", "Ficheros de texto"}}, tituloTrabajo_, true);
  if (fichero.empty()) return false;
  fichero = anadeExtension(fichero, ".txt");
  if (!destinoEscribible(owner_, fichero) || !sobreescribeFichero(owner_, fichero)) return false;
  GIMPEXPOR = FILEPATH(fichero);
  bool hecho = false;
  try {
    JSERVER origen(fichero_, TableOptions{ShareMode::Shared, true});
    const int posTexto = origen.FIELDPOS("TEXTO");
    MENSESPERA(owner_, "Convirtiendo a formato TXT", false, static_cast<std::int32_t>(origen.RECCOUNT()));
    CierraEsperaForm cierra;
    hecho = escribeEnSuSitio(
        owner_, fichero,
        [&](const std::string& provisional) {
          os::OpenOptions opciones;
          opciones.write = true;
          opciones.create = true;
          opciones.truncate = true;
          os::File f(provisional, opciones, "ORDENEXPORTARTXT");
          std::string bloque;
          std::uint64_t escrito = 0;
          std::int32_t n = 0;
          for (origen.GOTOP(); !origen.EOF_(); origen.SKIP(1)) {
            MENSESPERAPOSICION(++n);
            bloque += utf8ToAnsi(RTrim(posTexto > 0 ? origen.FIELDGET(posTexto).toText() : std::string()));
            bloque += "\r\n";
            // Lines gather into blocks of at least 65536 bytes to save writes; escrito is the file
            // offset of the next one, so it grows by the block's size before the block is cleared.
            if (bloque.size() >= 65536) {
              f.writeAt(bloque.data(), bloque.size(), escrito);
              escrito += bloque.size();
              bloque.clear();
            }
          }
          f.writeAt(bloque.data(), bloque.size(), escrito);
          f.sync();
          f.close();
        });
    origen.CLOSE();
  } catch (const Error& e) {
    MUESTRAERROR(owner_, e.DESCRIPTION);
    return false;
  }
  return hecho;
}
