#pragma once
// The "Ajustes" page of the print control dialog and its position editor,
// Qt-free: the lists' columns and rows, "Guardar como configuración por
// defecto" with its message, the font a user chose, and the editor's
// choices and answer. The page (printing/windows/VCIAjustes.h) edits the
// dialog's AjustesImpresion through these; nothing here keeps state.

#include <array>
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"
#include "platform/ui/Presenter.h"
#include "printing/AjustesImpresion.h"

// The 16 stock print fonts' names, "Courier 8 pts" to "Sistema 8 pts",
// stock number n at index n.
const std::vector<std::string>& nombresFuentesImpresion();

// The columns of the two lists, {caption, width in characters[, alignment]}
// as JLISTVIEW:CABECERAS takes them.
Array columnasListaPosiciones();
Array columnasListaFuentes();
// Row n (1-based) of each list, as JLISTVIEW:NUEVOREGISTRO takes it.
Array filaPosiciones(const AjustesImpresion& ajustes, std::size_t n);
Array filaFuentes(const AjustesImpresion& ajustes, std::size_t n);

inline constexpr const char* kMensajeNoGuardada = "No se ha podido guardar la configuración de impresión";
// Saves the positions and fonts as the starting point of later jobs; when
// the file could not be written, the message to show (the first line above,
// the reason below it). The settings stay as they are either way.
std::optional<std::string> guardaConfiguracion(const AjustesImpresion& ajustes, const std::string& ruta);

// The font a row's font dialog opens on, the row's face as the list shows
// it: a stock font by its name ("Times Roman", "Sistema") and its points,
// which the dialog looks up as the family the font prints in; a named font
// as it is. The dialog gives the face back as given while its family is
// kept, so a new size alone keeps the face.
ui::FontChoice eleccionDeFuente(const FUENTEIMPRESION& f);

// The named print font of a font the user chose. A dialog that reports no
// underline gives it off.
template <class Eleccion>
FUENTEIMPRESION fuenteElegida(const Eleccion& f) {
  bool subrayado = false;
  if constexpr (requires { f.underline; }) subrayado = f.underline;
  return FUENTEIMPRESION::deCara(f.face, f.points, f.bold, f.italic, subrayado);
}

// ---- the position editor
struct OpcionPosicion {
  const char* texto;
  char valor;
};
inline constexpr std::array<OpcionPosicion, 2> kOpcionesVertical{{{"Al principio", 'P'}, {"Al final", 'F'}}};
inline constexpr std::array<OpcionPosicion, 3> kOpcionesHorizontal{
    {{"A la izquierda", 'I'}, {"En el centro", 'C'}, {"A la derecha", 'D'}}};
// "Fila" and "Margen" take this many digits, so that every value fits its
// three characters in "impre.dat".
inline constexpr int kDigitosPosicion = 3;

// The number an edit's text begins with: 0 when none, at most 999.
int numeroEditado(const std::string& texto);
// The editor's answer in GRESPUESTA: {horizontal, vertical, row, margin}.
Array posicionComoArray(const POSICIONIMPRESION& p);
// A position back from that answer; none for NIL, an empty array or an
// answer of another shape.
std::optional<POSICIONIMPRESION> posicionDeArray(const Array& a);
