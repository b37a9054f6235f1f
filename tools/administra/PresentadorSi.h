#pragma once
// The presenter of an order without a window (crea, pruebas, recupera,
// purga, renumera), installed for the whole run: nobody is there to answer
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
  std::unique_ptr<ui::ProgressWindow> openProgress(ui::Window*) override { return std::make_unique<SinProgreso>(); }
  void processPendingEvents() override {}
  bool openDocument(const std::string&) override { return false; }
  bool moveToTrash(const std::string& path) override { return gui::moveToDesktopTrash(path); }
  std::unique_ptr<ui::Process> startProcess(const std::string&, const std::vector<std::string>&) override {
    return std::make_unique<SinProceso>();
  }
  std::optional<std::string> chooseFile(const ui::FileRequest&) override { return std::nullopt; }
  std::optional<std::string> chooseFolder(const ui::FolderRequest&) override { return std::nullopt; }
  std::optional<std::uint32_t> chooseColour(ui::Window*, std::uint32_t) override { return std::nullopt; }
  std::optional<ui::FontChoice> chooseFont(ui::Window*, const ui::FontChoice&) override { return std::nullopt; }

  int errores = 0;  // error messages shown

 private:
  class SinProgreso final : public ui::ProgressWindow {
   public:
    void TEXTO(const std::string&) override {}
    void PRINCIPAL(const std::string&) override {}
    void showCancel(bool) override {}
    void PONTOTAL(std::int32_t) override {}
    void hideBar() override {}
    void POSICION(std::int32_t) override {}
    bool LCANCELADO() const override { return false; }
    void TERMINAR() override {}
  };
  class SinProceso final : public ui::Process {
   public:
    bool started() const override { return false; }
    std::string errorText() const override { return "una orden sin ventana no arranca programas"; }
    bool running() override { return false; }
    std::optional<int> exitCode() override { return std::nullopt; }
    std::int64_t processId() const override { return 0; }
    bool waitForEnd(int) override { return true; }
  };
};

}  // namespace administra
