#pragma once
// One DBF file of the source package, read only: opened with a read lock
// (no one writes it meanwhile), no index opened, nothing ever written.
// The constructor checks the header, the fields the import needs and that
// the file holds every record its header counts, or throws Error with a
// Spanish message naming the file and the problem; afterwards reads cannot
// run past the file. Texts are decoded by the header's code-page mark.
// Deleted records are hidden. Single-threaded; the file stays open (and
// locked) for the object's life.
//
// Layout read (little-endian):
//   0   1  version: 0x03 dBase III, 0x83 dBase III with memo (memos unused),
//          0xF5 FoxPro with memo, 0x30/0x31 Visual FoxPro
//   4   4  record count
//   8   2  header length (data starts here)
//   10  2  record length (deletion flag + fields)
//   29  1  code-page mark: 0x01 437, 0x02 850, 0x03/0x57 1252, 0x00 850
//   32  32 per field: name (11, NUL-padded), type (1), -, length (1 at 16),
//          decimals (1 at 17); the list ends with 0x0D
//   each record: flag ("*" deleted, " " live), then the fields in order

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Date.h"
#include "platform/runtime/Error.h"

struct CampoOrigen {
  std::string nombre;  // upper case
  char tipo = 'C';
  int longitud = 0;
  int decimales = 0;
  int desplazamiento = 0;  // from the record's start (the flag is byte 0)
};

// A field the import reads: name and type letter.
struct CampoRequerido {
  std::string nombre;
  char tipo;
};

// The fields each source file must have (pscue, pscon, pscu2).
const std::vector<CampoRequerido>& camposSubcuentas();
const std::vector<CampoRequerido>& camposDiario();
const std::vector<CampoRequerido>& camposClientesProveedores();

// "pscue" + "03" + ".dbf" after the import folder, as the source names them.
std::string ficheroOrigen(const std::string& carpeta, const std::string& prefijo, const std::string& empresa);

class FicheroOrigen {
 public:
  // Throws Error (EG_OPEN for a missing file, EG_CORRUPTION otherwise).
  FicheroOrigen(const std::string& ruta, const std::vector<CampoRequerido>& requeridos);

  const std::string& ruta() const { return ruta_; }
  CodePage paginaCodigos() const { return cp_; }
  const std::vector<CampoOrigen>& campos() const { return campos_; }
  // Field index by name; Error when absent.
  int campo(const std::string& nombre) const;
  std::uint32_t cabeceraRegistros() const { return total_; }

  // Cursor over the live records in stored order.
  void primero();
  bool fin() const { return recno_ > total_; }
  void siguiente();
  std::uint32_t recno() const { return recno_; }  // 1..

  // The current record's field: decoded text with its trailing blanks; a
  // number (blank is 0; Error for text that is not one); a date (blank is
  // the empty date; Error for a bad one).
  std::string texto(int campo) const;
  double numero(int campo) const;
  Date fecha(int campo) const;

 private:
  void cargaActual();
  std::string crudo(int campo) const;
  Error errorRegistro(int campo, const std::string& que) const;

  std::string ruta_;
  os::File file_;
  CodePage cp_ = CodePage::Dos850;
  std::vector<CampoOrigen> campos_;
  std::uint32_t total_ = 0;
  std::uint32_t cabecera_ = 0;
  std::uint32_t longitudRegistro_ = 0;
  std::uint32_t recno_ = 1;
  std::string registro_;
};
