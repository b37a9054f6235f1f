/*
 * Keeps the column list of a report and carries it from choice to print dialog. Columns come from
 * a dictionary merged with the user's saved choice, or straight from the caller, and two lists of
 * 1-based positions say which are printed and which are merely available. LQUEIMPRIMIR lets the
 * user change those lists, preparaRun copies the printed columns, leeFilas fills the scratch
 * tables from the copies, and the dialog then opens on the result. That order matters, because
 * whether totals exist is known only after the rows are read. The dialog's commands come back
 * through the ORDEN methods, and ORDENDATOS repeats the whole sequence.
 */
#include "printing/JImpReport.h"

#include <algorithm>
#include <memory>

#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/JServer.h"
#include "core/Mensajes.h"
#include "core/Registros.h"
#include "core/TextoError.h"
#include "platform/dbf/Journal.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"
#include "printing/DialogosInforme.h"

namespace {

std::string texto(const Value& v) { return v.isText() ? v.asText() : std::string(); }

// The job as records hold it: trimmed, upper case, padded to 20.
std::string claveTrabajo(const std::string& trabajo) { return PadR(Left(Upper(AllTrim(trabajo)), 20), 20); }

// The key must come from claveTrabajo. The record's own text is cut and padded to 20 but not
// trimmed on the left or put in upper case, so it has to be stored that way to match.
bool esDelTrabajo(JSERVER& tabla, const std::string& clave) {
  return !tabla.DELETED() && PadR(Left(texto(tabla.FIELDGET("TRABAJO")), 20), 20) == clave;
}

double numeroDe(const Value& v) { return v.isNumber() ? v.asNumber() : Val(texto(v)); }

// Counts from 1, and a row too short for k gives an empty Value. Element 1 of a dictionary row is
// its record number, so field f is read with k = f + 1.
Value elemento(const Array& fila, std::size_t k) { return k <= fila.size() ? fila.at(k) : Value(); }

// Anything but an array gives an empty list, so a chooser answer without its second element ends
// up as no printed columns.
std::vector<int> posiciones(const Value& v) {
  std::vector<int> p;
  if (!v.isArray()) return p;
  for (const Value& e : v.asArray().items()) p.push_back(static_cast<int>(e.toNumber()));
  return p;
}

}  // namespace

JIMPREPORT::JIMPREPORT(ui::Window* owner, std::string tituloGeneral, std::string tituloTrabajo,
                       BloqueSiguiente siguiente, BloqueValor valor, int decimales, DataServer* servidor)
    : owner_(owner),
      tituloGeneral_(std::move(tituloGeneral)),
      tituloTrabajo_(std::move(tituloTrabajo)),
      decimales_(decimales),
      siguiente_(std::move(siguiente)),
      valor_(std::move(valor)),
      servidor_(servidor) {
  ficheroDatos_ = DBFTEMPORAL();
  ficheroTotales_ = DBFTEMPORAL();
}

JIMPREPORT::~JIMPREPORT() = default;

