/*
 * Moves the general parameters between the command store of BASEPARAMETROS, where each is a text
 * under a key, and typed members and globals. LEER loads the store, turns each text into its value
 * with a default for a missing one, and publishes currencies, signs, century and list settings for
 * the rest of the program. GRABAR turns values back into texts and ends with GRABARCOMANDOS. The
 * two sides must agree on key and text form, so a change to one usually needs the same change in
 * the other. The warnings at the end save through GRABAR when the user switches one off.
 */
#include "core/ParGen.h"

#include <charconv>

#include "core/DlvConfDefecto.h"
#include "core/Ficheros.h"
#include "core/Globals.h"
#include "core/Mensajes.h"
#include "core/Monedas.h"
#include "core/Texto.h"
#include "platform/runtime/Number.h"
#include "platform/runtime/Settings.h"
#include "platform/runtime/Text.h"

namespace {

// The decimal text of a number, as short as reads back the same; never in
// exponent form, which the reading would stop at ("1e-05" reads as 1).
std::string textoNumero(double n) {
  // The longest fixed form of a double, a tiny fraction with its leading zeros, takes fewer than
  // 350 characters, so the conversion cannot run out of room and its error code is not looked at.
  char buf[400];
  const auto r = std::to_chars(buf, buf + sizeof buf, n, std::chars_format::fixed);
  return std::string(buf, r.ptr);
}

std::string textoEntero(long long n) { return std::to_string(n); }

// The range is tested before the cast because converting a double outside 32 bits is undefined. A
// negative number, one too large or a NaN gives 0, which LEERFONDO takes as "no colour".
std::uint32_t comoColor(double n) {
  return n > 0 && n <= 4294967295.0 ? static_cast<std::uint32_t>(n) : 0;
}

}  // namespace

RPARGEN::RPARGEN() : BASEPARAMETROS(0, "_G") {}

// Since 0 stands for "not set", a stored 0 (black) also comes back as defecto.
std::uint32_t RPARGEN::LEERFONDO(const std::string& clave, std::uint32_t defecto) const {
  const std::uint32_t c = comoColor(Val(VALORCOMANDO(clave)));
  return c == 0 ? defecto : c;
}

// Called by both LEER and GRABAR so that the globals and the runtime follow SIGNODECIMAL_. The
// thousands sign is derived, never stored: "," for decimals gives "." for thousands, and any other
// decimal sign gives ",".
void RPARGEN::aplicaSignos() {
  GSIGNODECIMAL = SIGNODECIMAL_;
  GSIGNOMILES = GSIGNODECIMAL == "," ? "." : ",";
  setThousandsSign(Left(GSIGNOMILES, 1));
  setDecimalSign(Left(GSIGNODECIMAL, 1));
}

