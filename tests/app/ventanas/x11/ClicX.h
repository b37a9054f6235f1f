#pragma once
// A click of the mouse's first button at a point of the screen, sent
// through the X server's test extension (XTest) as a hand on the mouse
// would: the server routes it to whatever window lies there. Kept apart
// from Qt's headers, which X's macros would break.

// False without an X display or the extension.
bool clicEnPantalla(int x, int y);
