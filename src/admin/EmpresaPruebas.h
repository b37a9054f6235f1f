#pragma once
// The test company: company 950, "Empresa de pruebas", a copy of the list's
// current company whose personal and identifying texts are overwritten
// (customers, suppliers, banks, addresses, tax numbers, bank details, notes,
// free texts, journal-text notes, additional-information values, the
// company's identification), while amounts, dates, numbers, accounts and
// the structure of every record stay as copied.
// The copy is the new company's (EmpresaNuevaCopia.h: under shared locks,
// no backups, no journals), made and anonymised in a scratch folder
// (CarpetaEnObra.h), so that no reader of company folders ever meets it
// with real data. Only once it is whole does the earlier test company step
// aside (renamed, then to the trash as one folder) and the new one take its
// folder's name; the list then drops the earlier record and adds the new
// one in one unit. A failure, reported with its step, puts the folders
// back and leaves the list as it was; a process killed on the way leaves
// the earlier test company listed, or the new one. The source folder is
// read, never written. The host's company state comes
// back afterwards (TrabajoEnEmpresa). Single GUI thread.

#include <memory>
#include <string>

class JSERVER;
namespace ui {
class Window;
}

// The number and list name of the test company.
constexpr unsigned kEmpresaPruebas = 950;
inline const char* const kNombreEmpresaPruebas = "Empresa de pruebas";

// The registry's table of that slot in record-number order, on its first
// record.
std::shared_ptr<JSERVER> PRIVSERVER(int slot);
// The field of the current record becomes as many "X" as its value has
// characters without trailing blanks (line breaks of a memo count).
void PRIVATIZA(JSERVER& tabla, const std::string& campo);
// The field becomes the label " " + texto filled on the left with "X" up
// to the value's length, or the label's first characters when the value
// is shorter; an empty value stays empty.
void PRIVATIZAN(JSERVER& tabla, const std::string& campo, const std::string& texto);

// The value PRIVATIZAN writes for an old value of `longitud` characters.
std::string etiquetaPrivada(const std::string& texto, long longitud);

// Makes the test company from the list's current company. Nothing happens
// without a current record or when it is the test company itself. A
// failure is shown (the step and the file) and leaves nothing listed.
// True when the test company was made and listed (last in the list).
bool CREAEMPRESAPRUEBAS(ui::Window* owner, JSERVER& lista);
