#pragma once
// The journal check: reads Diario and Diatxt and reports, without changing
// anything, what breaks the stored form of an entry. Each entry key (order
// "NUMERO") has exactly one header (blank account, amount 0) and every
// other record is a line with an amount that is not 0 and an account no
// other line of the entry has; the entry has a date, shared by its header
// and lines with its kind and origin code; MULTI is " " or "1" to "9"; the
// lines balance within 0.001 (a miscellaneous entry may not: that is still
// reported); every text belongs to an entry. On request, every record
// carries its own header's ASIENTO and the headers of each period (dated
// entries only), in order "FECHA", are numbered consecutively.
// Works on any open pair of tables with those fields and orders (the
// registry's or ones opened by path); their positions and orders move.

#include <string>
#include <vector>

class DBSERVER;

struct OPCIONESCOMPRUEBADIARIO {
  bool numeracion = false;  // also the ASIENTO numbers
};

// One finding per line of text, in Spanish, naming the entry; none when
// the journal is whole.
std::vector<std::string> COMPRUEBADIARIO(DBSERVER& diario, DBSERVER& diatxt,
                                         const OPCIONESCOMPRUEBADIARIO& opciones = {});
// The same on the company folder's "Diario" and "Diatxt", opened shared
// for reading. Error when they cannot be opened.
std::vector<std::string> COMPRUEBADIARIO(const std::string& carpeta, const OPCIONESCOMPRUEBADIARIO& opciones = {});
