#pragma once
// RPARAMETROS: the parameters of the open company over "Param" (slot 12),
// one object for the whole run, held in GPARAMETROS (core/Globals.h).
// Start-up creates it without reading it; company opening sets the
// identity (NUMEMPRESA, PATH, EMPRESA), which is never stored in the table:
// it says which company is open and where. LEER turns the stored keys into
// the properties below and sets GDIGITOSCUENTA and GDECIMALES; GRABAR
// writes them back (keys nobody reads survive) and, when asked, the
// currency and name of the company's row in "Empresas".
// The eight numbering plans and their operations: core/Parametros*.cpp.

#include <cstdint>
#include <string>
#include <vector>

#include "core/BaseParametros.h"
#include "platform/runtime/Date.h"

class JTABLA;

// One series of a numbering plan; stored as "NUM" + word + "_" + codigo =
// nombre·plantilla·defecto.
struct FilaNumeracion {
  std::string codigo;     // one character, "0"-"9" or "A"-"Z"; "9" the free series
  std::string nombre;
  std::string plantilla;  // number template (core/Plantillas.h)
  std::string defecto;    // "S" for the series proposed to new documents, else "N"
  bool operator==(const FilaNumeracion&) const = default;
};
using PlanNumeracion = std::vector<FilaNumeracion>;

class RPARAMETROS : public BASEPARAMETROS {
 public:
  // INIT: slot 12, label prefix "_E"; nothing read.
  RPARAMETROS();

  // Reads the table and sets every property and the two globals.
  RPARAMETROS& LEER();
  // Writes every property into the keys and saves the table; with
  // actualizaLista, also MONEDA and (when EMPRESA is not empty) NOMBRE of
  // the first row of "Empresas" with this NUMEMPRESA.
  RPARAMETROS& GRABAR(bool actualizaLista = true);

  // ---- numbering plans (kinds 4, 14, 7, 30, 31, 33, 40, 34)
  void LEERNUMERACIONES();
  void LEERNUM0(PlanNumeracion& plan, const std::string& palabra, const std::string& plantillaDefecto);
  bool LEERNUM1(PlanNumeracion& plan, const std::string& palabra, const std::string& codigo);
  void GRABARNUMERACIONES();
  void GRABARNUM0(const PlanNumeracion& plan, const std::string& palabra);
  // The template of the code (empty: "0"), else of the default row, else "".
  static std::string PLANTILLA(const PlanNumeracion& plan, std::string codigo);
  std::string PLEMITIDAS(const std::string& codigo) const { return PLANTILLA(PLNUMEMI_, codigo); }
  std::string PLRECIBIDAS(const std::string& codigo) const { return PLANTILLA(PLNUMREC_, codigo); }
  std::string PLEXTRAS(const std::string& codigo) const { return PLANTILLA(PLNUMEXT_, codigo); }
  std::string PLALBEMITIDAS(const std::string& codigo) const { return PLANTILLA(PLNUMALBEMI_, codigo); }
  std::string PLALBRECIBIDAS(const std::string& codigo) const { return PLANTILLA(PLNUMALBREC_, codigo); }
  std::string PLALBPRESUPUESTOS(const std::string& codigo) const { return PLANTILLA(PLNUMALBPRE_, codigo); }
  std::string PLALBINVENTARIOS(const std::string& codigo) const { return PLANTILLA(PLNUMALBINV_, codigo); }
  std::string PLALBPEDIDOS(const std::string& codigo) const { return PLANTILLA(PLNUMALBPED_, codigo); }
  // The code of the kind's default row; "0" without one or for another kind.
  std::string TIPONUMDEFECTO(int tipo) const;
  // The kind's plan itself (changes reach the parameters); Error EG_ARG
  // for a kind that has none.
  PlanNumeracion& DAMEPLANTILLAS(int tipo);
  PlanNumeracion& PLNUMSEGUNDBF(int tipo) { return DAMEPLANTILLAS(tipo); }
  std::vector<std::string> DAMENUMS(int tipo);
  // The rows offered to a plan editor: the plan's rows and the predefined
  // series of "0"-"9", then one row per letter.
  PlanNumeracion PLCOMPLETA(int tipo);
  // The menu texts and the texts they insert, pairwise.
  struct MenuPlantilla {
    std::vector<std::string> textos;
    std::vector<std::string> inserciones;
  };
  static MenuPlantilla PLMENUYOPCIONES(int tipo);
  // Takes the editor's rows {code, name, template, default}, drops those
  // without a name or (but for "9") without a template, makes them the
  // plan, empties the keys of the series that went, and saves (GRABAR()).
  RPARAMETROS& PLGRABADB(int tipo, const JTABLA& editor);

