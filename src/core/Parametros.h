#pragma once
// RPARAMETROS: the parameters of the open company, one object for the whole
// run, held in GPARAMETROS (core/Globals.h). Start-up creates it without
// reading it; company opening sets the identity below. The identity is never
// stored in the parameter table: it says which company is open and where.

#include <cstdint>
#include <string>

class RPARAMETROS {
 public:
  // The company number.
  std::uint32_t NUMEMPRESA() const { return numEmpresa_; }
  void NUMEMPRESA(std::uint32_t n) { numEmpresa_ = n; }
  // The company folder, ending in a separator: every company file name is
  // this plus its base name.
  const std::string& PATH() const { return path_; }
  void PATH(const std::string& folder) { path_ = folder; }
  // The company name; set by company management, empty otherwise.
  const std::string& EMPRESA() const { return empresa_; }
  void EMPRESA(const std::string& nombre) { empresa_ = nombre; }

 private:
  std::uint32_t numEmpresa_ = 0;
  std::string path_;
  std::string empresa_;
};
