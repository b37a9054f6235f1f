/*
 * Flattens HTML into a list of strings in a single forward scan, without building a tree. The
 * file's bytes are converted to UTF-8 and split at tags, and text gathers in one buffer while a
 * paragraph, bold or heading element is open. Entities are decoded only when that element closes,
 * so an escaped bracket in the text is never taken for a tag.
 */
#include "support/LectorHtm.h"

#include <cctype>
#include <fstream>
#include <iterator>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace testsupport {

namespace {

std::string entidades(std::string s) {
  s = StrTran(s, "&lt;", "<");
  s = StrTran(s, "&gt;", ">");
  s = StrTran(s, "&quot;", "\"");
  // Ampersands go last: "&amp;lt;" must end as the text "&lt;", not be decoded twice into "<".
  return StrTran(s, "&amp;", "&");
}

std::string limpio(const std::string& s) {
  // Line ends inside an element come from the writer's layout; blanks within
  // the text (padded field values) stay as written.
  std::string r;
  for (char c : s)
    if (c != '\r' && c != '\n') r += c;
  return AllTrim(entidades(r));
}

}  // namespace

std::vector<std::string> leeTextoHtm(const std::string& bytes) {
  const std::string html = ansiToUtf8(bytes);
  std::vector<std::string> items;
  std::string captura;
  std::string abierta;  // the element whose text is being captured
  std::size_t i = 0;
  while (i < html.size()) {
    if (html[i] != '<') {
      const std::size_t fin = html.find('<', i);
      const std::size_t hasta = fin == std::string::npos ? html.size() : fin;
      if (!abierta.empty()) captura += html.substr(i, hasta - i);
      i = hasta;
      continue;
    }
    const std::size_t fin = html.find('>', i);
    if (fin == std::string::npos) break;
    std::string tag = html.substr(i + 1, fin - i - 1);
    i = fin + 1;
    const bool cierre = !tag.empty() && tag[0] == '/';
    if (cierre) tag.erase(0, 1);
    std::string nombre;
    for (char c : tag) {
      if (std::isspace(static_cast<unsigned char>(c))) break;
      nombre += static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
    }
    if (nombre == "br") {
      items.push_back("br");
    } else if (nombre == "hr") {
      items.push_back("hr");
    } else if (nombre == "blockquote") {
      items.push_back(cierre ? "/bq" : "bq");
    } else if (nombre == "p" || nombre == "b" || (nombre.size() == 2 && nombre[0] == 'h' && std::isdigit(
                                                                                      static_cast<unsigned char>(nombre[1])))) {
      // Only the outermost element captures: "<p>a <b>x</b></p>" gives the single item "p a x".
      // One never closed gives no item.
      if (!cierre && abierta.empty()) {
        abierta = nombre;
        captura.clear();
      } else if (cierre && nombre == abierta) {
        items.push_back((nombre == "b" ? std::string("banda") : nombre) + " " + limpio(captura));
        abierta.clear();
      }
    }
  }
  return items;
}

std::vector<std::string> leeHtm(const std::string& ruta) {
  // A file that cannot be opened reads as no bytes, with no error raised.
  std::ifstream f(ruta, std::ios::binary);
  return leeTextoHtm(std::string(std::istreambuf_iterator<char>(f), {}));
}

}  // namespace testsupport
