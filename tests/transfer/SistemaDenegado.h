#pragma once
// A file system over the operating system's that refuses, under one folder,
// what a folder without write permission or a read-only disk refuses: new
// files (EACCES), or every open for writing (EROFS). The tests run as root,
// whom permissions do not stop; this stands for them. Installed for the
// life of the object.

#include <cerrno>
#include <memory>
#include <string>

#include "platform/os/File.h"
#include "platform/os/HeldFolder.h"
#include "platform/os/Path.h"

namespace testtransfer {

class SistemaDenegado final : public os::FileSystem {
 public:
  enum Modo { SinCrear, SoloLectura };
  SistemaDenegado(std::string carpeta, Modo modo)
      : carpeta_(std::move(carpeta)), modo_(modo), anterior_(os::setFileSystem(this)) {}
  ~SistemaDenegado() override { os::setFileSystem(anterior_); }
  SistemaDenegado(const SistemaDenegado&) = delete;
  SistemaDenegado& operator=(const SistemaDenegado&) = delete;
  // By where a path leads: a job reaches its own work folder through the
  // descriptor it holds (os/HeldFolder.h).
  std::unique_ptr<os::FileBackend> open(const std::string& path, const os::OpenOptions& o, int& err) override {
    if (os::shownPath(path).starts_with(carpeta_)) {
      if (modo_ == SinCrear && o.create && !os::exists(path)) {
        err = EACCES;
        return nullptr;
      }
      if (modo_ == SoloLectura && o.write) {
        err = EROFS;
        return nullptr;
      }
    }
    return os::osFileSystem().open(path, o, err);
  }
  std::unique_ptr<os::FileBackend> create(const std::string& path, std::string_view bytes,
                                          const os::OpenOptions& o, int& err) override {
    if (os::shownPath(path).starts_with(carpeta_)) {
      err = modo_ == SinCrear ? EACCES : EROFS;
      return nullptr;
    }
    return os::osFileSystem().create(path, bytes, o, err);
  }

 private:
  std::string carpeta_;
  Modo modo_;
  os::FileSystem* anterior_;
};

}  // namespace testtransfer
