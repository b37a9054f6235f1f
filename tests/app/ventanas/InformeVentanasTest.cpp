// A report run with its windows that stops on an error says why in a box
// over its window before the windows go, and ends with status 1.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <QMessageBox>
#include <cstdlib>
#include <string>

#include "VentanasInforme.h"
#include "platform/gui/testing/Modal.h"
#include "platform/runtime/Error.h"

namespace {

TEST(InformeConVentanas, ElErrorQueLoParaSeDiceEnUnaCaja) {
  ::unsetenv("INFORME_CAPTURA");
  std::string caja;
  gui::testing::answerNextBox(QMessageBox::Ok, [&caja](QMessageBox* b) { caja = b->text().toStdString(); });
  const int estado = conVentanas("", [] {
    throw Error(EG_ARG, "LEEDICCIONARIO", "La clave SALDOS del trabajo LISTA no es un campo de la tabla", "Lista.dbf");
  });
  EXPECT_EQ(estado, 1);
  EXPECT_THAT(caja, ::testing::HasSubstr("La clave SALDOS del trabajo LISTA no es un campo de la tabla"));
}

}  // namespace
