// The numbering plans of RPARAMETROS: reading and saving them as keys, the
// queries of the document windows and the plan editor's rows and texts.
#include <array>
#include <string_view>

#include "core/JTabla.h"
#include "core/Parametros.h"
#include "core/Texto.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Text.h"

namespace {

// Ties a kind number to the word its keys carry and to the template given to a series "0" that has
// to be created.
struct Clase {
  int tipo;
  std::string_view palabra;
  std::string_view plantilla;
};

// In the order LEERNUMERACIONES and GRABARNUMERACIONES go through them.
constexpr std::array<Clase, 8> kClases{{{4, "EMI", "{FACTURA}/{AÑO}"},
                                        {14, "REC", "{FACTURA}/{AÑO}"},
                                        {7, "EXT", "{EXTRA}/{AÑO}"},
                                        {30, "ALBEMI", "{ALBARAN}/{AÑO}"},
                                        {31, "ALBREC", "{ALBARAN}/{AÑO}"},
                                        {33, "ALBPRE", "{PRESUPUESTO}/{AÑO}"},
                                        {40, "ALBPED", "{PEDIDO}/{AÑO}"},
                                        {34, "ALBINV", "{INVENTARIO}/{AÑO}"}}};

// Gives nullptr for an unknown kind. PLGRABADB uses the result unchecked because DAMEPLANTILLAS
// has already thrown for such kinds; this holds while kClases and the switch in plan() list the
// same kinds.
const Clase* clase(int tipo) {
  for (const Clase& c : kClases)
    if (c.tipo == tipo) return &c;
  return nullptr;
}

// The word "ALBEMI" and the code "A" give "NUMALBEMI_A".
std::string clave(std::string_view palabra, const std::string& codigo) {
  return "NUM" + std::string(palabra) + "_" + codigo;
}

// "0"-"9" then "A"-"Z".
std::vector<std::string> codigos(char desde, char hasta) {
  std::vector<std::string> r;
  for (char c = desde; c <= hasta; ++c) r.emplace_back(1, c);
  return r;
}

// The pointer aims into the plan, so it must not be kept once rows are added or the plan is
// replaced.
const FilaNumeracion* fila(const PlanNumeracion& plan, const std::string& codigo) {
  for (const FilaNumeracion& f : plan)
    if (f.codigo == codigo) return &f;
  return nullptr;
}

const char* const kSep = kSeparadorParametros;

}  // namespace

// Every kind in kClases needs a case here: LEERNUMERACIONES and GRABARNUMERACIONES dereference the
// result without a check.
PlanNumeracion* RPARAMETROS::plan(int tipo) {
  switch (tipo) {
    case 4: return &PLNUMEMI_;
    case 14: return &PLNUMREC_;
    case 7: return &PLNUMEXT_;
    case 30: return &PLNUMALBEMI_;
    case 31: return &PLNUMALBREC_;
    case 33: return &PLNUMALBPRE_;
    case 40: return &PLNUMALBPED_;
    case 34: return &PLNUMALBINV_;
    default: return nullptr;
  }
}

void RPARAMETROS::LEERNUMERACIONES() {
  for (const Clase& c : kClases) {
    PlanNumeracion& p = *plan(c.tipo);
    // LEERNUM1 only appends, so without this a second reading would double the rows.
    p.clear();
    LEERNUM0(p, std::string(c.palabra), std::string(c.plantilla));
  }
}

// Tries the 36 codes one by one, then makes sure that a series "0" exists and that some row is the
// default. If only "A" is stored, marked "N", the plan ends as "A" and then a new "0" with "S"; a
// created "0" therefore stands last, after the letters.
void RPARAMETROS::LEERNUM0(PlanNumeracion& p, const std::string& palabra, const std::string& plantillaDefecto) {
  for (const auto& grupo : {codigos('0', '9'), codigos('A', 'Z')})
    for (const std::string& codigo : grupo) LEERNUM1(p, palabra, codigo);
  bool hayDefecto = false;
  for (const FilaNumeracion& f : p) hayDefecto = hayDefecto || f.defecto == "S";
  // Points into the plan. Rows are appended below only when it is null, so it never outlives a
  // reallocation.
  FilaNumeracion* cero = nullptr;
  for (FilaNumeracion& f : p)
    if (f.codigo == "0") cero = &f;
  if (!cero) p.push_back({"0", "Básica", plantillaDefecto, hayDefecto ? "N" : "S"});
  else if (!hayDefecto) cero->defecto = "S";
}

