#pragma once
// The pictures the grid shows, looked up by resource name. The dialogs'
// resource images are not in the program yet: until they are, a name gives
// a small picture drawn here ("BMPMASPQ": a plus sign), so the corner
// button has its look and nothing else changes when the real one comes.

#include <QPixmap>
#include <string>

QPixmap imagenGrid(const std::string& nombre);