RPARGEN& RPARGEN::LEER() {
  if (ESSOLOLECTURA(GDIRCOMUN + "pargen.dbf")) {
    std::string producto = GDIRPROGRAMA;
    // One closing slash of either kind is taken off the copy; GDIRPROGRAMA itself keeps its own.
    if (!producto.empty() && (producto.back() == '/' || producto.back() == '\\')) producto.pop_back();
    QUITAPROTECCIONDIR(producto);
  }
  const bool leido = LEERCOMANDOS();
  // When LEERCOMANDOS answers false the password comes from gPassRespaldo; the other parameters go
  // through the same lookups either way.
  PASS_ = leido ? VALORCOMANDO("PASS") : gPassRespaldo;

  // Two kinds of yes/no parameter: si needs exactly "S", so a missing key is false, while salvoNo
  // is false only for a text starting with "N", so a missing key is true. Choosing the wrong one
  // changes the value for installations that never stored the key.
  auto si = [this](const char* clave) { return VALORCOMANDO(clave) == "S"; };
  auto salvoNo = [this](const char* clave) { return Left(VALORCOMANDO(clave), 1) != "N"; };
  auto texto = [this](const char* clave, const char* defecto) {
    std::string v = VALORCOMANDO(clave);
    return v.empty() ? std::string(defecto) : v;
  };
  // The default serves only an empty text; a stored "0" stays 0.
  auto corto = [this](const char* clave, std::int16_t defecto) {
    const std::string v = VALORCOMANDO(clave);
    return v.empty() ? defecto : static_cast<std::int16_t>(Val(v));
  };

  SIGLO_ = si("SIGLO");
  DESTINOCS_ = texto("DESTINO_CS", "A:\\");
  // FONDO_RED alone decides for the three components: when it is empty, any stored green and blue
  // are ignored and the whole default colour is used.
  if (VALORCOMANDO("FONDO_RED").empty()) {
    FONDORED_ = 0, FONDOGREEN_ = 89, FONDOBLUE_ = 132;
  } else {
    FONDORED_ = static_cast<std::uint16_t>(Val(VALORCOMANDO("FONDO_RED")));
    FONDOGREEN_ = static_cast<std::uint16_t>(Val(VALORCOMANDO("FONDO_GREEN")));
    FONDOBLUE_ = static_cast<std::uint16_t>(Val(VALORCOMANDO("FONDO_BLUE")));
  }
  IMPEXPOR_ = VALORCOMANDO("IMP_EXPOR");
  // GRABAR writes this global, not IMPEXPOR_, so a new value has to reach GIMPEXPOR to be saved.
  GIMPEXPOR = IMPEXPOR_;
  FONDOPUNTEADOS_ = LEERFONDO("FONDO_PUNTEADOS", RGBCOLOR(241, 245, 241));
  FONDODEXTRAS_ = LEERFONDO("FONDO_DEXTRAS", RGBCOLOR(244, 255, 255));
  FONDODEMITIDAS_ = LEERFONDO("FONDO_DEMITIDAS", RGBCOLOR(255, 255, 223));
  FONDODRECIBIDAS_ = LEERFONDO("FONDO_DRECIBIDAS", RGBCOLOR(255, 230, 230));
  FONDODTESORERIA_ = LEERFONDO("FONDO_DTESORERIA", RGBCOLOR(217, 235, 255));
  FONDODCOMPENSACION_ = LEERFONDO("FONDO_DCOMPENSACION", RGBCOLOR(194, 196, 228));
  const std::string dias = VALORCOMANDO("DIASIVA");
  // Four two-digit numbers side by side: "25250530" reads as 25, 25, 5 and 30, taken from
  // positions 1, 3, 5 and 7. A text that is empty or zero as a whole gives 25 four times; a single
  // "00" among other values is kept.
  if (dias.empty() || Val(dias) == 0) DIASIVA_ = {25, 25, 25, 25};
  else
    for (int i = 0; i < 4; ++i) DIASIVA_[static_cast<std::size_t>(i)] = static_cast<int>(Val(SubStr(dias, 2 * i + 1, 2)));
  SIFACTURACION_ = salvoNo("SIFACTURACION");
  SIANALITICA_ = si("SIANALITICA");
  FACTNUEPAGOS_ = si("FACTNUEPAGOS");
  PREGENTSUCESIVAS_ = salvoNo("PREGENTSUCESIVAS");
  BUSQRAPCLPR_ = salvoNo("BUSQRAPCLPR");
  SITESPLANTINI_ = salvoNo("SITESPLANTINI");
  SIIAEMITIDAS_ = si("SIIAEMITIDAS");
  SIIARECIBIDAS_ = si("SIIARECIBIDAS");
  SIIAEXTRAS_ = si("SIIAEXTRAS");
  SIIATESORERIA_ = si("SIIATESORERIA");
  SIIAALBEMI_ = si("SIIAALBEMI");
  SIIAALBREC_ = si("SIIAALBREC");
  SIIAALBPRE_ = si("SIIAALBPRE");
  SIIAALBPED_ = si("SIIAALBPED");
  RECNUEFECHA_ = si("RECNUEFECHA");
  RECAJUSTE_ = texto("RECAJUSTE", "G");
  RECAJUSTEIRPF_ = texto("RECAJUSTEIRPF", "G");
  EMIAJUSTE_ = texto("EMIAJUSTE", "C");
  ERVENCIMIENTOS_ = si("ERVENCIMIENTOS");
  MONEDA0_ = texto("MONEDA0", "Pesetas");
  MONEDA2_ = texto("MONEDA2", "Euros");
  SIGNODECIMAL_ = texto("SIGNODECIMAL", ",");
  const std::string cambio = VALORCOMANDO("CAMBIO02");
  // Val needs a point as decimal sign, so "166,386" is turned into "166.386" first; either form
  // reads the same.
  CAMBIO02_ = cambio.empty() ? 166.386 : Val(StrTran(cambio, ",", "."));
  // EUROPTS and PTSEURO work from the globals set here, not from the members.
  MONEDAS(MONEDA0_, MONEDA2_, CAMBIO02_);
  aplicaSignos();
  // These warnings are on unless something other than "S" is stored, which matches GRABAR writing
  // an empty text for on and "N" for off.
  for (auto [clave, interruptor] : {std::pair{"ADVVTOSPAGADOS", &ADVVTOSPAGADOS_},
                                   std::pair{"ADVBANCOSENEXTRAS", &ADVBANCOSENEXTRAS_}}) {
    const std::string v = VALORCOMANDO(clave);
    *interruptor = v.empty() || v == "S";
  }
  CSDIARIAS_ = corto("CSDIARIAS", 3);
  CSSEMANALES_ = corto("CSSEMANALES", 3);
  CSMENSUALES_ = corto("CSMENSUALES", 3);
  CSANUALES_ = corto("CSANUALES", 3);
  RESRAPIDOS_ = corto("RESRAPIDOS", 5);
  PARAMCONTROL_ = VALORCOMANDO("PARAMCONTROL");
  BANDAS_ = VALORCOMANDO("BANDAS");

  // A second reading starts again from the factory values.
  DLVCONFDEFECTO& g = dlvConfDefecto().PORDEFECTO();
  // An empty text leaves the factory value, but a stored 0 counts here, unlike in LEERFONDO. The
  // step through long long lets a negative number wrap into 32 bits (-1 becomes 4294967295), where
  // a direct cast from double would be undefined.
  auto color = [this](const char* clave, std::uint32_t& campo) {
    const std::string v = VALORCOMANDO(clave);
    if (!v.empty()) campo = static_cast<std::uint32_t>(static_cast<long long>(Val(v)));
  };
  auto numero = [this](const char* clave, std::int32_t& campo) {
    const std::string v = VALORCOMANDO(clave);
    if (!v.empty()) campo = static_cast<std::int32_t>(Val(v));
  };
  // Three outcomes: empty keeps the factory value, "S" is true and any other text is false.
  auto bandera = [this](const char* clave, bool& campo) {
    const std::string v = VALORCOMANDO(clave);
    if (!v.empty()) campo = v == "S";
  };
  color("DLVCOLORTEXTO", g.COLORTEXTO);
  color("DLVCOLORFONDO", g.COLORFONDO);
  color("DLVCOLORNUMNEGAT", g.COLORNUMEROSNEGATIVOS);
  color("DLVCOLORTEXTOCA", g.COLORTEXTOCA);
  color("DLVCOLORFONDOCA", g.COLORFONDOCA);
  color("DLVCOLORTEXTOH", g.COLORTEXTOH);
  color("DLVCOLORFONDOH", g.COLORFONDOH);
  color("DLVCOLORRECUADROH", g.COLORRECUADROH);
  if (const std::string cara = VALORCOMANDO("DLVTIPOLETRA"); !cara.empty()) g.TIPOLETRA = cara;
  numero("DLVTAMLETRA", g.TAMLETRA);
  bandera("DLVNEGRITA", g.SINEGRITA);
  bandera("DLVCURSIVA", g.SICURSIVA);
  bandera("DLVBUSCAARRIBA", g.SIBUSCAARRIBA);
  bandera("DLVGRABARAUTOMATICO", g.SIGRABARAUTOMATICO);
  numero("DLVALTURALINEA", g.ALTURALINEA);
  bandera("DLVSIICOCONF", g.SIICOCONFIGURACION);

  TRADUCCION_ = VALORCOMANDO("TRADUCCION");
  setCentury(SIGLO_);
  LEEROTRASAPLICACIONES();
  LEERDECLTERCEROS();
  return *this;
}