// Appends a row only when the value splits into exactly three parts; an empty or differently
// shaped value leaves the plan as it was and gives false. The parts count from 1: name, template,
// default mark.
bool RPARAMETROS::LEERNUM1(PlanNumeracion& p, const std::string& palabra, const std::string& codigo) {
  const std::string valor = VALORCOMANDO(clave(palabra, codigo));
  if (valor.empty()) return false;
  const Array partes = ADIVPALABRAS(valor, kSep);
  if (partes.size() != 3) return false;
  p.push_back({codigo, partes.at(1).asText(), partes.at(2).asText(), partes.at(3).asText()});
  return true;
}

void RPARAMETROS::GRABARNUMERACIONES() {
  for (const Clase& c : kClases) GRABARNUM0(*plan(c.tipo), std::string(c.palabra));
}

// Touches only the keys of rows in the plan. The key of a series that has left the plan keeps its
// value here, which is why PLGRABADB empties those itself.
void RPARAMETROS::GRABARNUM0(const PlanNumeracion& p, const std::string& palabra) {
  for (const FilaNumeracion& f : p)
    ESCRIBIRCOMANDO(clave(palabra, f.codigo), f.nombre + kSep + f.plantilla + kSep + f.defecto);
}

// A row that matches the code wins even when its template is empty. An unknown code raises no
// error: with rows "0" (marked "S") and "A", asking for "B" gives the template of "0".
std::string RPARAMETROS::PLANTILLA(const PlanNumeracion& p, std::string codigo) {
  if (codigo.empty()) codigo = "0";
  if (const FilaNumeracion* f = fila(p, codigo)) return f->plantilla;
  for (const FilaNumeracion& f : p)
    if (f.defecto == "S") return f.plantilla;
  return {};
}

std::string RPARAMETROS::TIPONUMDEFECTO(int tipo) const {
  // plan() is not const because it hands out a pointer for changing the plan; here the rows are
  // only read.
  const PlanNumeracion* p = const_cast<RPARAMETROS*>(this)->plan(tipo);
  if (p)
    for (const FilaNumeracion& f : *p)
      if (f.defecto == "S") return f.codigo;
  return "0";
}

PlanNumeracion& RPARAMETROS::DAMEPLANTILLAS(int tipo) {
  PlanNumeracion* p = plan(tipo);
  if (!p) throw Error(EG_ARG, "DAMEPLANTILLAS", "No hay numeraciones para el fichero " + std::to_string(tipo));
  return *p;
}

// Codes come in plan order, not sorted, so "0" may be the last. An unknown kind throws in
// DAMEPLANTILLAS.
std::vector<std::string> RPARAMETROS::DAMENUMS(int tipo) {
  std::vector<std::string> r;
  for (const FilaNumeracion& f : DAMEPLANTILLAS(tipo)) r.push_back(f.codigo);
  return r;
}

// Works on a copy, so the plan itself does not change. Stored rows win over predefined names, and
// a digit that is neither stored nor predefined is left out. Kind 7 with only "0" stored gives
// "0", "9" and the 26 letters: 28 rows.
PlanNumeracion RPARAMETROS::PLCOMPLETA(int tipo) {
  std::vector<std::pair<std::string, std::string>> nombres;
  if (tipo == 4) nombres = {{"1", "Abonos"}, {"2", "Anticipos"}, {"3", "Autofacturas"}};
  else if (tipo == 14) nombres = {{"1", "Abonos"}, {"2", "Anticipos"}};
  else if (tipo == 30 || tipo == 31) nombres = {{"1", "Abonos"}};
  nombres.emplace_back("9", "Edición libre");
  const PlanNumeracion& p = DAMEPLANTILLAS(tipo);
  PlanNumeracion r;
  for (const std::string& codigo : codigos('0', '9')) {
    if (const FilaNumeracion* f = fila(p, codigo)) {
      r.push_back(*f);
      continue;
    }
    for (const auto& [c, nombre] : nombres)
      if (c == codigo) r.push_back({codigo, nombre, "", "N"});
  }
  for (const std::string& codigo : codigos('A', 'Z')) {
    const FilaNumeracion* f = fila(p, codigo);
    // A blank row for the user to fill in; PLGRABADB drops it again if it comes back without a
    // name.
    r.push_back(f ? *f : FilaNumeracion{codigo, "", "", "N"});
  }
  return r;
}

