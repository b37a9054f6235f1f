/*
 * Gives each test a fresh product fixture and the helpers the entry engine's tests share: some
 * append source records straight to the tables, others read the journal and its texts back as
 * plain structs. Tables are reached through GSERVIDORES by slot number, so a helper moves the same
 * record pointer the tested code uses. For that reason the readers put back what they change, as
 * far as each one's code says, while the writers leave their last appended record current.
 */
#include "DiarioPrueba.h"

#include "platform/runtime/Text.h"

namespace pruebadiario {

Date fecha(int d, int m, int y) { return Date::fromYmd(y, m, d); }

void EmpresaPrueba::SetUp() {
  olvidaClasesTabla();
  // Table classes are registered before the fixture is built, and TearDown destroys the fixture
  // before it clears them.
  registraTablasCore();
  registraTablasLedger();
  producto = std::make_unique<testsupport::ProductoPrueba>();
  GDIGITOSCUENTA = 7;
}

void EmpresaPrueba::TearDown() {
  producto.reset();
  olvidaClasesTabla();
  // The account length is a global that tests change, so it goes back to 7 for the next one.
  GDIGITOSCUENTA = 7;
}

std::vector<Fila> EmpresaPrueba::diario() {
  std::shared_ptr<FDIARIO> d = GSERVIDORES->N<FDIARIO>(17);
  const long guardado = d->RECNO();
  const int orden = d->INDEXORD();
  d->SETORDER(0);
  std::vector<Fila> r;
  for (d->GOTOP(); !d->EOF_(); d->SKIP()) {
    if (d->DELETED()) continue;
    r.push_back({d->RECNO(), d->TIPO(), d->NUMERO(), d->MULTI(), RTrim(d->FIELDGET("CUENTA").toText()), d->IMPORTE(),
                 d->ASIENTO(), d->FECHA(), d->TPASIENTO(), d->CLAVE_ORI()});
  }
  // The order goes back first and the record last, so the final position is the saved record.
  d->SETORDER(orden);
  d->GOTO(guardado);
  return r;
}

std::vector<Texto> EmpresaPrueba::textos() {
  std::shared_ptr<FDIARIOTXT> x = GSERVIDORES->N<FDIARIOTXT>(18);
  // Only the order is saved here: unlike diario(), this scan leaves the text table's record
  // pointer moved.
  const int orden = x->INDEXORD();
  x->SETORDER(0);
  std::vector<Texto> r;
  for (x->GOTOP(); !x->EOF_(); x->SKIP()) {
    if (x->DELETED()) continue;
    r.push_back({x->RECNO(), x->TIPO(), x->NUMERO(), x->MULTI(), RTrim(x->FIELDGET("CUENTA").toText()), RTrim(x->TEXTO()),
                 RTrim(x->DOCU()), RTrim(x->NOTAS())});
  }
  x->SETORDER(orden);
  return r;
}

long EmpresaPrueba::registrosDiario() { return GSERVIDORES->N<FDIARIO>(17)->RECCOUNT(); }

Array EmpresaPrueba::textoNuevo(const std::string& cuenta, const std::string& texto, const std::string& docu,
                                const std::string& notas) {
  return Array{Value(0), Value(""), Value(0), Value(cuenta), Value(texto), Value(docu),
               Value(""), Value(""), Value(""), Value(notas)};
}

void EmpresaPrueba::extra(double numero, Date f, const std::vector<LineaExtra>& lineas, const std::string& tipo,
                          const std::string& clave) {
  std::shared_ptr<FEXAPUNTES> l = GSERVIDORES->N<FEXAPUNTES>(5);
  // Line numbers run on across Extras: with three lines stored, the next ones get 4, 5 and so on.
  double n = l->RECCOUNT() + 1;
  for (const LineaExtra& x : lineas) {
    l->APPEND();
    l->NUMERO(n++);
    l->EXTRA(numero);
    l->CUENTA(x.cuenta);
    l->DH(x.dh);
    l->IMPORTE(x.importe);
  }
  std::shared_ptr<FEXTRAS> e = GSERVIDORES->N<FEXTRAS>(7);
  e->APPEND();
  e->NUMERO(numero);
  e->FECHA(f);
  e->TIPO(tipo);
  e->CLAVE(clave);
  e->TEXTO("Extra " + std::to_string(static_cast<long>(numero)));
}

void EmpresaPrueba::ajuste(const std::string& tipo, double factura, const std::string& cuenta, double importe,
                           const std::string& contra, const std::string& cambio, const std::string& afecta) {
  std::shared_ptr<FAJUSTES> a = GSERVIDORES->N<FAJUSTES>(27);
  a->APPEND();
  a->TIPO(tipo);
  a->NUMERO(factura);
  a->CUENTA(cuenta);
  a->IMPORTE(importe);
  a->CONTRA(contra);
  a->CAMBIOAS(cambio);
  a->AFECTAIVA(afecta);
}

}  // namespace pruebadiario
