#pragma once
// The Qt implementation of the GUI seam: message boxes, choosers and desktop
// services over QMessageBox, QFileDialog, QColorDialog, QFontDialog,
// QDesktopServices, QProcess and the desktop trash. The warning dialog and
// the progress window are windows of the core services: the application's
// presenter derives from this class and supplies them.
// Requires a QApplication; GUI thread only.

#include "platform/ui/Presenter.h"

namespace gui {

class QtPresenter : public ui::Presenter {
 public:
  void error(ui::Window* owner, const std::string& text) override;
  void information(ui::Window* owner, const std::string& caption, const std::string& text) override;
  void warning(ui::Window* owner, const std::string& caption, const std::string& text) override;
  bool question(ui::Window* owner, const std::string& caption, const std::string& text) override;
  bool diagnostic(const std::string& text) override;
  void processPendingEvents() override;
  bool openDocument(const std::string& path) override;
  bool moveToTrash(const std::string& path) override;
  bool copyToTrash(const std::string& path) override;
  bool moveHeldToTrash(const os::TrashItem& item) override;
  bool copyHeldToTrash(const std::string& path, int fd) override;
  std::unique_ptr<ui::Process> startProcess(const std::string& program,
                                            const std::vector<std::string>& arguments) override;
  std::optional<std::string> chooseFile(const ui::FileRequest& request) override;
  std::optional<std::string> chooseFolder(const ui::FolderRequest& request) override;
  std::optional<std::uint32_t> chooseColour(ui::Window* owner, std::uint32_t initial) override;
  std::optional<ui::FontChoice> chooseFont(ui::Window* owner, const ui::FontChoice& initial) override;
  // The primary screen's size and available area, and the style's frame,
  // scroll bar and title bar measures.
  ui::ScreenMetrics screenMetrics() const override;
};

// The desktop trash that moveToTrash uses, for a presenter without boxes
// (os/Trash.h: the running account's own, reached through held folders).
bool moveToDesktopTrash(const std::string& path);
bool moveToDesktopTrash(const os::TrashItem& item);
// copyToTrash's: a copy of the file, made in a work folder beside it
// (os/ScratchFolder.h), is sent to the trash and recorded there as the file
// from its own folder, so that the desktop restores it where it was. With
// `fd`, the copy is of the file that descriptor holds.
bool copyToDesktopTrash(const std::string& path);
bool copyToDesktopTrash(const std::string& path, int fd);

}  // namespace gui
