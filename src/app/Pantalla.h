#pragma once
// Whether the program's windows can be seen. Qt ends a program that finds
// no display with an abort; every program's start-up lets it fall back to
// the offscreen platform instead (PlataformaConReserva), and then a run
// asks hayPantalla() whether a window it shows can be seen and answered.
// Where it cannot, nothing may wait for an answer: an order without a
// window runs on, one with windows ends saying why (textoSinPantalla).
// GUI thread only.

#include <optional>
#include <string>

// While it lives, before the application object is made: the platforms Qt
// tries end with the offscreen one, which needs no display; with no display
// at all, only that one. Qt reads the list once, when the application
// object is made: restaura() then puts the environment back, so that the
// programs the run starts (the desktop's viewer of a PDF) find it as it was.
class PlataformaConReserva {
 public:
  PlataformaConReserva();
  ~PlataformaConReserva() { restaura(); }
  PlataformaConReserva(const PlataformaConReserva&) = delete;
  PlataformaConReserva& operator=(const PlataformaConReserva&) = delete;
  void restaura();

 private:
  std::optional<std::string> antes_;  // QT_QPA_PLATFORM as it was; none: unset
  bool puesta_ = false;
};

// After the application object: false when the platform shows nothing
// (offscreen, minimal): a window would wait for an answer nobody can give.
bool hayPantalla();

// What a run with windows says, where none can be seen, before it ends:
// `que` names the windows ("la ventana del programa").
std::string textoSinPantalla(const std::string& que);