JIMPREPORT& JIMPREPORT::LEEDICCIONARIO(const std::string& fichero, const std::string& trabajo, bool usaUsuario,
                                        const std::vector<Array>& filasExtra,
                                        const std::vector<CambioDiccionario>& cambios) {
  ficheroUsuario_ = GDIRCOMUN + CNOMFICHERO(fichero, false) + "Usuario.dbf";
  diccionario_ = fichero;
  trabajo_ = trabajo;
  columnas_.clear();
  impresas_.clear();
  disponibles_.clear();
  filas_.clear();
  usuarioAplicado_ = false;
  const std::string clave = claveTrabajo(trabajo);

  // Both files are only read here: a user who may not write in the shared
  // folder still prints, with the dictionary's columns when the user file
  // cannot be made ("Guardar" then says why).
  const auto copiaUsuario = [this](JSERVER& dic) {
    // An existing user file is left alone, since it holds the saved choices of other jobs too.
    if (os::exists(ficheroUsuario_)) return;
    try {
      dic.COPYSTRUCTURE(ficheroUsuario_);
    } catch (const Error&) {
      // Made whole or not at all; the choice is then the dictionary's.
    }
  };
  std::vector<Array> filas;
  {
    JSERVER dic(fichero, TableOptions{ShareMode::Shared, true});
    for (dic.GOTOP(); !dic.EOF_(); dic.SKIP(1)) {
      if (esDelTrabajo(dic, clave) && !AllTrim(texto(dic.FIELDGET("TEXTO"))).empty())
        filas.push_back(ADBF2ARRAY(dic));
    }
    copiaUsuario(dic);
    dic.CLOSE();
  }
  // Cloned because the changes below write into the rows, and the caller's arrays must stay as
  // they were.
  for (const Array& f : filasExtra) filas.push_back(f.clone());
  // Changes go in before the user's choice is merged, so a saved heading, width, alignment or mark
  // wins over them. The first row with the key takes the change, and the search stops there even
  // if the element is out of range.
  for (const CambioDiccionario& c : cambios) {
    const std::string buscada = PadR(c.clave, 10);
    for (Array& f : filas) {
      if (texto(elemento(f, 7)) == buscada) {
        if (c.elemento >= 1 && static_cast<std::size_t>(c.elemento) <= f.size()) f.at(c.elemento) = c.valor;
        break;
      }
    }
  }

  const std::size_t n = filas.size();
  std::vector<std::size_t> orden;  // indices into filas, in column order
  std::vector<bool> tomada(n, false);
  std::unique_ptr<JSERVER> abierto;
  if (usaUsuario && os::exists(ficheroUsuario_)) {
    try {
      abierto = std::make_unique<JSERVER>(ficheroUsuario_, TableOptions{ShareMode::Shared, true});
    } catch (const Error& e) {
      // A copy a killed job left unfinished: the open rolled it back, and it
      // is made again. Or a change a killed job left unfinished where the
      // folder may only be read: nobody can read the file until it is
      // undone. Either way the columns are the dictionary's.
      const bool deshecha = !os::exists(ficheroUsuario_);
      const bool sinDeshacer = e.OSCODE == OS_ACCESSDENIED && os::exists(dbf::Journal::pathFor(ficheroUsuario_));
      if (!deshecha && !sinDeshacer) throw;
      // The new copy holds no records, so it is not opened: abierto stays null and the
      // dictionary's own order is used.
      if (deshecha) {
        JSERVER dic(fichero, TableOptions{ShareMode::Shared, true});
        copiaUsuario(dic);
        dic.CLOSE();
      }
    }
  }
  if (abierto) {
    JSERVER& usuario = *abierto;
    // The order of the user's records becomes the column order, and reading stops once all n rows
    // are placed.
    for (usuario.GOTOP(); !usuario.EOF_() && orden.size() < n; usuario.SKIP(1)) {
      if (!esDelTrabajo(usuario, clave)) continue;
      const Array registro = ADBF2ARRAY(usuario);
      for (std::size_t i = 0; i < n; ++i) {
        // A row already taken is not taken twice: each column appears once.
        if (tomada[i] || !(elemento(filas[i], 2) == elemento(registro, 2))) continue;
        // The user's record supplies the heading (6), the sum mark (11), the width (12), the
        // printed mark (13) and the alignment (14). Key, type, decimals and the rest stay the
        // dictionary's, so a correction there also reaches users with a saved choice.
        for (std::size_t k : {6u, 11u, 12u, 13u, 14u})
          if (k <= filas[i].size() && k <= registro.size()) filas[i].at(k) = registro.at(k);
        tomada[i] = true;
        orden.push_back(i);
        usuarioAplicado_ = true;
        break;
      }
    }
    usuario.CLOSE();
  }
  // Rows the user's file does not mention follow in dictionary order, so a column added to the
  // dictionary later still appears, after the saved ones.
  for (std::size_t i = 0; i < n; ++i)
    if (!tomada[i]) orden.push_back(i);

  for (std::size_t i : orden) {
    const Array& r = filas[i];
    const std::string dec = RTrim(texto(elemento(r, 9)));
    // An "A" takes the decimals given to the engine; other contents are read as a number, so "3"
    // gives 3.
    const int decimales = dec == "A" ? decimales_ : static_cast<int>(numeroDe(elemento(r, 9)));
    COLUMNANUEVA(texto(elemento(r, 4)), texto(elemento(r, 5)), texto(elemento(r, 6)), AllTrim(texto(elemento(r, 7))),
                 RTrim(texto(elemento(r, 8))), decimales, RTrim(texto(elemento(r, 10))) == "S",
                 RTrim(texto(elemento(r, 11))) == "S", static_cast<int>(numeroDe(elemento(r, 12))),
                 RTrim(texto(elemento(r, 14))), RTrim(texto(elemento(r, 13))) == "S");
    // Pushed in step with COLUMNANUEVA, which keeps filas_[i] the row of columnas_[i].
    filas_.push_back(r.clone());
  }
  return *this;
}

