#pragma once
// Number and concept templates: literal text with placeholders "{TOKEN}"
// or "{TOKEN,flags}" filled by TRANSFORMA from a token list and its values.
// The two token lists live in GSPLANTILLAFACT and GSPLANTILLACON
// (core/Globals.h), set once by INIGSPLANTILLAS. The number texts of
// invoices take their series template from GPARAMETROS.
//
// Flags, read left to right: P groups in threes from the right with ".";
// with a width, I left-aligns (cuts), D right-aligns, 0 fills with zeros on
// the left, M cuts and drops trailing blanks; a digit 1-9 starts the width
// and ends the flags. D and 0 never cut a value longer than the width.

#include <string>
#include <vector>

#include "platform/runtime/Date.h"

class DataServer;

// Sets GSPLANTILLAFACT and GSPLANTILLACON.
void INIGSPLANTILLAS();

// The template with every placeholder whose token is in `tokens` filled by
// the value in the same place; an unknown token and an unmatched "{" are
// copied unchanged; "{{}" is one "{".
std::string TRANSFORMA(const std::string& plantilla, const std::vector<std::string>& tokens,
                       const std::vector<std::string>& valores);

// The number text of an invoice of kind 4 (issued) or 14 (received) in the
// series `codigo`, from its number, date and registration date.
std::string PLANTILLAFACT(int tipo, const std::string& codigo, double numero, Date fecha, Date registro);
// The number text of the current record of an issued (received) invoice
// table: its CNUMALT, trimmed, in the free series "9"; otherwise its
// series template filled from CNUMERO, FECHA and FREGISTRO (REGFECHA).
std::string PLANTEMI(DataServer& emitida);
std::string PLANTREC(DataServer& recibida);
// A number template filled with plain numbers (no grouping, months
// without leading zero).
std::string PLANTILLA(double numero, const std::string& plantilla, int anio, int anioRegistro, int mes,
                      int mesRegistro);
// The concept of an invoice's journal entry.
std::string PLANTILLACON(const std::string& plantilla, double numero, int anio, const std::string& nombre,
                         const std::string& comercial, const std::string& textoNumero,
                         const std::string& facturaProveedor = {});
