#pragma once
// The masked edit's text model: what KESTRALSLE does with a key, a paste or
// a value, without Qt. It holds the edit's fields (template, picture, type,
// the edit text TEXTOEDICION, the separators, the function flags) and the
// state of the platform edit it works on: the window text (kept apart from
// the edit text), the caret, the selection, MODIFIED, VALUECHANGED, the
// read-only style, the value and its FIELDSPEC. The widget feeds
// it events and puts the window text, caret and selection back on screen.
//
// Positions count characters from 1; the caret is the position of the
// character to its right and stays within 1 .. length of the window text + 1.
// The selection is kept as the platform gives it: 0-based start, end
// exclusive. Any position outside the edit text is a refusal, never an
// out-of-range access. Typing never changes the length of the edit text.

#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>

#include "core/FieldSpec.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Window.h"

// Key codes of the events (the platform's virtual keys).
namespace tecla {
inline constexpr int Retroceso = 8, Tab = 9, Intro = 13, Escape = 27, Fin = 35, Inicio = 36,
                     Izquierda = 37, Arriba = 38, Derecha = 39, Abajo = 40, Insertar = 45, Suprimir = 46;
}

// One keyboard event as the dispatcher sees it. Pegar, Cortar and Deshacer
// are the platform's own paste, cut and undo requests (not keys).
struct EventoEdicion {
  enum class Tipo { TeclaAbajo, TeclaArriba, Caracter, Pegar, Cortar, Deshacer };
  Tipo tipo = Tipo::TeclaAbajo;
  int tecla = 0;        // key code for key events
  char32_t car = 0;     // the character for Caracter
  bool shift = false;
  bool ctrl = false;
};

// What DISPATCH answers: the event was handled, goes on to the platform
// edit, or asks the widget for a clipboard operation that the model then
// finishes (PASTE with the clipboard text, CUT giving it) or that stays the
// platform's (copy, undo).
enum class RespuestaEdicion { Consumido, Plataforma, Copiar, Pegar, Cortar, Deshacer };

class EdicionMascara {
 public:
  EdicionMascara();  // INIT

  // --- model (3.111) --------------------------------------------------------
  const std::string& PICTURE() const { return picture_; }
  const std::string& PICTURE(std::string_view p);
  char TYPE() const { return type_; }
  void TYPE(char t) { type_ = t; }
  // Makes fs the edit's own (shared with the caller) and shows its empty value.
  void FIELDSPEC(std::shared_ptr<const ::FIELDSPEC> fs);
  const ::FIELDSPEC* fieldSpec() const { return fs_.get(); }
  int ITEMPLLEN() const { return static_cast<int>(mascara_.size()); }
  int DECIMALPOS() const;
  std::string MASCARA() const;
  bool SINPUNTODECIMAL() const { return sinPuntoDecimal_; }
  char32_t SEPDECIMAL() const { return sepDecimal_; }
  char32_t SEPMILES() const { return sepMiles_; }
  bool funcion(char letra) const;  // one of "BCDERXZ(!A"

  // --- typing and editing (3.112) -------------------------------------------
  RespuestaEdicion DISPATCH(const EventoEdicion& e);
  bool KEYEVENT(const EventoEdicion& e);
  bool PROCESSCHAR(char32_t c);
  void INSERTCHAR(char32_t c, int nPos);
  void PUTCHAR(char32_t c, int nPos);
  void DELETECHAR(int nPos);
  void DELETESELECTION(int nStart, int nEnd);
  int NEXTEDITPOS(int nPos) const;
  int NEXTEDITPOS() const { return NEXTEDITPOS(caret_ + 1); }
  int PREVEDITPOS(int nPos) const;
  int PREVEDITPOS() const { return PREVEDITPOS(caret_ - 1); }
  bool ISEDITPOS(int nPos) const;
  bool MATCHESTEMPLCHAR(char32_t c, char32_t t, bool blancoPasa = false) const;
  bool ISVALIDCHAR(char32_t c, int nPos, bool blancoPasa) const;
  void INVALIDACTION();
  void UPDATEEDITOWNER();
  void PONNEGATIVO();
  void MIRAPOSICION();
  // Types the clipboard text; beeps at most once however much it refuses.
  bool PASTE(std::string_view texto);
  // The selected part of the edit text, deleted; nothing when none is selected.
  std::optional<std::string> CUT();

