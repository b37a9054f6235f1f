#pragma once
// A window's place on the screen as the system hands it around: the array
// {left, top, width, height} in screen pixels, frame included. Used by the
// screen-layout registry and by every window that places itself.

#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

// The window's rectangle, frame included: {left, top, width, height}.
Array MIRAPOSWINDOW(const ui::Window& ventana);
// A negative left or top becomes 0 in the caller's array itself, and so
// does a move that keeps a top-level window within the available area of its
// screen (ui::keepWithin); then the window is moved and sized to the array
// and repainted.
// REQUIRES: four numbers.
void PONPOSWINDOW(ui::Window& ventana, const Array& posicion);

// The same rectangle as a struct, for code that keeps it.
ui::Rect rectDePosicion(const Array& posicion);
Array posicionDeRect(const ui::Rect& r);