RPARGEN& RPARGEN::GRABAR() {
  ESCRIBIRCOMANDO("PASS", PASS_);
  ESCRIBIRCOMANDOL("SIGLO", SIGLO_);
  ESCRIBIRCOMANDO("DESTINO_CS", DESTINOCS_);
  ESCRIBIRCOMANDO("FONDO_RED", textoEntero(FONDORED_));
  ESCRIBIRCOMANDO("FONDO_GREEN", textoEntero(FONDOGREEN_));
  ESCRIBIRCOMANDO("FONDO_BLUE", textoEntero(FONDOBLUE_));
  ESCRIBIRCOMANDO("IMP_EXPOR", RTrim(GIMPEXPOR));
  ESCRIBIRCOMANDO("FONDO_PUNTEADOS", textoEntero(FONDOPUNTEADOS_));
  ESCRIBIRCOMANDO("FONDO_DEXTRAS", textoEntero(FONDODEXTRAS_));
  ESCRIBIRCOMANDO("FONDO_DEMITIDAS", textoEntero(FONDODEMITIDAS_));
  ESCRIBIRCOMANDO("FONDO_DRECIBIDAS", textoEntero(FONDODRECIBIDAS_));
  ESCRIBIRCOMANDO("FONDO_DTESORERIA", textoEntero(FONDODTESORERIA_));
  ESCRIBIRCOMANDO("FONDO_DCOMPENSACION", textoEntero(FONDODCOMPENSACION_));
  std::string dias;
  // The zero padding keeps each number in its two positions: 5, 25, 25, 25 is written "05252525",
  // whereas a bare "5" would shift all that LEER cuts out after it.
  for (int d : DIASIVA_) dias += PadL(textoEntero(d), 2, U'0');
  ESCRIBIRCOMANDO("DIASIVA", dias);
  ESCRIBIRCOMANDOL("SIFACTURACION", SIFACTURACION_);
  ESCRIBIRCOMANDOL("SIANALITICA", SIANALITICA_);
  ESCRIBIRCOMANDOL("FACTNUEPAGOS", FACTNUEPAGOS_);
  ESCRIBIRCOMANDOL("PREGENTSUCESIVAS", PREGENTSUCESIVAS_);
  ESCRIBIRCOMANDOL("BUSQRAPCLPR", BUSQRAPCLPR_);
  ESCRIBIRCOMANDOL("SITESPLANTINI", SITESPLANTINI_);
  ESCRIBIRCOMANDOL("SIIAEMITIDAS", SIIAEMITIDAS_);
  ESCRIBIRCOMANDOL("SIIARECIBIDAS", SIIARECIBIDAS_);
  ESCRIBIRCOMANDOL("SIIAEXTRAS", SIIAEXTRAS_);
  ESCRIBIRCOMANDOL("SIIATESORERIA", SIIATESORERIA_);
  ESCRIBIRCOMANDOL("SIIAALBEMI", SIIAALBEMI_);
  ESCRIBIRCOMANDOL("SIIAALBREC", SIIAALBREC_);
  ESCRIBIRCOMANDOL("SIIAALBPRE", SIIAALBPRE_);
  ESCRIBIRCOMANDOL("SIIAALBPED", SIIAALBPED_);
  ESCRIBIRCOMANDOL("RECNUEFECHA", RECNUEFECHA_);
  ESCRIBIRCOMANDO("RECAJUSTE", RECAJUSTE_);
  ESCRIBIRCOMANDO("RECAJUSTEIRPF", RECAJUSTEIRPF_);
  ESCRIBIRCOMANDO("EMIAJUSTE", EMIAJUSTE_);
  ESCRIBIRCOMANDOL("ERVENCIMIENTOS", ERVENCIMIENTOS_);
  ESCRIBIRCOMANDO("MONEDA0", MONEDA0_);
  ESCRIBIRCOMANDO("MONEDA2", MONEDA2_);
  ESCRIBIRCOMANDO("SIGNODECIMAL", SIGNODECIMAL_);
  // Makes a decimal sign just edited take effect at once, without another LEER.
  aplicaSignos();
  // Written with a point whatever SIGNODECIMAL_ is, a form LEER reads without any conversion.
  ESCRIBIRCOMANDO("CAMBIO02", textoNumero(CAMBIO02_));
  ESCRIBIRCOMANDO("ADVVTOSPAGADOS", ADVVTOSPAGADOS_ ? "" : "N");
  ESCRIBIRCOMANDO("ADVBANCOSENEXTRAS", ADVBANCOSENEXTRAS_ ? "" : "N");
  ESCRIBIRCOMANDO("CSDIARIAS", textoEntero(CSDIARIAS_));
  ESCRIBIRCOMANDO("CSSEMANALES", textoEntero(CSSEMANALES_));
  ESCRIBIRCOMANDO("CSMENSUALES", textoEntero(CSMENSUALES_));
  ESCRIBIRCOMANDO("CSANUALES", textoEntero(CSANUALES_));
  ESCRIBIRCOMANDO("RESRAPIDOS", textoEntero(RESRAPIDOS_));
  ESCRIBIRCOMANDO("PARAMCONTROL", PARAMCONTROL_);
  ESCRIBIRCOMANDO("BANDAS", BANDAS_);
  const DLVCONFDEFECTO& g = dlvConfDefecto();
  ESCRIBIRCOMANDO("DLVCOLORTEXTO", textoEntero(g.COLORTEXTO));
  ESCRIBIRCOMANDO("DLVCOLORFONDO", textoEntero(g.COLORFONDO));
  ESCRIBIRCOMANDO("DLVCOLORNUMNEGAT", textoEntero(g.COLORNUMEROSNEGATIVOS));
  ESCRIBIRCOMANDO("DLVCOLORTEXTOCA", textoEntero(g.COLORTEXTOCA));
  ESCRIBIRCOMANDO("DLVCOLORFONDOCA", textoEntero(g.COLORFONDOCA));
  ESCRIBIRCOMANDO("DLVCOLORTEXTOH", textoEntero(g.COLORTEXTOH));
  ESCRIBIRCOMANDO("DLVCOLORFONDOH", textoEntero(g.COLORFONDOH));
  ESCRIBIRCOMANDO("DLVCOLORRECUADROH", textoEntero(g.COLORRECUADROH));
  ESCRIBIRCOMANDO("DLVTIPOLETRA", g.TIPOLETRA);
  ESCRIBIRCOMANDO("DLVTAMLETRA", textoEntero(g.TAMLETRA));
  ESCRIBIRCOMANDOL("DLVNEGRITA", g.SINEGRITA);
  ESCRIBIRCOMANDOL("DLVCURSIVA", g.SICURSIVA);
  ESCRIBIRCOMANDOL("DLVBUSCAARRIBA", g.SIBUSCAARRIBA);
  ESCRIBIRCOMANDOL("DLVGRABARAUTOMATICO", g.SIGRABARAUTOMATICO);
  ESCRIBIRCOMANDO("DLVALTURALINEA", textoEntero(g.ALTURALINEA));
  ESCRIBIRCOMANDOL("DLVSIICOCONF", g.SIICOCONFIGURACION);
  GRABAROTRASAPLICACIONES();
  GRABARDECLTERCEROS();
  // Stays after every ESCRIBIRCOMANDO, those of the two routines above included; a new parameter
  // belongs before this call.
  GRABARCOMANDOS();
  return *this;
}

