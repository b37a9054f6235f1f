#pragma once
// A report dictionary made by code: one record per column of a job, the
// fields in the order the report engine reads them (identifier, TRABAJO,
// source, description, heading, key, type, decimals, thousands, sum, width,
// PORDEFECTO, alignment), then TEXTO. Written with the table layer.

#include <string>
#include <vector>

namespace testsupport {

struct ColumnaDiccionario {
  int id = 0;
  std::string trabajo{};
  std::string origen = "V";
  std::string descripcion{};
  std::string cabecera{};
  std::string clave{};
  std::string tipo = "C";
  std::string decimales = "0";  // "A": the engine's decimals
  std::string miles = "N";
  std::string suma = "N";
  int ancho = 10;
  std::string porDefecto = "S";
  std::string alineacion = "I";
  std::string texto = "X";  // empty: not a column
};

// Writes the dictionary at `fichero` (replacing it).
void escribeDiccionario(const std::string& fichero, const std::vector<ColumnaDiccionario>& columnas);

// The company manager's job "EMPRESAS" (number, name, currency), as
// tools/producto writes it in "bin/Listados.dbf".
void escribeDiccionarioEmpresas(const std::string& fichero);

}  // namespace testsupport
