#pragma once
// Every subsystem's registration call at once, and a check that an opened
// table is an instance of its class's typed class (not the generic table
// that an unregistered class opens as).

#include <functional>
#include <map>
#include <string>
#include <string_view>
#include <typeinfo>

#include "admin/TablasAdmin.h"
#include "core/tablas/TablasCore.h"
#include "documents/TablasDocumentos.h"
#include "ledger/TablasLedger.h"

namespace clases {

inline void registraTodas() {
  registraTablasCore();
  registraTablasLedger();
  registraTablasDocumentos();
  registraTablasAdmin();
}

using EsDeClase = std::function<bool(const JSERVER&)>;

template <class T>
std::pair<const std::string, EsDeClase> clase() {
  return {std::string(T::CLASE), [](const JSERVER& t) { return typeid(t) == typeid(T); }};
}

// Class name -> whether a table is an instance of exactly that typed class.
inline const std::map<std::string, EsDeClase, std::less<>>& clasesTipadas() {
  static const std::map<std::string, EsDeClase, std::less<>> m{
      clase<FPARAMETROS>(), clase<FPARGEN>(), clase<FEMPRESAS>(), clase<FCUENTAS>(), clase<FBANCOS>(),
      clase<FCLIENTES>(), clase<FEMITIDAS>(), clase<FEXAPUNTES>(), clase<FEXTRAS>(), clase<FIVA>(),
      clase<FMOVBANCOS>(), clase<FOPERACIONES>(), clase<FPAGOS>(), clase<FPROVEEDORES>(), clase<FRECIBIDAS>(),
      clase<FREFERENCIAS>(), clase<FREFAPUNTES>(), clase<FDIARIO>(), clase<FDIARIOTXT>(),
      clase<FVENCIMIENTOS>(), clase<FERIVA>(), clase<FTIPOVTOS>(), clase<FLBI>(), clase<FAJUSTES>(),
      clase<FDIRECTOS>(), clase<FRECIBOS>(), clase<FACTIVIDAD>(), clase<FANALITICA>(), clase<FALBEMI>(),
      clase<FALBREC>(), clase<FALBREP>(), clase<FALBPRE>(), clase<FALBINV>(), clase<FALBPED>(), clase<FAPU>(),
      clase<FAPUPRE>(), clase<FARTICULOS>(), clase<FARTICULOSC>(), clase<FFAMILIAS>(), clase<FFAMILIASC>(),
      clase<FFOTOS>(), clase<FINFORMES>(), clase<FINFAPUN>(), clase<FFORMDOC>(), clase<FFORMHOJA>(),
      clase<FEXPLANTILLAS>(), clase<FETICOD>(), clase<FETIDAT>(),
  };
  return m;
}

}  // namespace clases
