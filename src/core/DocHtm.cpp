/*
 * Builds an HTML page by appending lines to a file, each writing call adding its piece straight
 * away. Markup and text alike pass through FW, which converts them to the ANSI code page, writes
 * them at offset_ and moves it on. open_ governs the writing: a successful creation sets it, a
 * failed write or CIERRA clears it, and from then on calls add nothing. The constructor writes the
 * head, CIERRA the footer, and the destructor calls CIERRA if the document is still open.
 */
#include "core/DocHtm.h"

#include "core/Escritorio.h"
#include "platform/os/Path.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Text.h"

namespace {
constexpr const char* kFin = "\r\n";
}  // namespace

DOCHTM::DOCHTM(std::string fileName, std::string_view title) : fileName_(std::move(fileName)) {
  const std::string path = os::resolve(os::native(fileName_));
  os::OpenOptions o;
  o.write = true;
  o.create = true;
  o.truncate = true;
  // A failed creation does not throw to the caller: the Error is kept in fallo_ and open_ stays
  // false, so CABECERA below runs without writing.
  try {
    file_ = os::File(path, o, "DOCHTM");
    open_ = true;
  } catch (const Error& e) {
    fallo_ = e;
  }
  CABECERA(title);
  depth_ = 0;
}

DOCHTM::~DOCHTM() {
  if (open_) CIERRA();
}

void DOCHTM::FW(std::string_view text) {
  if (!open_) return;
  // offset_ counts converted bytes, not those of text: "é" is two bytes in UTF-8 but one in the
  // file.
  const std::string bytes = utf8ToAnsi(text);
  try {
    file_.writeAt(bytes.data(), bytes.size(), offset_);
    offset_ += bytes.size();
  } catch (const Error& e) {
    open_ = false;  // a failed write ends the document: no footer either
    writeFailed_ = true;
    fallo_ = e;
    file_.close();
  }
}

void DOCHTM::FWLN(std::string_view text) { FW(std::string(text) + kFin); }

// Closes the indented blocks still open before the footer. IDENTAR lowers depth_ even when its
// write fails, so that loop still ends; a second call returns at once.
void DOCHTM::CIERRA() {
  if (!open_) return;
  while (depth_ > 0) IDENTAR(false);
  FWLN("<hr>");
  FWLN(std::string("<p align=\"right\"><font size=\"1\">Actualizado el ") + DToC(Date::today()) +
       "</p>" + kFin + "</font></body>" + kFin + "</html>" + kFin);
  open_ = false;
  file_.close();
}

void DOCHTM::MUESTRA() {
  // The footer must be in the file before the browser reads it.
  if (open_) CIERRA();
  EJECUTA(fileName_);
}

void DOCHTM::CABECERA(std::string_view title) {
  const std::string t = CAMBIOTEXTO(title);
  FWLN("<html>");
  FWLN("<head>");
  FWLN("<meta http-equiv=\"Content-Type\" content=\"TEXT/html; charset=iso-8859-1\">");
  FWLN("<meta name=\"GENERATOR\" content=\"Gestión VRK\">");
  FWLN("<title>" + t + "</title>");
  FWLN("<LINK REL=\"stylesheet\" HREF=\"estilo.css\" TYPE=\"TEXT/css\">");
  FWLN("</head>");
  FWLN("<body background=\"cuaderno.gif\">");
  FWLN("<font face=\"Arial\">");
  FWLN("<hr size=\"4\" noshade>");
  FWLN("<p ALIGN=\"center\"><font color=\"#800040\" size=\"6\" ><strong>");
  FWLN(RTrim(t) + "</strong></font></p>");
  FWLN("<hr size=\"4\" noshade>");
  FWLN("<br><br>");
}

// depth_ counts the blocks still open, which tells CIERRA how many to close. Lists and tables are
// not counted: whoever opens them closes them.
void DOCHTM::IDENTAR(bool lOpen) {
  FWLN(lOpen ? "<blockquote>" : "</blockquote>");
  depth_ += lOpen ? 1 : -1;
}

void DOCHTM::LISTA(bool lOpen) { FWLN(lOpen ? "<ul>" : "</ul>"); }

void DOCHTM::LISTAELEM(std::string_view text) { FWLN("<li>" + CAMBIOTEXTO(text) + "</li>"); }

std::string DOCHTM::CAMBIOTEXTO(std::string_view text) const {
  std::string s = StrTran(text, "&", "&amp;");  // first, so the entities below stay whole
  s = StrTran(s, "<", "&lt;");
  s = StrTran(s, ">", "&gt;");
  return StrTran(s, "\"", "&quot;");
}

void DOCHTM::PARRAFO(std::string_view text) { FWLN("<p>" + CAMBIOTEXTO(text) + "</p>"); }

void DOCHTM::ROTULO(std::string_view text) {
  FWLN("<table border=\"0\" width=\"100%\">");
  FWLN("    <tr>");
  FWLN("        <td width=\"100%\" bgcolor=\"#4A4A95\">");
  FWLN("        <font color=\"#FFFFFF\" size=\"4\" face=\"Verdana\"><b>");
  FWLN("        " + CAMBIOTEXTO(text));
  FWLN("        </b></font></td>");
  FWLN("    </tr>");
  FWLN("</table>");
}

void DOCHTM::CRLF(int count) {
  for (int i = 0; i < count; ++i) FWLN("<br>");
}

void DOCHTM::ENCABEZADO(int level, std::string_view text) {
  const std::string n = std::to_string(level);
  FWLN("<h" + n + ">" + CAMBIOTEXTO(text) + "</h" + n + ">");
}

void DOCHTM::TABLA(bool lOpen, std::string_view attributes) {
  std::string s = lOpen ? "<table" : "</table";
  if (!AllTrim(attributes).empty()) s.append(1, ' ').append(attributes);
  FWLN(s + ">");
}

void DOCHTM::FILA(bool lOpen) { FWLN(lOpen ? "<tr>" : "</tr>"); }

void DOCHTM::CELDA(std::string_view text, std::string_view attributes) {
  // Only text is escaped; attributes is markup and goes in as given.
  std::string s = "<td";
  if (!AllTrim(attributes).empty()) s.append(1, ' ').append(attributes);
  FWLN(s + ">" + CAMBIOTEXTO(text) + "</td>");
}

void DOCHTM::DIRECTO(std::string_view text) { FWLN(text); }
