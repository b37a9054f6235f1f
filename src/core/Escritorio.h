#pragma once
// Small desktop services of the core: opening a file with the application
// the desktop gives it (EJECUTA), the colour chooser (CAMBIACOLOR) and the
// parts of a Windows colour reference (INVRGB). Everything goes through the
// installed ui::Presenter; nothing is ever run through a shell, and a
// failure shows nothing and changes nothing.

#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

// Opens a file, folder or address with the desktop's default application.
// A program file (an executable ELF file or script) is started instead, with
// the parameters split into arguments by partirArgumentos; for a document
// the parameters have no use. Programs started here outlive the call and
// are never ended by it.
void EJECUTA(const std::string& file, const std::string& parameters = "");

// Keeps a started program for the rest of the run, so that it is not ended
// when its starter goes; forgotten once it has ended.
void dejaCorrer(std::unique_ptr<ui::Process> proceso);

// A Windows command line split into arguments without any shell: blanks
// separate, double quotes group (and go), nothing is expanded.
std::vector<std::string> partirArgumentos(std::string_view linea);

// A Windows colour reference: red in the low byte, green, then blue.
struct Rgb {
  int rojo = 0;
  int verde = 0;
  int azul = 0;
  bool operator==(const Rgb&) const = default;
};
Rgb INVRGB(std::uint32_t colour);

// The colour chooser, starting on the colour: the colour chosen, or the one
// given (unchanged) when the user cancels.
std::uint32_t CAMBIACOLOR(ui::Window* owner, std::uint32_t colour);
