#pragma once
// A simple HTML report written line by line (headings, title bars,
// paragraphs, lists, tables, indented blocks) and then shown in the user's
// browser. The look is fixed: the head links "estilo.css" and the background
// "cuaderno.gif" beside the report. The file is Windows-1252, every line ends
// in CR LF. Texts are escaped (& < > "); FW, FWLN and DIRECTO write raw
// markup. A document that could not be created, whose write failed, or that
// was closed writes nothing more. The file is reached through os::File, so
// a test's file system can fill the disk under it.

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "platform/os/File.h"
#include "platform/runtime/Error.h"

class DOCHTM {
 public:
  // INIT: creates the file (emptying an existing one) and writes the head.
  DOCHTM(std::string fileName, std::string_view title);
  ~DOCHTM();  // AXIT: closes the document when still open
  DOCHTM(const DOCHTM&) = delete;
  DOCHTM& operator=(const DOCHTM&) = delete;

  void CIERRA();                 // footer, then closes the file
  void FW(std::string_view text);
  void MUESTRA();                // closes when still open, then opens the file with EJECUTA
  void CABECERA(std::string_view title);
  void FWLN(std::string_view text);
  void IDENTAR(bool lOpen);
  void LISTA(bool lOpen);
  void LISTAELEM(std::string_view text);
  std::string CAMBIOTEXTO(std::string_view text) const;
  void PARRAFO(std::string_view text);
  void ROTULO(std::string_view text);
  void CRLF(int count = 1);
  void ENCABEZADO(int level, std::string_view text);
  void TABLA(bool lOpen, std::string_view attributes = "");
  void FILA(bool lOpen);
  void CELDA(std::string_view text, std::string_view attributes = "");
  void DIRECTO(std::string_view text);

  bool abierto() const { return open_; }
  const std::string& fichero() const { return fileName_; }
  // True once a write failed (disk full, I/O error): what followed is lost.
  bool escrituraFallida() const { return writeFailed_; }
  // The file layer's Error of the failed creation or write (file and cause),
  // when there was one.
  const std::optional<Error>& fallo() const { return fallo_; }

 private:
  os::File file_;
  std::uint64_t offset_ = 0;
  bool open_ = false;
  std::optional<Error> fallo_;
  std::string fileName_;
  int depth_ = 0;
  bool writeFailed_ = false;
};
