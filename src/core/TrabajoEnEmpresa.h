#pragma once
// Working on a company other than the host's open one (a copy being made,
// the base folder, a company being emptied). For its lifetime the
// registry's tables come from that company's folder: the search path, the
// folder of the registry's existence check, model copy and open markers
// (PATH of GPARAMETROS) all name it, so one bare name never means two
// folders. GPARAMETROS is a fresh object for that company (not read: the
// caller reads it when it needs its values).
// Entering closes every table of the registry; leaving, by any path, closes
// them again and puts back the host's state: its GPARAMETROS object, the
// search path, the account length, the amount decimals and the registry's
// read-only mode. Nests. Single GUI thread.

#include <cstdint>
#include <memory>
#include <string>

class BASESERVIDORES;
class RPARAMETROS;

class TrabajoEnEmpresa {
 public:
  // Company n: its folder under GDIRPROGRAMA (carpetaEmpresa).
  explicit TrabajoEnEmpresa(std::uint16_t empresa);
  // Any folder that holds a company's tables ("base"); numero is the
  // identity the parameters carry meanwhile.
  TrabajoEnEmpresa(const std::string& carpeta, std::uint32_t numero);
  ~TrabajoEnEmpresa();
  TrabajoEnEmpresa(const TrabajoEnEmpresa&) = delete;
  TrabajoEnEmpresa& operator=(const TrabajoEnEmpresa&) = delete;

  // The folder worked on, ending in a separator.
  const std::string& carpeta() const { return carpeta_; }

 private:
  std::string carpeta_;
  std::unique_ptr<RPARAMETROS> parametrosHost_;
  std::string rutaHost_;
  std::int16_t digitosHost_;
  std::int16_t decimalesHost_;
  bool soloLecturaHost_ = false;
  bool registroPropio_ = false;  // there was no registry: this one goes at the end
};
