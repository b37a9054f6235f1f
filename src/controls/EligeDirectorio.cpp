#include "controls/EligeDirectorio.h"

#include "platform/ui/FolderName.h"
#include "platform/ui/Presenter.h"

std::string ELIGEDIRECTORIO(ui::Window* owner, const std::string& titulo, const std::string& inicio) {
  ui::FolderRequest pide;
  pide.owner = owner;
  pide.caption = kCaptionEligeDirectorio;
  pide.title = titulo;
  pide.startFolder = inicio;
  const auto elegida = ui::presenter().chooseFolder(pide);
  if (!elegida || elegida->empty()) return {};
  return ui::withoutTrailingSeparator(*elegida);
}
