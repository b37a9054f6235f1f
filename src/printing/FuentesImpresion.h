#pragma once
// The print-font routines: the names of the 16 stock print fonts and the
// font dialogs, reached through the presenter (the Qt font dialog, or a
// test's script). Qt-free; GUI thread only.

#include <optional>
#include <string>
#include <vector>

#include "platform/ui/Presenter.h"
#include "platform/ui/Window.h"

// "Courier 8 pts" to "Sistema 8 pts": stock number n at index n. Built once.
const std::vector<std::string>& NOMBREFUENTESSTANDARD();

// The largest size of a print font the user chooses: the font dialogs'
// lists of sizes end there, and a title in a larger letter stands on a
// page, if at all, only far down it.
inline constexpr int kMaxPuntosImpresion = 72;
// "La letra de 999 puntos es demasiado grande para la hoja; ...".
std::string mensajeTamanoLetra(int puntos);

// A print font chosen by the user {face, points, bold, italic, underline};
// none when cancelled, or when the face is empty or the points not above 0,
// or, after saying so to the user, above kMaxPuntosImpresion. The dialog
// opens on `actual`, the font the choice replaces.
std::optional<ui::FontChoice> ELIGEPRINTFONT(ui::Window* owner, const ui::FontChoice& actual = {});

// A list font chosen by the user {face, points, bold, italic} (underline is
// always false); none when cancelled. Nothing is checked.
std::optional<ui::FontChoice> MDCHOOSEWINFONT(ui::Window* owner);
