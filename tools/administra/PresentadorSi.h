#pragma once
// The presenter of an order without a window (crea, pruebas, recupera,
// purga, renumera, and control --opciones where no window can be seen),
// installed for the whole run: nobody is there to answer
// a box, so every message goes to standard error, every question gets the
// answer the README gives these orders (yes, said after the question), the
// diagnostic box lets the run go on, the warning dialog cancels, choosers
// choose nothing and the progress window shows nothing. The trash is the
// desktop's. Single GUI thread.

#include <iostream>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "platform/gui/QtPresenter.h"
#include "platform/ui/Presenter.h"
#include "platform/ui/ProgressWindow.h"

namespace administra {

class PresentadorSi : public ui::Presenter {
 public:
  void error(ui::Window*, const std::string& text) override {
    std::cerr << text << "\n";
    ++errores;
  }
  void information(ui::Window*, const std::string&, const std::string& text) override { std::cerr << text << "\n"; }
  void warning(ui::Window*, const std::string&, const std::string& text) override { std::cerr << text << "\n"; }
  bool question(ui::Window*, const std::string&, const std::string& text) override {
    std::cerr << text << " Sí\n";
    return true;
  }
  bool diagnostic(const std::string& text) override {
    std::cerr << text << "\n";
    return true;
  }
  ui::WarningAnswer warningDialog(ui::Window*, const std::string& text) override {
    std::cerr << text << "\n";
    return {};
  }
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window*) override { return ui::silentProgress(nullptr); }
  void processPendingEvents() override {}
  bool openDocument(const std::string&) override { return false; }
  bool moveToTrash(const std::string& path) override { return gui::moveToDesktopTrash(path); }
  bool copyToTrash(const std::string& path) override { return gui::copyToDesktopTrash(path); }
  bool moveHeldToTrash(const os::TrashItem& item) override { return gui::moveToDesktopTrash(item); }
  bool copyHeldToTrash(const std::string& path, int fd) override { return gui::copyToDesktopTrash(path, fd); }
  std::unique_ptr<ui::Process> startProcess(const std::string&, const std::vector<std::string>&) override {
    return ui::processNotStarted("una orden sin ventana no arranca programas");
  }
  std::optional<std::string> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder(const ui::FolderRequest&) override { return std::nullopt; }
  std::optional<std::uint32_t> chooseColour(ui::Window*, std::uint32_t) override { return std::nullopt; }
  std::optional<ui::FontChoice> chooseFont(ui::Window*, const ui::FontChoice&) override { return std::nullopt; }

  int errores = 0;  // error messages shown
};

}  // namespace administra
