#pragma once
// A text file read line by line through a 4096-byte buffer, and written
// straight through (unbuffered). Lines end in CR LF; the file holds
// Windows-1252 and the program's text is UTF-8, so lines are converted both
// ways. One instance owns one file, closed by CLOSE or on destruction.
//
// States: closed (EOF_ true) -> OPEN with data (EOF_ false) -> READLN ...
// -> EOF_ true after the call that returned the last line; CREATE leaves
// EOF_ true (writing only). A last line without CR LF and a line longer than
// the buffer come back whole; no empty line is made up at the end.

#include <string>
#include <string_view>

#include "platform/os/File.h"

class MDTEXTFILE {
 public:
  static constexpr std::size_t kBuffer = 4096;

  // Opens the file (lCreate false) or creates it; the name is kept trimmed
  // and in upper case, and found on disk without regard to letter case.
  explicit MDTEXTFILE(std::string_view name, bool lCreate = false);
  ~MDTEXTFILE();  // AXIT
  MDTEXTFILE(const MDTEXTFILE&) = delete;
  MDTEXTFILE& operator=(const MDTEXTFILE&) = delete;

  void CLOSE();
  bool EOF_() const { return eof_; }
  std::string READLN();       // the next line without CR LF; "" at the end
  void READBUF();
  bool READY() const { return fd_ >= 0 && !eof_; }
  void RESET();
  const std::string& FILENAME() const { return fileName_; }
  bool OPEN();                // false when already open or the file cannot be opened
  bool CREATE();              // false when already open or the file cannot be created
  bool WRITELN(std::string_view text);
  bool WRITE(std::string_view text);
  // Appends the lines of another file; a missing or empty file adds nothing.
  void APPENDFILE(std::string_view name);

 private:
  bool escribe(const std::string& bytes);
  bool abre(const std::string& path, const os::OpenOptions& options);

  // Opened through the file layer; read and written through its descriptor.
  os::File file_;
  int fd_ = -1;
  std::string fileName_;
  bool eof_ = true;
  std::string buffer_;        // kBuffer bytes while a file is open
  std::size_t pos_ = 0;       // bytes of the buffer consumed
  std::size_t leidos_ = 0;    // valid bytes in the buffer
};