JIMPREPORT& JIMPREPORT::COLUMNANUEVA(const std::string& origen, const std::string& descripcion,
                                     const std::string& cabecera, const std::string& clave, const std::string& tipo,
                                     int decimales, bool miles, bool suma, int ancho, const std::string& alineacion,
                                     bool impresa) {
  // A dictionary date of width 8 grows to 10 when years show four digits. Once a saved choice has
  // been applied, widths are kept as given, since an 8 may be the user's own.
  if (tipo == "D" && !usuarioAplicado_ && ancho == 8 && settings().century) ancho = 10;
  COLUMNAINFORME c;
  c.origen = origen;
  c.descripcion = descripcion;
  c.cabecera = cabecera;
  c.clave = clave;
  c.tipo = tipo;
  c.decimales = decimales;
  c.miles = miles;
  c.suma = suma;
  c.ancho = ancho;
  c.alineacion = alineacion;
  // Added before its position is listed, because the position is the new size: the fifth column is
  // entered as 5.
  columnas_.push_back(c);
  (impresa ? impresas_ : disponibles_).push_back(static_cast<int>(columnas_.size()));
  return *this;
}

// Replaces the description, which COMPRUEBADCON matches against, and leaves the heading alone.
void JIMPREPORT::COLUMNACABECERA(int posicion, const std::string& textoNuevo) {
  if (posicion >= 1 && static_cast<std::size_t>(posicion) <= columnas_.size())
    columnas_[static_cast<std::size_t>(posicion - 1)].descripcion = textoNuevo;
}

// Without todas the position lists stay as they are, so they must suit the new columns or be set
// with ARRAYPORDEFECTO.
void JIMPREPORT::ARRAYIMPRESION(const std::vector<COLUMNAINFORME>& columnas, bool todas) {
  columnas_ = columnas;
  if (!todas) return;
  impresas_.clear();
  disponibles_.clear();
  for (std::size_t i = 0; i < columnas_.size(); ++i) {
    impresas_.push_back(static_cast<int>(i + 1));
    if (columnas_[i].tipo == "D") columnas_[i].ancho = settings().century ? 10 : 8;
  }
}

void JIMPREPORT::ARRAYPORDEFECTO(const std::vector<int>& impresas, const std::vector<int>& disponibles) {
  impresas_ = impresas;
  disponibles_ = disponibles;
}

JIMPREPORT& JIMPREPORT::ADAPTADICCIONARIO(const std::string& busca, const std::string& reemplazo) {
  auto adapta = [&](std::string& t) {
    const std::size_t p = At(busca, t);
    if (p == 0) return;
    // A letter just before the match means it lies inside a word: "obra" in "Maniobra" is left
    // alone. Replacing "Obra" by "Lote" in "Cod. Obra total" finds p = 6 after a blank, keeps 5
    // characters, resumes at 10 and gives "Cod. Lote total".
    if (p > 1) {
      const std::string previo = Upper(SubStr(t, static_cast<long>(p - 1), 1));
      if (previo.size() == 1 && previo[0] >= 'A' && previo[0] <= 'Z') return;
    }
    t = Left(t, static_cast<long>(p - 1)) + reemplazo + SubStr(t, static_cast<long>(p + Len(busca)));
  };
  for (COLUMNAINFORME& c : columnas_) {
    adapta(c.descripcion);
    adapta(c.cabecera);
  }
  return *this;
}

bool JIMPREPORT::LQUEIMPRIMIR() {
  for (;;) {
    GRESPUESTA = dialogosInforme().eligeColumnas(owner_, columnas_, impresas_, disponibles_, ficheroUsuario_, filas_);
    const Array respuesta = GRESPUESTA;
    if (respuesta.empty()) return false;
    const int clase = static_cast<int>(respuesta.at(1).toNumber());
    if (clase == 1) {
      impresas_ = posiciones(elemento(respuesta, 2));
      disponibles_ = posiciones(elemento(respuesta, 3));
      // Leaves the global empty on both ways out, as a cancelled answer already is.
      GRESPUESTA = Array();
      return true;
    }
    // Columns given directly have no dictionary to read again: the chooser
    // comes back as it was.
    if ((clase == 2 || clase == 3) && !diccionario_.empty())
      LEEDICCIONARIO(diccionario_, trabajo_, clase == 3);
  }
}

