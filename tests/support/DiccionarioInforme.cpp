/*
 * Writes a report dictionary as a DBF table, one record per column description. The general writer
 * creates the table, appends the records and closes it, and the ready-made company dictionary is
 * just a fixed list passed through it.
 */
#include "support/DiccionarioInforme.h"

#include "platform/dbf/DbfTable.h"

namespace testsupport {

void escribeDiccionario(const std::string& fichero, const std::vector<ColumnaDiccionario>& columnas) {
  DbfTable::create(fichero, {{"ID", 'N', 4, 0},
                             {"TRABAJO", 'C', 20, 0},
                             {"ORIGEN", 'C', 1, 0},
                             {"DESCRIP", 'C', 30, 0},
                             {"CABECERA", 'C', 30, 0},
                             {"CLAVE", 'C', 10, 0},
                             {"TIPO", 'C', 1, 0},
                             {"DECIMALES", 'C', 1, 0},
                             {"MILES", 'C', 1, 0},
                             {"SUMA", 'C', 1, 0},
                             {"ANCHO", 'N', 3, 0},
                             {"PORDEFECTO", 'C', 1, 0},
                             {"ALINEA", 'C', 1, 0},
                             {"TEXTO", 'C', 10, 0}});
  DbfTable t(fichero);
  for (const ColumnaDiccionario& c : columnas) {
    t.APPEND();
    // Fields are filled by position, counted from 1 in the order of the list given to create. A
    // field added or moved there has to be renumbered here as well.
    t.FIELDPUT(1, Value(c.id));
    t.FIELDPUT(2, Value(c.trabajo));
    t.FIELDPUT(3, Value(c.origen));
    t.FIELDPUT(4, Value(c.descripcion));
    t.FIELDPUT(5, Value(c.cabecera));
    t.FIELDPUT(6, Value(c.clave));
    t.FIELDPUT(7, Value(c.tipo));
    t.FIELDPUT(8, Value(c.decimales));
    t.FIELDPUT(9, Value(c.miles));
    t.FIELDPUT(10, Value(c.suma));
    t.FIELDPUT(11, Value(c.ancho));
    t.FIELDPUT(12, Value(c.porDefecto));
    t.FIELDPUT(13, Value(c.alineacion));
    t.FIELDPUT(14, Value(c.texto));
  }
  t.CLOSE();
}

// The values are given by position, so they depend on the member order of ColumnaDiccionario. The
// last member, texto, is left out and keeps its default "X", which makes each record count as a
// column.
void escribeDiccionarioEmpresas(const std::string& fichero) {
  escribeDiccionario(
      fichero, {{1, "EMPRESAS", "C", "Número de empresa", "Número", "NUMERO", "N", "0", "N", "N", 7, "S", "D"},
                {2, "EMPRESAS", "C", "Nombre de la empresa", "Empresa", "NOMBRE", "C", "0", "N", "N", 40, "S", "I"},
                {3, "EMPRESAS", "C", "Moneda", "Moneda", "MONEDA", "C", "0", "N", "N", 6, "S", "I"}});
}

}  // namespace testsupport
