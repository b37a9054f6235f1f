/*
 * Lays out DBF headers and records in memory and writes them in one go. escribeDbfOrigen does the
 * byte work; the writers for subaccounts, journal and third parties only turn their rows into text
 * cells and pass a field list, and the cells must follow the order of that list.
 * escribePaqueteEjemplo draws a journal with deliberate irregularities and stores it through those
 * writers, while contenidoCarpeta reads a folder back for comparison.
 */
#include "support/PaqueteOrigen.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <random>
#include <stdexcept>

#include "platform/runtime/Codec.h"
#include "platform/runtime/Text.h"

namespace testsupport {

namespace {

// A mark not listed here falls back to 850 for the encoding, yet still goes into the header as
// given.
CodePage paginaDe(unsigned char marca) {
  if (marca == 0x01) return CodePage::Dos437;
  if (marca == 0x03 || marca == 0x57) return CodePage::Windows1252;
  return CodePage::Dos850;
}

// Low byte first, as DBF headers store numbers: 321 (0x0141) becomes 0x41, 0x01. The string must
// already reach past the last byte written.
void pon16(std::string& s, std::size_t at, unsigned v) {
  s[at] = static_cast<char>(v & 0xFF);
  s[at + 1] = static_cast<char>((v >> 8) & 0xFF);
}
void pon32(std::string& s, std::size_t at, unsigned v) {
  for (int i = 0; i < 4; ++i) s[at + static_cast<std::size_t>(i)] = static_cast<char>((v >> (8 * i)) & 0xFF);
}

std::string numeroTexto(double v, int dec) {
  char b[64];
  std::snprintf(b, sizeof b, "%.*f", dec, v);
  return b;
}

// An empty date becomes eight blanks, which is how a DBF date field holds no date.
std::string fechaTexto(Date d) {
  if (d.isEmpty()) return std::string(8, ' ');
  char b[16];
  std::snprintf(b, sizeof b, "%04d%02d%02d", d.year(), d.month(), d.day());
  return b;
}

}  // namespace

void escribeDbfOrigen(const std::string& ruta, const std::vector<FieldDef>& campos,
                      const std::vector<RegistroOrigen>& registros, const FormatoOrigen& formato) {
  const CodePage cp = paginaDe(formato.marca);
  // These versions keep 263 more bytes after the field list. They stay zero but count in the
  // header length, which tells a reader where the records start.
  const bool visual = formato.version == 0x30 || formato.version == 0x31;
  // Starts at 1 for the deletion flag before the fields. Subaccounts with a 6-wide CTA take 1 + 6
  // + 30 + 14 = 51 bytes a record, after a header of 32 + 3 * 32 + 1 = 129.
  unsigned longitud = 1;
  for (const FieldDef& c : campos) longitud += static_cast<unsigned>(c.length);
  const unsigned cabecera = 32 + 32 * static_cast<unsigned>(campos.size()) + 1 + (visual ? 263 : 0);
  std::string h(cabecera, '\0');
  h[0] = static_cast<char>(formato.version);
  // A constant update date instead of the clock's, so that repeated runs write equal bytes.
  h[1] = 126;
  h[2] = 12;
  h[3] = 15;
  // Deleted records count too, since they take up space in the file like the others.
  pon32(h, 4, static_cast<unsigned>(registros.size()));
  pon16(h, 8, cabecera);
  pon16(h, 10, longitud);
  h[29] = static_cast<char>(formato.marca);
  unsigned desp = 1;
  for (std::size_t i = 0; i < campos.size(); ++i) {
    const std::size_t at = 32 + 32 * i;
    const FieldDef& c = campos[i];
    // Stops at 10 characters so that the eleventh byte stays zero and ends the name.
    for (std::size_t k = 0; k < c.name.size() && k < 10; ++k) h[at + k] = c.name[k];
    h[at + 11] = c.type;
    pon32(h, at + 12, desp);
    // Length and decimals have one byte each, so a field can be at most 255 wide.
    h[at + 16] = static_cast<char>(c.length);
    h[at + 17] = static_cast<char>(c.decimals);
    desp += static_cast<unsigned>(c.length);
  }
  h[32 + 32 * campos.size()] = 0x0D;
  std::string datos;
  for (const RegistroOrigen& r : registros) {
    std::string reg(longitud, ' ');
    reg[0] = r.borrado ? '*' : ' ';
    std::size_t at = 1;
    for (std::size_t i = 0; i < campos.size(); ++i) {
      const FieldDef& c = campos[i];
      // A record may give fewer values than there are fields; the rest stay blank. The subaccounts
      // rely on this for SALDO.
      std::string v = i < r.valores.size() ? r.valores[i] : std::string();
      // Encoded before it is measured, so that widths count bytes of the code page: ñ takes two
      // bytes in UTF-8 but one column here.
      if (c.type == 'C') v = encodeText(v, cp);
      std::string celda(static_cast<std::size_t>(c.length), ' ');
      if (c.type == 'N') {  // right-aligned
        // A number that does not fit becomes asterisks, because cutting digits would leave a
        // different, believable amount. Text is simply cut.
        if (v.size() > celda.size()) v = std::string(celda.size(), '*');
        celda.replace(celda.size() - v.size(), v.size(), v);
      } else {
        celda.replace(0, std::min(v.size(), celda.size()), v.substr(0, celda.size()));
      }
      reg.replace(at, celda.size(), celda);
      at += celda.size();
    }
    datos += reg;
  }
  std::ofstream f(ruta, std::ios::binary | std::ios::trunc);
  if (!f) throw std::runtime_error("no se puede escribir " + ruta);
  f << h << datos << '\x1A';
}

void escribeSubcuentas(const std::string& ruta, int anchoCta, const std::vector<SubcuentaOrigen>& v,
                       const FormatoOrigen& formato) {
  std::vector<RegistroOrigen> r;
  for (const auto& s : v) r.push_back({{s.cta, s.nom}, s.borrado});
  escribeDbfOrigen(ruta, {{"CTA", 'C', anchoCta, 0}, {"NOM", 'C', 30, 0}, {"SALDO", 'N', 14, 2}}, r, formato);
}

void escribeDiarioOrigen(const std::string& ruta, int anchoCta, const std::vector<ApunteOrigen>& v,
                         const FormatoOrigen& formato) {
  // The cells below must keep the order of the field list passed further down; a swap would still
  // write a well-formed file with values in the wrong columns.
  std::vector<RegistroOrigen> r;
  for (const auto& a : v)
    r.push_back({{a.asi, fechaTexto(a.fec), a.ref, a.cta, numeroTexto(a.imp, 2), a.tip}, a.borrado});
  escribeDbfOrigen(ruta,
                   {{"ASI", 'C', 6, 0},
                    {"FEC", 'D', 8, 0},
                    {"REF", 'C', 25, 0},
                    {"CTA", 'C', anchoCta, 0},
                    {"IMP", 'N', 16, 2},
                    {"TIP", 'C', 1, 0}},
                   r, formato);
}

void escribeClientesProveedores(const std::string& ruta, int anchoCta, const std::vector<CliProvOrigen>& v,
                                const FormatoOrigen& formato) {
  // NOM is 40 wide here and 30 in the subaccounts, so a long name can be cut in one file and whole
  // in the other.
  std::vector<RegistroOrigen> r;
  for (const auto& c : v) r.push_back({{c.cta, c.nom, c.cif, c.dom, c.pob, c.pro, c.cod}, c.borrado});
  escribeDbfOrigen(ruta,
                   {{"CTA", 'C', anchoCta, 0},
                    {"NOM", 'C', 40, 0},
                    {"CIF", 'C', 15, 0},
                    {"DOM", 'C', 40, 0},
                    {"POB", 'C', 30, 0},
                    {"PRO", 'C', 20, 0},
                    {"COD", 'C', 5, 0}},
                   r, formato);
}

std::vector<std::pair<std::string, std::string>> contenidoCarpeta(const std::string& carpeta) {
  std::vector<std::pair<std::string, std::string>> v;
  for (const auto& e : std::filesystem::directory_iterator(carpeta)) {
    std::ifstream f(e.path(), std::ios::binary);
    v.emplace_back(e.path().filename().string(), std::string(std::istreambuf_iterator<char>(f), {}));
  }
  // The directory iterator gives no fixed order; sorting lets two readings of a folder be compared
  // directly.
  std::sort(v.begin(), v.end());
  return v;
}

// A source package of 6-digit accounts: subaccounts, customers and
// suppliers, and `n` entries with short codes, unbalanced entries, numbers
// right-aligned or zero-filled, deleted lines and a code missing from the
// subaccounts.
std::vector<ApunteOrigen> escribePaqueteEjemplo(const std::string& carpeta, const std::string& empresa, int n,
                                                std::uint32_t semilla) {
  escribeSubcuentas(carpeta + "pscue" + empresa + ".dbf", 6,
                    {{"430001", "Peña Ibáñez, S.L."},
                     {"430002", "Çaçador Müller"},
                     {"400001", "Proveedor nº 1"},
                     {"700000", "Ventas"},
                     {"572000", "Caja"},
                     {"572", "Caja corta"},
                     {"600000", "Compras", true}});
  escribeClientesProveedores(carpeta + "pscu2" + empresa + ".dbf", 6,
                             {{"430001", "Peña Ibáñez, S.L.", "B123", "C/ Ñu 1", "León", "León", "24001"},
                              {"430002", "Çaçador Müller", "X9"},
                              {"400001", "Proveedor nº 1", "A1"},
                              {"430009", "Borrado", "", "", "", "", "", true}});
  std::mt19937 rng(semilla);
  // 629000 is the one code here that the chart above lacks. The 7 in the draw below must match the
  // length of this list.
  const char* cuentas[] = {"430001", "430002", "400001", "700000", "572000", "572", "629000"};
  std::vector<ApunteOrigen> v;
  for (int e = 1; e <= n; ++e) {
    // Odd entries keep the bare number and even ones are zero-filled: "7", then "000008".
    const std::string asi = e % 2 ? std::to_string(e) : PadL(std::to_string(e), 6, U'0');
    // Days stop at 28, so each month accepts them. Dates do not rise with the number: entry 11
    // falls in December, entry 12 in January.
    const Date fec = Date::fromYmd(2024, 1 + e % 12, 1 + e % 28);
    const int k = 2 + static_cast<int>(rng() % 4);
    double saldo = 0;
    for (int i = 0; i < k; ++i) {
      ApunteOrigen a{asi, fec, "Asiento " + std::to_string(e) + " ñ", cuentas[rng() % 7], 0, "D"};
      a.imp = static_cast<double>(1 + rng() % 100000) / 100;
      // The last line closes the entry with the running balance on the opposite side: D 10.00 and
      // H 4.00 leave 6.00, closed by H 6.00. In every fifth entry that line is 3.50 too high, here
      // 9.50.
      if (i == k - 1) {
        a.imp = std::fabs(saldo);
        if (e % 5 == 0) a.imp += 3.5;  // unbalanced: corrected on import
        a.tip = saldo > 0 ? "H" : "D";
        if (e % 7 == 0) a.tip = saldo > 0 ? "h" : "d";
      } else {
        a.tip = rng() % 2 ? "D" : "H";
      }
      saldo += a.tip == "D" || a.tip == "d" ? a.imp : -a.imp;
      v.push_back(a);
      // Every ninth entry repeats its first line as a deleted one of 999. It stays out of saldo
      // but is in the returned vector, so callers must check borrado before adding up.
      if (e % 9 == 0 && i == 0) {
        ApunteOrigen borrado = a;
        borrado.borrado = true;
        borrado.imp = 999;
        v.push_back(borrado);
      }
    }
  }
  escribeDiarioOrigen(carpeta + "pscon" + empresa + ".dbf", 6, v);
  return v;
}

}  // namespace testsupport
