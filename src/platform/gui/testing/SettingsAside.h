#pragma once
// Qt's own dialogs keep their state (the file dialog's columns and view) in
// the user's settings: while one of these lives, they read and write a
// folder of the test's instead, so a test starts from no state and leaves
// the user's alone. Include from tests only.

#include <QSettings>
#include <QStandardPaths>
#include <string>

namespace gui::testing {

class SettingsAside {
 public:
  explicit SettingsAside(const std::string& folder) { use(QString::fromStdString(folder)); }
  ~SettingsAside() { use(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)); }
  SettingsAside(const SettingsAside&) = delete;
  SettingsAside& operator=(const SettingsAside&) = delete;

 private:
  static void use(const QString& folder) { QSettings::setPath(QSettings::NativeFormat, QSettings::UserScope, folder); }
};

}  // namespace gui::testing
