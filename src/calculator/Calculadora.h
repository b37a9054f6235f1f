#pragma once
// The tape calculator without its window: the state of a calculation, the
// tape, the memory, the decimals, the formulas, the entry line, and the
// routing of keys and buttons. The window (VCALCUDW) turns events into calls
// here and paints what the accessors say; the few things that are events
// (tape refresh, focus, the result, closing, help) reach it through
// VistaCalculadora. Nothing process-wide is read except GSIGNODECIMAL,
// GSIGNOMILES, GDIRCOMUN and the currencies, nor changed except "Calcu.dat".
//
// The calculation's states:
//   idle    COPERACION "", CIMPORTE ""      --n op-->     chain
//   chain   COPERACION "+", "-", "x", "/"   --n = % I-->  result
//   result  COPERACION "", CIMPORTE = last  --op-->       chain (from the result)
//   any     --AC--> idle;  --HE--> idle with an empty tape
// Tape rows 1 to 9 are always blank, so a nine-row view fills from the bottom.

#include <array>
#include <optional>
#include <string>
#include <string_view>

#include "calculator/CalcuDat.h"
#include "calculator/Formulas.h"
#include "calculator/LineaEntrada.h"
#include "calculator/VistaCalculadora.h"
#include "core/JTabla.h"

class Calculadora {
 public:
  static constexpr long kFilasBlancas = 9;
  static constexpr long kMaxFilasGrabadas = 1024;
  static constexpr int kMaxDecimales = 12;
  // Control ids of the window that the model names.
  static constexpr int kIdEntrada = 101;
  static constexpr int kIdEF2 = 142;  // EF3 to EF6 follow
  // Virtual keys and menu commands as the window reports them.
  static constexpr int kVkRetroceso = 8, kVkEnter = 13, kVkEsc = 27, kVkSuprimir = 46;
  static constexpr int kVkF1 = 112, kVkF2 = 113, kVkF6 = 117;
  static constexpr int kMenuAyuda = 7200;
  static constexpr const char* kTemaAyuda = "Calcu";

  // Windows colour references (R + 256 G + 65536 B) of a result row.
  struct ColoresFila {
    int texto, fondo;
  };

  // Fresh state: nine blank tape rows, floating decimals, nothing read.
  explicit Calculadora(VistaCalculadora* vista = nullptr);
  Calculadora(const Calculadora&) = delete;
  Calculadora& operator=(const Calculadora&) = delete;
  void ponVista(VistaCalculadora* vista);

  // --- state of the calculation -------------------------------------------
  std::string COPERACION;      // pending operation letter
  std::string CIMPORTE;        // last operand (after a result: the result)
  double NIMPORTE = 0;
  std::string CTOTAL;          // running total; empty after a result
  double NTOTAL = 0;
  int NDECIMALES = -1;         // -1 floating, 0 to 12 fixed
  double NMEMORIA = 0;
  FormulasCalculadora AFUNCIONES;
  bool LDEFINIENDO = false;
  LineaEntrada ENTRADA;

  // The tape: {"OPERACION","C",5}, {"IMPORTE","C",20}, {"TOTAL","C",20}.
  JTABLA& TAPE() { return tape_; }
  // A field of a tape row (1..RECCOUNT) without moving the table; "" outside.
  std::string campo(long fila, std::string_view nombre) const;

  // --- start and the state file ---------------------------------------------
  // The model's part of the window's start-up: LEEDB, then the decimals key,
  // the memory label and the formula buttons.
  void POSTINIT();
  // A new tape, then the state of rutaCalcuDat() (defaults when it has none).
  void LEEDB();
  // Writes rutaCalcuDat(); a failure is not reported to the user.
  bool GRABADB();
  EstadoCalculadora estado() const;  // what GRABADB writes: at most the last 1024 rows
  void ponEstado(const std::optional<EstadoCalculadora>& estado);

  // --- arithmetic -------------------------------------------------------------
  void CALCULA(std::string_view op);
  std::string VAL2STR(double n) const;
  static bool ESCERO(double n);
  void MEMORIA(std::string_view nombre);  // "MR", "MC", "MMAS", "MMENOS"
  void PONMEMORIA();
  void CONVMONEDA(bool aMoneda0);
  void MIRADECIMALES();
  void PONDECIMALES();
  void INICIALIZAR();
  void BORRARHISTORICO();
  // The window's PONBIEN: the two labels, then the tape view.
  void PONBIEN();

  // --- formulas -------------------------------------------------------------
  void FUNCION(int n);
  Array FUNCIONEVALUA(int n, const std::string& valor) const;
  void FUNCIONEDITA();
  // The text of formula edit EFn while defining, letters in upper case.
  void PONFORMULAEDITADA(int n, const std::string& texto);
  const std::string& formulaEditada(int n) const;
  // The button Fn is enabled (FUNCIONDISEN).
  bool formulaHabilitada(int n) const;

  // --- routers and the result ---------------------------------------------------
  void OPERACION(char32_t letra);
  // A click on the control of that name; unknown names only reset the caret.
  void PULSADO(std::string_view boton);
  // The entry line's text, else CTOTAL, else CIMPORTE.
  std::string textoResultado() const;
  void GRABACLIPBOARD();

  // --- keys ---------------------------------------------------------------------
  // The entry line: a key down, then (when not consumed) its character.
  // True when consumed; every character is.
  bool teclaEntrada(int vk);
  bool caracterEntrada(char32_t c);
  // The window itself: Esc closes without saving, F1 asks for help.
  bool teclaVentana(int vk);
  bool MENUCOMMAND(int comando);
  // The tape view.
  void GRIDTECLACONTROL(int vk);
  void GRIDTECLAPULSADA(char32_t c);
  void GRIDDOBLECLICK(long fila);
  std::optional<ColoresFila> GRIDPREGUNTACOLOR(long fila, bool actual) const;

  // --- what the window shows ----------------------------------------------------
  const std::string& etiquetaResultado() const { return etiquetaResultado_; }
  const std::string& etiquetaOperacion() const { return etiquetaOperacion_; }
  const std::string& etiquetaMemoria() const { return etiquetaMemoria_; }
  const std::string& captionDecimales() const { return captionDecimales_; }
  std::string captionFdef() const { return LDEFINIENDO ? "Fin" : "DeF"; }

 private:
  void nuevoTape();
  void filaBlanca();
  void filaOperacion(const std::string& w);
  void filaResultado();
  void enfocarEntrada();
  void resetEntrada();
  void hardResetEntrada();
  int decimalesFijos() const;  // NDECIMALES when 0..12, else -1

  VistaCalculadora sinVista_;
  VistaCalculadora* vista_;
  JTABLA tape_;
  std::array<std::string, 7> editadas_;
  std::string etiquetaResultado_, etiquetaOperacion_, etiquetaMemoria_ = " ", captionDecimales_ = "D:?";
};
