/*
 * Writes a small fixed chart of accounts as a table with memos. The target's files are taken
 * first, an empty table is built in a work folder and filled from kPlan, and only then does it
 * replace the target. A failure while filling leaves by exception before that last step, so the
 * chart already there is not replaced.
 */
#include "admin/PgcPlanBasico.h"

#include "platform/dbf/DbServer.h"
#include "platform/dbf/TableFiles.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace {

struct EntradaPgc {
  const char* cuenta;
  const char* nombre;
  const char* texto;
};

// The order matters: CONSULTAPGC takes the first entry that begins with the typed code, so each
// group stands before its subgroups. With "40" ahead of "4", typing "4" would show Proveedores.
// Codes must fit in 12 characters and names in 80, the widths given in campos.
constexpr EntradaPgc kPlan[] = {
    {"1", "Financiación básica", "Recursos propios y ajenos a largo plazo con que se financia la empresa."},
    {"10", "Capital", "Aportaciones de los socios o del empresario."},
    {"2", "Activo no corriente", "Bienes y derechos que permanecen en la empresa más de un año."},
    {"21", "Inmovilizaciones materiales", "Elementos tangibles de uso duradero: terrenos, edificios, máquinas."},
    {"3", "Existencias", "Mercaderías, materias primas y productos en almacén."},
    {"4", "Acreedores y deudores por operaciones comerciales",
     "Cuentas personales de proveedores, clientes, personal y administraciones públicas."},
    {"40", "Proveedores", "Deudas con los suministradores de mercaderías y servicios."},
    {"43", "Clientes", "Créditos con los compradores de bienes y servicios."},
    {"430", "Clientes", "Importes que deben los clientes por las ventas."},
    {"47", "Administraciones públicas", "Saldos con la Hacienda Pública y la Seguridad Social, IVA incluido."},
    {"5", "Cuentas financieras", "Deudas y créditos a corto plazo que no son comerciales, y tesorería."},
    {"57", "Tesorería", "Caja y cuentas en bancos."},
    {"6", "Compras y gastos", "Consumos y gastos del ejercicio."},
    {"60", "Compras", "Adquisición de mercaderías y demás bienes para revender o transformar."},
    {"7", "Ventas e ingresos", "Ventas de bienes, prestación de servicios y otros ingresos del ejercicio."},
    {"70", "Ventas", "Ventas de mercaderías, productos y servicios."},
    {"8", "Gastos imputados al patrimonio neto", "Gastos que se llevan al patrimonio neto y no al resultado."},
    {"9", "Ingresos imputados al patrimonio neto", "Ingresos que se llevan al patrimonio neto y no al resultado."},
};

}  // namespace

void escribePlanPgcBasico(const std::string& fichero) {
  // The same rule as CONSULTAPGC::abre: a name without extension, such as "bin/pgc", means the
  // ".dbf" file.
  const std::string destino = os::extension(fichero).empty() ? fichero + ".dbf" : fichero;
  // Held from here to the end: a plan another program has open stays as it is.
  dbf::TableFiles tomado(DbfTable::pathOf(destino), dbf::TableFiles::Writes{true, false}, "PGC");
  // Written aside and put in place with its memos in one unit.
  os::ScratchFolder obra = tomado.workFolder();
  const std::string aparte = obra.path() + os::fileName(tomado.tablePath());
  // The lookup asks for these fields by name, so renaming one here means changing PgcConsulta.cpp
  // as well.
  const std::vector<FieldDef> campos = {{"CUENTA", 'C', 12, 0}, {"NOMBRE", 'C', 80, 0}, {"TEXTO", 'M', 10, 0}};
  dbf::TableFiles::build(aparte, DbfTable::emptyTable(aparte, campos, DbfTable::defaultCodePage()),
                         "PGC");
  {
    // Opened in its own block so that the table is closed, and its object gone, before replaceWith
    // works on the files.
    DBSERVER t(aparte, DBSERVER::Share::Exclusive);
    for (const EntradaPgc& e : kPlan) {
      if (!t.APPEND()) throw Error(EG_WRITE, "PGC", "No se puede escribir el plan contable", destino);
      t.FIELDPUT("CUENTA", Value(e.cuenta));
      t.FIELDPUT("NOMBRE", Value(e.nombre));
      t.FIELDPUT("TEXTO", Value(e.texto));
    }
    t.CLOSE();
  }
  tomado.replaceWith(aparte);
}
