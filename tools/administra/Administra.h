#pragma once
// administra PRODUCT_FOLDER [--empresa N] ORDER [ARGUMENTS...]: the developer
// host of the administration windows, which no command of the product opens.
// Each order lives in its own Orden*.cpp file of this folder and registers
// itself with registraOrden from a static initialiser; the host opens the
// company (1 unless --empresa says otherwise) as the program does, runs the
// order, and closes every table. ADMINISTRA_CAPTURA=PNG saves the first
// window shown and closes it. An order without a window never shows a box
// (PresentadorSi.h) and waits for a table another program holds at most
// ADMINISTRA_ESPERA seconds (30 unless set), then fails naming it. Where
// no window can be seen (no display: Qt's offscreen platform), an order
// with windows ends at once saying so, with status 1.

#include <QWidget>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace administra {
class PresentadorSi;
}

struct ContextoAdministra {
  std::string carpetaProducto;
  std::uint16_t empresa = 1;
  std::vector<std::string> argumentos;  // those after the order's name
  int estado = 0;                       // the exit status the order asks for
  std::function<void()> alCerrar;       // to be called once when the order's window closes
  administra::PresentadorSi* consola = nullptr;  // the presenter of a run without a window
};

struct OrdenAdministra {
  std::string nombre;
  std::string uso;  // its arguments, for the help text
  bool maximizada = false;
  // Returns the window to show until it closes, or none when the work ran
  // inside (a modal dialog, a job without a window).
  std::function<std::unique_ptr<QWidget>(ContextoAdministra&)> abre;
  // A job without any window: its messages and questions go to PresentadorSi
  // from the start, and the entry password, which it cannot ask, refuses it.
  bool sinVentana = false;
  // An order with windows that needs none given these arguments (control
  // --opciones): where no window can be seen, it runs as a job without a
  // window. Any other order with windows is refused there.
  std::function<bool(const std::vector<std::string>&)> puedeSinVentana = nullptr;
  // The arguments looked at before anything starts, so that wrong ones are
  // told as such (status 2) whether or not a window can be seen: false,
  // after saying why, with the status in estado. None: looked at by abre.
  std::function<bool(ContextoAdministra&)> compruebaArgumentos = nullptr;
};

// Called from a static initialiser; always true.
bool registraOrden(OrdenAdministra orden);