// The list is first filled with kAplicaciones empty entries, and slot n goes to index n - 1. A
// text that does not split into exactly two parts, or has a blank name or command, leaves its slot
// empty, so the others keep their places.
void RPARGEN::LEEROTRASAPLICACIONES() {
  OTRASAPLICACIONES_.assign(kAplicaciones, AplicacionExterna{});
  for (int n = 1; n <= kAplicaciones; ++n) {
    const Array partes = ADIVPALABRAS(VALORCOMANDO("OTRAS_" + std::to_string(n)), kSeparadorParametros);
    if (partes.size() != 2) continue;
    const std::string nombre = RTrim(partes.at(1).asText()), comando = RTrim(partes.at(2).asText());
    if (!nombre.empty() && !comando.empty()) OTRASAPLICACIONES_[static_cast<std::size_t>(n - 1)] = {nombre, comando};
  }
}

void RPARGEN::GRABAROTRASAPLICACIONES() {
  for (int n = 1; n <= kAplicaciones; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    // A list shorter than kAplicaciones is completed with empty entries, so every key is written
    // and an application removed from the list does not keep its old text.
    const AplicacionExterna a = i < OTRASAPLICACIONES_.size() ? OTRASAPLICACIONES_[i] : AplicacionExterna{};
    // Neither name nor command may contain the separator: the split on reading would give more
    // than two parts and the slot would come back empty.
    ESCRIBIRCOMANDO("OTRAS_" + std::to_string(n), a.nombre.empty() ? "" : a.nombre + kSeparadorParametros + a.comando);
  }
}