  // --- values (3.113) -------------------------------------------------------
  Value VALUE_(const Value& v);
  void USUALVALUE(const Value& v);
  std::string TEXTVALUE() const;
  std::string TEXTVALUE(std::string_view t);
  std::string EMPTYVALUE() const;
  void UPDATE_();
  const Value& valor() const { return value_; }
  // The window that owns the "does not fit" message (not owned).
  ui::Window* ventanaAvisos = nullptr;
  static constexpr const char* kNoCabe = "El número no cabe en este campo";
  // The selection to make when the edit gains the focus (start, end), or
  // nothing when the caret stays where the platform put it.
  std::optional<std::pair<int, int>> seleccionAlEnfocar(bool propietarioBrowser, bool teniaSeleccion) const;

  // --- date keys and right button (3.114) ------------------------------------
  void FACILFECHA(char32_t k);
  void CONBROWSER(bool b) { conBrowser_ = b; }
  bool CONBROWSER() const { return conBrowser_; }
  bool CALCULADORAABIERTA = false;
  Array OPCIONESMENU;
  std::int32_t PRIMERAOPCION = 0;
  void PONLANZAMENU(const Array& items, std::int32_t primera) {
    OPCIONESMENU = items;
    PRIMERAOPCION = primera;
  }

  // --- the platform edit's state ---------------------------------------------
  std::string TEXTOEDICION() const;
  std::string textoVentana() const;
  void textoVentana(std::string_view t);  // __SETTEXT
  int CURPOS_() const { return caret_; }
  void CURPOS_(int p);                     // also empties the selection there
  int selInicio() const { return selIni_; }
  int selFin() const { return selFin_; }
  // The platform's selection (0-based, end exclusive) and the caret with it.
  void SELECTION(int inicio, int fin, int caret);
  // A click put the caret at `caret`: in a text edit, a place past the
  // typed text becomes the place right after it (the first edit position
  // of an empty one), as in an edit without blanks to fill its template.
  void clicDelRaton(int caret);
  // What the platform edit did by itself (a click, Shift with the caret
  // keys, typing into an unmasked edit): its text, caret and selection. A
  // text that differs sets MODIFIED; the edit text is not touched.
  void estadoPlataforma(std::string_view texto, int caret, int inicio, int fin);
  bool MODIFIED = false;
  bool VALUECHANGED = false;
  bool READONLY = false;
  bool permiteSeleccion = true;  // the platform's allow-selection flag
  int sobrescritura = 1;         // the overwrite setting: 2 always, 1 by the Insert toggle
  bool modoSobrescribir() const;
  int pitidos() const { return pitidos_; }  // INVALIDACTION counted for the widget's beep

  // FIRSTNUMBERPOSITION of a text and a template (both in characters).
  static int FIRSTNUMBERPOSITION(const std::u32string& texto, const std::u32string& plantilla);
  int FIRSTNUMBERPOSITION() const { return FIRSTNUMBERPOSITION(texto_, mascara_); }

 private:
  char32_t car(int p) const;   // the edit text at p; 0 outside it
  char32_t plan(int p) const;  // the template at p; 0 outside it
  void pon(int p, char32_t c); // writes into the edit text; nothing outside it
  int primerNueve() const;
  bool tieneSeleccion() const { return selFin_ > selIni_; }
  void borraSeleccionComoSuprimir();
  bool pegadoNoCabe(std::string_view texto) const;
  void ceroDeZ();
  bool cabe(const Value& v) const;
  void avisaNoCabe();
  void fueraDeLiteral();
  std::string textoDelValor(const Value& v) const;
  bool nulable() const;
  bool sinSigno() const;  // a numeric edit whose value is never negative

  bool sinPuntoDecimal_ = true;
  std::u32string mascara_;
  std::string picture_;
  char type_ = 'C';
  std::u32string texto_;    // TEXTOEDICION
  char32_t sepDecimal_;
  char32_t sepMiles_;
  std::array<bool, 10> funciones_{};
  bool conBrowser_ = false;

  std::u32string ventana_;  // the window text
  int caret_ = 1;
  int selIni_ = 0, selFin_ = 0;
  Value value_;
  std::shared_ptr<const ::FIELDSPEC> fs_;
  int pitidos_ = 0;
  int pegando_ = 0;  // >0 while PASTE runs: beeps are gathered into one
  bool pitoEnPegado_ = false;
};

// ISEDITTEMPLCHAR: an edit position of a template ("ANX9!YL#").
bool ISEDITTEMPLCHAR(char32_t c);