// Works on copies because LCREAFICHERO keeps running totals in them, which must not reach
// columnas_. Positions outside the list are skipped.
void JIMPREPORT::preparaRun() {
  columnasImpresion_.clear();
  for (int p : impresas_)
    if (p >= 1 && static_cast<std::size_t>(p) <= columnas_.size())
      columnasImpresion_.push_back(columnas_[static_cast<std::size_t>(p - 1)]);
}

void JIMPREPORT::IMPRIMIR(bool ofreceElegir) {
  if (ofreceElegir && !LQUEIMPRIMIR()) return;
  if (impresas_.empty()) {
    MUESTRAERROR(owner_, "No hay columnas para imprimir");
    return;
  }
  preparaRun();
  if (!leeFilas()) return;
  // Built after leeFilas, which settles conTotales() for both the totals flag and the export menu.
  ControlImpresion datos{tituloGeneral_, tituloTrabajo_, conTotales(), ofreceElegir, menuExportar()};
  dialogosInforme().controlImpresion(owner_, *this, datos);
}

// Until preparaRun the print columns are still those of the last run, so cancelling the chooser
// does not disturb them.
int JIMPREPORT::ORDENDATOS() {
  if (!LQUEIMPRIMIR()) return 0;
  if (impresas_.empty()) {
    MUESTRAERROR(owner_, "No hay columnas para imprimir");
    return 0;
  }
  preparaRun();
  if (!leeFilas()) return 0;
  return conTotales() ? 1 : 2;
}

// LCREAFICHERO takes down its wait message before an Error gets here, so the error is shown
// without it.
bool JIMPREPORT::leeFilas() {
  try {
    return LCREAFICHERO();
  } catch (const Error& e) {
    MUESTRAERROR(owner_, INFORMAERROR(e));
    return false;
  }
}

// In AI, AD, AC and MT lines, a text equal to a print column's description gets that column's
// print position: a match with the third column stores 3. The first match wins, and a text with no
// match is returned unchanged.
std::string JIMPREPORT::COMPRUEBADCON(const std::string& textoDcon) const {
  std::vector<LINEADCON> lineas = LEEDCON(textoDcon);
  bool cambiado = false;
  for (LINEADCON& l : lineas) {
    if ((l.codigo != "AI" && l.codigo != "AD" && l.codigo != "AC" && l.codigo != "MT") || l.texto.empty()) continue;
    const std::string nombre = AllTrim(l.texto);
    for (std::size_t i = 0; i < columnasImpresion_.size(); ++i) {
      if (AllTrim(columnasImpresion_[i].descripcion) == nombre) {
        l.columna = static_cast<int>(i + 1);
        cambiado = true;
        break;
      }
    }
  }
  return cambiado ? GRABADCON(lineas) : textoDcon;
}

int JIMPREPORT::ORDENDATOS(DialogoImpresion& dialogo) {
  (void)dialogo;
  return ORDENDATOS();
}

void JIMPREPORT::ORDENEXPORTAR(DialogoImpresion& dialogo, int n) { ORDENEXPORTAR(dialogo.ventana(), n); }

void JIMPREPORT::ORDENEXPORTAR(ui::Window* dialogo, int n) {
  if (n == 1) ORDENEXPORTARDBF();
  else if (n == 2) ORDENEXPORTARDBFTOTALES();
  else ORDENEXTENSIONES(dialogo, n - 2);
}

bool JIMPREPORT::ORDENEXTENSIONES(ui::Window*, int) { return false; }

std::optional<Array> JIMPREPORT::MENUEXTENSIONES(const Array&) { return std::nullopt; }

// Built at each call, since a new run from the dialog can gain or lose its totals.
Array JIMPREPORT::menuExportar() const {
  return Array{Value(Array{"En formato DBF (xBase)", "Datos", conTotales() ? "Totales" : "#Totales"})};
}