// The two lists are matched by position, so an entry added to one needs its partner at the same
// place in the other. Only kinds 4 and 14 offer the registration date tokens. An unknown kind
// gives two empty lists instead of an error.
RPARAMETROS::MenuPlantilla RPARAMETROS::PLMENUYOPCIONES(int tipo) {
  const std::vector<std::string> fechas{"Año con dos dígitos : {2AÑO}", "Año con 4 dígitos : {AÑO}", "Mes : {MES}"};
  const std::vector<std::string> insFechas{"{2AÑO}", "{AÑO}", "{MES}"};
  if (tipo == 4 || tipo == 14)
    return {{"Valor por defecto", "Número de factura : {FACTURA}", "Año con dos dígitos : {2AÑO}",
             "Año con 4 dígitos : {AÑO}", "Año de registro con dos dígitos : {2AÑOR}",
             "Año de registro con cuatro dígitos : {AÑOR}", "Mes : {MES}", "Mes de registro : {MESR}"},
            {"*{FACTURA}/{AÑO}", "{FACTURA}", "{2AÑO}", "{AÑO}", "{2AÑOR}", "{AÑOR}", "{MES}", "{MESR}"}};
  std::string rotulo, token;
  switch (tipo) {
    case 7: rotulo = "extra", token = "EXTRA"; break;
    case 30:
    case 31: rotulo = "albarán", token = "ALBARAN"; break;
    case 33: rotulo = "presupuesto", token = "PRESUPUESTO"; break;
    case 40: rotulo = "pedido", token = "PEDIDO"; break;
    case 34: rotulo = "inventario", token = "INVENTARIO"; break;
    default: return {};
  }
  MenuPlantilla m{{"Valor por defecto", "Número de " + rotulo + " : {" + token + "}"},
                  {"*{" + token + "}/{AÑO}", "{" + token + "}"}};
  m.textos.insert(m.textos.end(), fechas.begin(), fechas.end());
  m.inserciones.insert(m.inserciones.end(), insFechas.begin(), insFechas.end());
  return m;
}

// The editor's rows replace the whole plan: a series the editor does not bring back is treated as
// removed.
RPARAMETROS& RPARAMETROS::PLGRABADB(int tipo, const JTABLA& editor) {
  PlanNumeracion& p = DAMEPLANTILLAS(tipo);
  const std::string palabra(clase(tipo)->palabra);
  PlanNumeracion nuevo;
  // May hold repeated codes and codes that stay in the plan; the last loop filters them against
  // the new plan.
  std::vector<std::string> idos;
  const Array& filas = editor.DATA();
  for (std::size_t i = 1; i <= filas.size(); ++i) {
    const Array& f = filas.at(i).asArray();
    // A missing column or a value that is not text counts as empty, so a short row is dropped by
    // the test below instead of failing.
    auto texto = [&](std::size_t k) { return k <= f.size() && f.at(k).isText() ? f.at(k).asText() : std::string(); };
    FilaNumeracion fila{texto(1), texto(2), texto(3), texto(4)};
    // Series "9" may lack a template because PLANTEMI and PLANTREC take its number from CNUMALT.
    if (fila.nombre.empty() || (fila.plantilla.empty() && fila.codigo != "9")) idos.push_back(fila.codigo);
    else nuevo.push_back(std::move(fila));
  }
  // Must come before the assignment below: p is the member itself, and its old codes are lost once
  // it is replaced.
  for (const FilaNumeracion& f : p) idos.push_back(f.codigo);
  p = std::move(nuevo);
  // A key left behind would bring its series back at the next LEER.
  for (const std::string& codigo : idos)
    if (!fila(p, codigo) && !VALORCOMANDO(clave(palabra, codigo)).empty()) ESCRIBIRCOMANDO(clave(palabra, codigo), "");
  return GRABAR();
}