  // ---- properties
  VRK_PARAMETRO(PlanNumeracion, PLNUMEMI)
  VRK_PARAMETRO(PlanNumeracion, PLNUMREC)
  VRK_PARAMETRO(PlanNumeracion, PLNUMEXT)
  VRK_PARAMETRO(PlanNumeracion, PLNUMALBEMI)
  VRK_PARAMETRO(PlanNumeracion, PLNUMALBREC)
  VRK_PARAMETRO(PlanNumeracion, PLNUMALBPRE)
  VRK_PARAMETRO(PlanNumeracion, PLNUMALBPED)
  VRK_PARAMETRO(PlanNumeracion, PLNUMALBINV)
  VRK_PARAMETRO(std::string, PLEMICON)
  VRK_PARAMETRO(std::string, PLRECCON)
  VRK_PARAMETRO(std::string, PLEMIBAN)
  VRK_PARAMETRO(std::string, PLRECBAN)
  VRK_PARAMETRO(std::string, PLEXTBAN)
  VRK_PARAMETRO(std::string, PLTRABAN)
  VRK_PARAMETRO(std::string, PLPTEBAN)
  VRK_PARAMETRO(std::string, PLDIRBAN)
  VRK_PARAMETRO(std::string, PLCTABAN)
  VRK_PARAMETRO(bool, ENEUROS)
  VRK_PARAMETRO(std::int16_t, DECIMALES)
  // The company folder, ending in a separator: every company file name is
  // this plus its base name.
  VRK_PARAMETRO(std::string, PATH)
  VRK_PARAMETRO(std::uint32_t, NUMEMPRESA)
  // The company name; set by company management, empty otherwise.
  VRK_PARAMETRO(std::string, EMPRESA)
  VRK_PARAMETRO(Date, FINIEJE)
  VRK_PARAMETRO(std::string, PTEAPLIC)
  VRK_PARAMETRO(std::string, IVADEBE)
  VRK_PARAMETRO(std::string, IVAHABER)
  VRK_PARAMETRO(std::string, PYG)
  VRK_PARAMETRO(std::string, DIFCAMBIO)
  VRK_PARAMETRO(bool, SIFCONTRECPROV)
  VRK_PARAMETRO(std::string, PLEMIABONOS)
  VRK_PARAMETRO(std::uint32_t, NEMIABONOS)
  VRK_PARAMETRO(std::int16_t, NORDENEMITIDAS)
  VRK_PARAMETRO(std::int16_t, NORDENRECIBIDAS)
  VRK_PARAMETRO(bool, NOIVA)
  VRK_PARAMETRO(std::string, ETIIVA)
  VRK_PARAMETRO(std::string, IRPFCUENTA)
  VRK_PARAMETRO(std::string, IRPFPORC)
  VRK_PARAMETRO(std::string, GINGRESOS)
  VRK_PARAMETRO(std::string, GGASTOS)
  VRK_PARAMETRO(std::string, CLVARIOS)
  VRK_PARAMETRO(std::string, CLOCASIONALES)
  VRK_PARAMETRO(std::string, PRVARIOS)
  VRK_PARAMETRO(std::string, PROCASIONALES)
  VRK_PARAMETRO(bool, NOREDUCEAPUNTES)
  VRK_PARAMETRO(std::string, IDNOMBRE)
  VRK_PARAMETRO(std::string, IDCOMERCIAL)
  VRK_PARAMETRO(std::string, IDDOMICILIO)
  VRK_PARAMETRO(std::string, IDLOCALIDAD)
  VRK_PARAMETRO(std::string, IDPROVINCIA)
  VRK_PARAMETRO(std::string, IDCOD_POSTAL)
  VRK_PARAMETRO(std::string, IDAP_CORREOS)
  VRK_PARAMETRO(std::string, IDEMAIL)
  VRK_PARAMETRO(std::string, IDTELEFONO)
  VRK_PARAMETRO(std::string, IDCOLONIA)
  VRK_PARAMETRO(std::string, IDESTADO)
  VRK_PARAMETRO(std::string, IDNIF)
  VRK_PARAMETRO(std::string, IDADMINISTRADOR)
  VRK_PARAMETRO(bool, INFNEGPARENTESIS)
  VRK_PARAMETRO(std::string, INFERROR)
  VRK_PARAMETRO(std::string, VTOAUTOMATICO)
  VRK_PARAMETRO(int, DECPRECIOS)
  VRK_PARAMETRO(int, DECCANTIDADES)
  VRK_PARAMETRO(bool, SIPREGUNTANOTAS)
  VRK_PARAMETRO(Date, FECHAINICIO)
  VRK_PARAMETRO(Date, FECHAFINAL)
  VRK_PARAMETRO(bool, SOLOLECTURA)

 private:
  void actualizaEmpresas();
  PlanNumeracion* plan(int tipo);
};

