#pragma once
// Where the calculator window goes when it is first shown, in screen pixels:
// centred without a target; with one, on a screen taller than 760 pixels
// just above the target edit (below it when there is no room above) and kept
// inside the right border, on a smaller screen over the edit's top-left corner.

#include <optional>

struct RectPantalla {
  int left = 0, top = 0, width = 0, height = 0;
  bool operator==(const RectPantalla&) const = default;
};

inline constexpr int kAltoPantallaHolgada = 760;

// maxX, maxY: the screen's size; w, h: the window's; destino: the target
// edit's screen rectangle. Left and top never below 0.
RectPantalla COLOCACALCULADORA(int maxX, int maxY, int w, int h, const std::optional<RectPantalla>& destino);