namespace {
const char* const kDeclaracionDefecto[2] = {"No declarable", "Declaración normal"};
// The number becomes a letter: 1 gives 64 + 1 = 65, "A", so the key is "DECLTERC_A"; 2 gives
// "DECLTERC_B".
std::string claveDeclaracion(int n) { return "DECLTERC_" + std::string(1, static_cast<char>(64 + n)); }
}  // namespace

void RPARGEN::LEERDECLTERCEROS() {
  DECLTERCEROS_.assign(kDeclaraciones, std::string());
  for (int n = 1; n <= kDeclaraciones; ++n) {
    std::string v = VALORCOMANDO(claveDeclaracion(n));
    // Only the first two declarations have a default text; from the third on an empty one stays
    // empty.
    if (v.empty() && n <= 2) v = kDeclaracionDefecto[n - 1];
    DECLTERCEROS_[static_cast<std::size_t>(n - 1)] = v;
  }
}

void RPARGEN::GRABARDECLTERCEROS() {
  for (int n = 1; n <= kDeclaraciones; ++n) {
    const std::size_t i = static_cast<std::size_t>(n - 1);
    std::string v = i < DECLTERCEROS_.size() ? DECLTERCEROS_[i] : std::string();
    // The same defaults as on reading, so clearing one of the first two texts stores its default
    // again. Only the copy v is filled in; DECLTERCEROS_ keeps the empty text until the next
    // reading.
    if (v.empty() && n <= 2) v = kDeclaracionDefecto[n - 1];
    ESCRIBIRCOMANDO(claveDeclaracion(n), v);
  }
}

