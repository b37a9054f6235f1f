#pragma once
// The folder chooser behind Presenter::chooseFolder: a title area of two
// lines (30 pixels high), a tree of folders opened down to the start folder
// (selected), "Nueva carpeta" (enabled only on a folder) and "Aceptar" and
// "Cancelar". "Nueva carpeta" asks a name in NewFolderDialog, checks it is
// one path component, creates it under the selection (the system's error
// text on failure) and selects it. Folders are read when their branch
// opens, synchronously. Modal runs go through runModal (DataDialog.h).
// GUI thread only.

#include <QDialog>
#include <optional>
#include <string>

class QLabel;
class QLineEdit;
class QPushButton;
class QTreeWidget;
class QTreeWidgetItem;

namespace gui {

// "Nueva carpeta": the name of a new folder, at most 255 characters.
class NewFolderDialog : public QDialog {
  Q_OBJECT
 public:
  explicit NewFolderDialog(QWidget* parent);
  QLineEdit* edit() const { return edit_; }
  std::string FOLDERNAME() const;

 private:
  QLineEdit* edit_;
};

class FolderDialog : public QDialog {
  Q_OBJECT
 public:
  FolderDialog(QWidget* parent, const std::string& caption, const std::string& title, const std::string& start);

  // The selected folder without trailing separator ("/" stays), or none.
  std::optional<std::string> selectedFolder() const;
  // Selects a folder, opening the tree down to it; false when it is no folder.
  bool select(const std::string& path);
  // "Nueva carpeta": asks the name and makes the folder.
  void newFolder();

  QTreeWidget* tree() const { return tree_; }
  QPushButton* newFolderButton() const { return newFolder_; }
  QLabel* titleLabel() const { return title_; }

 private:
  QTreeWidgetItem* itemFor(const std::string& path);
  void fill(QTreeWidgetItem* item);
  void selectionChanged();

  QLabel* title_;
  QTreeWidget* tree_;
  QPushButton* newFolder_;
  QPushButton* ok_;
};

}  // namespace gui
