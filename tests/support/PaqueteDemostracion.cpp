/*
 * Builds one year of accounts from fixed tables and a seeded generator, and hands them to the
 * writers of PaqueteOrigen. The customer, supplier and account tables feed both the chart file and
 * the choices made for each entry, which is why a journal line never names an account the chart
 * lacks. Chart and third parties are written first; the entries are then drawn one by one into a
 * vector, which is written as the journal file and returned to the caller.
 */
#include "support/PaqueteDemostracion.h"

#include <algorithm>
#include <cmath>
#include <random>

#include "platform/runtime/Text.h"

namespace testsupport {

namespace {

// One row serves two files: cta and nom go to the chart, and all seven go to the customers and
// suppliers file. The rows are filled by position, so the order of the members matters.
struct Tercero {
  const char* cta;
  const char* nom;
  const char* cif;
  const char* dom;
  const char* pob;
  const char* pro;
  const char* cod;
};

// Names fit NOM of the subaccounts (30); the addresses their own fields.
const Tercero kClientes[] = {
    {"430001", "Panadería La Espiga, S.L.", "B24000011", "C/ Ancha 12", "León", "León", "24003"},
    {"430002", "Comercial Ibáñez, S.A.", "A47000022", "Avda. de Castilla 4", "Valladolid", "Valladolid", "47006"},
    {"430003", "Muñoz Gómez, José", "12345678Z", "Pza. Mayor 1, 2º", "Burgos", "Burgos", "09003"},
    {"430004", "Café Cortázar", "B39000033", "Paseo de Pereda 20", "Santander", "Cantabria", "39004"},
    {"430005", "Librería El Pingüino", "B33000044", "C/ Uría 45", "Oviedo", "Asturias", "33003"},
    {"430006", "Talleres Begoña, S.Coop.", "F48000055", "Polígono Ugaldeguren", "Zamudio", "Vizcaya", "48170"},
    {"430007", "Construcciones Ñandú, S.L.", "B50000066", "C/ Alfonso I 8", "Zaragoza", "Zaragoza", "50003"},
    {"430008", "Hostal Peñíscola", "B12000077", "Avda. Papa Luna 3", "Peñíscola", "Castellón", "12598"},
    {"430009", "Mª José Álvarez Núñez", "09876543K", "C/ Real 7, 1º A", "Ávila", "Ávila", "05001"},
    {"430010", "Frutas Çelik e Hijos", "B46000088", "Mercavalencia, nº 14", "Valencia", "Valencia", "46013"},
    {"430011", "Farmacia Güemes", "B31000099", "C/ Estafeta 30", "Pamplona", "Navarra", "31001"},
    {"430012", "Óptica Ángel Cámara", "B30000100", "Gran Vía 15", "Murcia", "Murcia", "30004"},
};

const Tercero kProveedores[] = {
    {"400001", "Suministros Peñalara, S.L.", "B28000111", "C/ Alcalá 200", "Madrid", "Madrid", "28028"},
    {"400002", "Ferretería Núñez", "B37000122", "C/ Zamora 9", "Salamanca", "Salamanca", "37002"},
    {"400003", "Distribuciones Açores, Lda.", "N0030133E", "Rua Augusta 88", "Lisboa", "Portugal", "11000"},
    {"400004", "Güell y Asociados, S.A.", "A08000144", "Passeig de Gràcia 50", "Barcelona", "Barcelona", "08007"},
    {"400005", "Papelería Muñoz nº 3", "B45000155", "C/ Comercio 3", "Toledo", "Toledo", "45001"},
    {"400006", "Electricidad Ibérica", "A48000166", "C/ Gardoqui 8", "Bilbao", "Vizcaya", "48008"},
    {"400007", "Transportes Cañizares", "B41000177", "Ctra. de Cádiz, km 4", "Sevilla", "Sevilla", "41014"},
    {"400008", "Telefónica Pública", "A28000188", "Ronda de la Comunicación", "Madrid", "Madrid", "28050"},
};

// Must hold each account code that the entry branches below write as a literal, because nothing
// checks a code when a line is pushed. Customer and supplier accounts are added from their own
// tables.
const SubcuentaOrigen kCuentas[] = {
    {"100000", "Capital social"},
    {"129000", "Resultado del ejercicio"},
    {"472000", "H.P. IVA soportado"},
    {"475100", "H.P. acreedora ret. IRPF"},
    {"476000", "Organismos de la Seg. Social"},
    {"477000", "H.P. IVA repercutido"},
    {"570000", "Caja, euros"},
    {"572000", "Bancos c/c, Caja Duero"},
    {"572001", "Bancos c/c, Ibercaja nº 2"},
    {"600000", "Compras de mercaderías"},
    {"621000", "Arrendamientos y cánones"},
    {"624000", "Transportes"},
    {"628000", "Suministros"},
    {"629000", "Otros servicios"},
    {"640000", "Sueldos y salarios"},
    {"642000", "Seg. Social a cargo empresa"},
    {"700000", "Ventas de mercaderías"},
    {"705000", "Prestaciones de servicios"},
};

const char* const kMeses[] = {"enero", "febrero", "marzo",      "abril",   "mayo",      "junio",
                              "julio", "agosto",  "septiembre", "octubre", "noviembre", "diciembre"};

// Rounds to whole cents, the two decimals the journal file keeps: 40.55 * 0.21 = 8.5155 becomes
// 8.52.
double centimos(double v) { return std::round(v * 100) / 100; }

}  // namespace

std::vector<ApunteOrigen> escribePaqueteDemostracion(const std::string& carpeta, const std::string& empresa, int n,
                                                     std::uint32_t semilla) {
  // The chart is the 18 fixed accounts, then one per customer and one per supplier: 18 + 12 + 8 =
  // 38 rows.
  std::vector<SubcuentaOrigen> cuentas(std::begin(kCuentas), std::end(kCuentas));
  std::vector<CliProvOrigen> terceros;
  for (const Tercero& t : kClientes) {
    cuentas.push_back({t.cta, t.nom});
    terceros.push_back({t.cta, t.nom, t.cif, t.dom, t.pob, t.pro, t.cod});
  }
  for (const Tercero& t : kProveedores) {
    cuentas.push_back({t.cta, t.nom});
    terceros.push_back({t.cta, t.nom, t.cif, t.dom, t.pob, t.pro, t.cod});
  }
  escribeSubcuentas(carpeta + "pscue" + empresa + ".dbf", 6, cuentas);
  escribeClientesProveedores(carpeta + "pscu2" + empresa + ".dbf", 6, terceros);

  // The order of the draws is part of the output: adding, removing or moving a call to azar
  // changes the entries after it, even with the same seed.
  std::mt19937 rng(semilla);
  // Gives 0 to hasta - 1, so hasta must be above zero.
  const auto azar = [&](int hasta) { return static_cast<int>(rng() % static_cast<unsigned>(hasta)); };
  // Draws in whole cents with the upper limit left out: importe(40, 4000) runs from 40.00 to
  // 3999.99.
  const auto importe = [&](int desde, int hasta) { return centimos((desde * 100 + azar((hasta - desde) * 100)) / 100.0); };
  const char* const gastos[] = {"621000", "624000", "628000", "629000"};
  const char* const bancos[] = {"572000", "572001", "570000"};
  const Date inicio = Date::fromYmd(2024, 1, 2);
  std::vector<ApunteOrigen> v;
  int factura = 0;
  for (int e = 1; e <= n; ++e) {
    const std::string asi = PadL(std::to_string(e), 6);
    // Spreads the entries over 360 days in rising order, whatever n is. With n = 120 they are 3
    // days apart and the last falls 357 days after the start; the offset never reaches 360, so the
    // dates stay within 2024.
    const Date fec = inicio + static_cast<std::int64_t>(e - 1) * 360 / std::max(n, 1);
    const auto linea = [&](const std::string& ref, const std::string& cta, double imp, const char* tip) {
      v.push_back({asi, fec, ref, cta, imp, tip});
    };
    // Every twelfth entry is payroll, a class azar(4) cannot give, and it uses up no draw here.
    // With n = 144 this makes one payroll in each month; other sizes may repeat or skip months.
    const int clase = e % 12 == 0 ? 4 : azar(4);
    if (clase == 0) {  // a sale: customer against sales and output VAT
      const Tercero& c = kClientes[azar(std::size(kClientes))];
      const double base = importe(40, 4000), iva = centimos(base * 0.21);
      // Counts sales only, so invoice numbers run without gaps while entry numbers do not.
      const std::string ref = "Fra. nº 2024/" + PadL(std::to_string(++factura), 4, U'0');
      // The total is the sum of the two rounded parts, not a rounding of base * 1.21, so the debit
      // equals the two credits to the cent.
      linea(ref, c.cta, centimos(base + iva), "D");
      linea(ref, azar(3) ? "700000" : "705000", base, "H");
      linea(ref, "477000", iva, "H");
    } else if (clase == 1) {  // a purchase or a service received
      const Tercero& p = kProveedores[azar(std::size(kProveedores))];
      const double base = importe(20, 2500), iva = centimos(base * 0.21);
      // Cut to 25, the width of REF in the journal file, so the returned line carries no more of
      // the name than a record can hold.
      const std::string ref = Left(std::string("Fra. ") + p.nom, 25);
      linea(ref, azar(2) ? "600000" : gastos[azar(4)], base, "D");
      linea(ref, "472000", iva, "D");
      linea(ref, p.cta, centimos(base + iva), "H");
    } else if (clase == 2) {  // a customer pays
      const Tercero& c = kClientes[azar(std::size(kClientes))];
      const double imp = importe(50, 3000);
      const std::string ref = Left(std::string("Cobro ") + c.nom, 25);
      // A collection may go into any of the three accounts, cash included; the payment branch
      // draws from the first two only, so suppliers are paid from a bank.
      linea(ref, bancos[azar(3)], imp, "D");
      linea(ref, c.cta, imp, "H");
    } else if (clase == 3) {  // a supplier is paid
      const Tercero& p = kProveedores[azar(std::size(kProveedores))];
      const double imp = importe(30, 2000);
      const std::string ref = Left(std::string("Pago ") + p.nom, 25);
      linea(ref, p.cta, imp, "D");
      linea(ref, bancos[azar(2)], imp, "H");
    } else {  // the month's payroll
      // The net pay is what remains after tax and the worker's share, which makes the entry
      // balance. For 4000.00: ss 1200.00, irpf 600.00, trab 254.00; debits 4000 + 1200 = 5200,
      // credits 600 + 1454 + 3146 = 5200.
      const double bruto = importe(3000, 6000), ss = centimos(bruto * 0.3), irpf = centimos(bruto * 0.15),
                   trab = centimos(bruto * 0.0635);
      // Turns month 1 to 12 into index 0 to 11: January gives 12 % 12 = 0, December 23 % 12 = 11.
      const std::string ref = std::string("Nómina de ") + kMeses[(fec.month() + 11) % 12];
      linea(ref, "640000", bruto, "D");
      linea(ref, "642000", ss, "D");
      linea(ref, "475100", irpf, "H");
      linea(ref, "476000", centimos(ss + trab), "H");
      linea(ref, "572000", centimos(bruto - irpf - trab), "H");
    }
  }
  escribeDiarioOrigen(carpeta + "pscon" + empresa + ".dbf", 6, v);
  return v;
}

}  // namespace testsupport