// Shows a warning the user can switch off, and answers whether the operation is to be cancelled.
// With the switch off it answers false without a box, so the operation goes on. interruptor must
// be a member that GRABAR writes, or the choice would last only as long as this object.
bool RPARGEN::advierte(ui::Window* owner, const std::string& texto, bool& interruptor) {
  if (!interruptor) return false;
  const Array respuesta = ADVIERTE(owner, texto);
  if (respuesta.at(2).asLogic()) {
    interruptor = false;
    // Saves the parameters as a whole, so other members changed but not yet saved are written
    // along with the switch.
    GRABAR();
  }
  // The two answers are independent: the user may cancel this time and also ask not to be warned
  // again.
  return respuesta.at(1).asLogic();
}

// True means the edit of the due date is to be dropped; false lets it go on, also when the warning
// is switched off.
bool RPARGEN::ADVIERTEVTOSPAGADOS(ui::Window* owner) {
  return advierte(owner,
                  "Este vencimiento ya ha sido pagado completamente.\r\n"
                  "Si lo que precisa es cambiar la fecha o la entidad o el importe por el que se ha pagado deberá "
                  "hacerlo desde Tesorería.\r\n"
                  "¿ Cancelamos la edición de este vencimiento ?",
                  ADVVTOSPAGADOS_);
}

// The same contract for an entry on a treasury account, with its own switch, so turning off one
// warning leaves the other on.
bool RPARGEN::ADVIERTEBANCOSENEXTRAS(ui::Window* owner, const std::string& cuenta) {
  return advierte(owner,
                  "La cuenta " + cuenta + " corresponde a una cuenta de tesorería, y sus" +
                      " movimientos deben anotarse a través de Tesorería." + "\r\n" +
                      "¿ Cancelamos la grabación de este movimiento ?",
                  ADVBANCOSENEXTRAS_);
}
