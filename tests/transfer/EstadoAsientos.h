#pragma once
// What an import of entries leaves in a company, read back after the
// import: Extra records without lines or out of balance, one journal entry
// of origin "X" per Extra with something to post, the journal's own check,
// and every table of the company folder clean under `dbftool check`. Per
// account, the signed totals of the lines and of the journal. Closes the
// registry when done.

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>
#include <map>
#include <set>
#include <sstream>
#include <string>

#include "CheckEmpresa.h"
#include "core/Globals.h"
#include "core/Servidores.h"
#include "core/tablas/TablasCore.h"
#include "ledger/ComprobacionDiario.h"
#include "platform/runtime/Text.h"

namespace testtransfer {

struct EstadoAsientos {
  long extras = 0, sinLineas = 0, descuadrados = 0;
  std::set<long> numerosExtra;
  std::map<std::string, double> diario;
  std::map<std::string, double> lineas;
};

inline EstadoAsientos estadoAsientos(const std::string& carpetaEmpresa) {
  EstadoAsientos s;
  auto ex = GSERVIDORES->N<FEXTRAS>(7, Value(1));
  auto ap = GSERVIDORES->N<FEXAPUNTES>(5, Value(1));
  std::map<long, std::pair<int, double>> porExtra;
  std::map<std::pair<long, std::string>, double> porCuenta;
  for (ap->GOTOP(); !ap->EOF_(); ap->SKIP()) {
    const double imp = ap->DH() == "D" ? ap->IMPORTE() : -ap->IMPORTE();
    auto& p = porExtra[std::lround(ap->EXTRA())];
    p.first++;
    p.second += imp;
    s.lineas[ap->CUENTA()] += imp;
    porCuenta[{std::lround(ap->EXTRA()), ap->CUENTA()}] += imp;
  }
  // An entry whose lines cancel out account by account leaves nothing to post.
  std::set<long> conApuntes;
  for (const auto& [clave, suma] : porCuenta)
    if (std::fabs(suma) >= 0.001) conApuntes.insert(clave.first);
  for (ex->GOTOP(); !ex->EOF_(); ex->SKIP()) {
    ++s.extras;
    s.numerosExtra.insert(std::lround(ex->NUMERO()));
    const auto it = porExtra.find(std::lround(ex->NUMERO()));
    if (it == porExtra.end())
      ++s.sinLineas;
    else if (std::fabs(it->second.second) >= 0.001)
      ++s.descuadrados;
  }
  for (const auto& [extra, p] : porExtra)
    EXPECT_TRUE(s.numerosExtra.count(extra)) << "lines of a missing Extra " << extra;
  auto di = GSERVIDORES->N(17);
  std::set<long> asientosX;
  for (di->GOTOP(); !di->EOF_(); di->SKIP()) {
    const std::string cuenta = RTrim(di->FIELDGET("CUENTA").toText());
    if (di->FIELDGET("TIPO").toText() == "X") asientosX.insert(std::lround(di->FIELDGET("NUMERO").toNumber()));
    if (!cuenta.empty()) s.diario[Left(cuenta, GDIGITOSCUENTA)] += di->FIELDGET("IMPORTE").toNumber();
  }
  EXPECT_EQ(asientosX, conApuntes) << "one journal entry per Extra with something to post";
  EXPECT_THAT(COMPRUEBADIARIO(*GSERVIDORES->N(17), *GSERVIDORES->N(18)), ::testing::IsEmpty());
  GSERVIDORES->CERRAR();
  std::ostringstream salida;
  EXPECT_EQ(dbftool::checkEmpresa(carpetaEmpresa, salida), 0) << salida.str();
  return s;
}

}  // namespace testtransfer
