#include "platform/os/FailureCause.h"

#include <fcntl.h>
#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <climits>

#include "platform/os/Path.h"
#include "platform/os/Replacement.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {

// Whether one of the names along `path` is longer than the file system of
// its folder takes, rather than the path as a whole.
bool nameTooLong(std::string_view path) {
  const std::string p = native(path);
  const std::string folder = parentDir(p);
  long limit = ::pathconf(folder.empty() ? "." : resolve(folder).c_str(), _PC_NAME_MAX);
  if (limit <= 0) limit = NAME_MAX;
  std::size_t start = 0;
  while (start <= p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    if (static_cast<long>(end - start) > limit) return true;
    start = end + 1;
  }
  return false;
}

// A refusal is the folder's only where the folder itself refuses us (we
// may not write it, or not reach into it). In a folder a group shares, a
// file a colleague keeps to himself refuses us too, and asking the owner
// of the folder would not help: the file is named then, when we may not
// write it, or not read it to take it first, or when it is another's in a
// folder that lets only a file's owner replace it (the sticky bit, /tmp).
std::string deniedCause(std::string_view path) {
  const std::string p = resolve(path);
  const std::string folder = parentDir(p).empty() ? std::string(".") : parentDir(p);
  struct stat st {}, in {};
  if (accessOf(folder, W_OK | X_OK, true) == 0 && statOf(p, st) == 0 &&
      S_ISREG(st.st_mode)) {
    if (accessOf(p, W_OK, true) != 0) return "no hay permiso para escribir en el fichero";
    if (accessOf(p, R_OK, true) != 0) return "no hay permiso para leer el fichero";
    if (statOf(folder, in) == 0 && (in.st_mode & S_ISVTX) && st.st_uid != ::geteuid() &&
        in.st_uid != ::geteuid())
      return "el fichero es de otro usuario, y la carpeta solo deja sustituirlo a su dueño";
  }
  // A bare name is in the working folder, which the user knows by its path.
  return "no hay permiso para escribir en la carpeta " +
         (parentDir(path).empty() ? withSlash(currentDir()) : parentDir(path));
}

// What stands at `path` where a file was looked for, as the end of a
// sentence about that name.
std::string notAFileCause(std::string_view path) {
  struct stat st {};
  if (lstatOf(native(path), st) != 0) return "no es un fichero";
  if (S_ISDIR(st.st_mode)) return "es una carpeta, no un fichero";
  if (S_ISFIFO(st.st_mode)) return "es una FIFO, no un fichero";
  if (S_ISSOCK(st.st_mode)) return "es un socket, no un fichero";
  if (S_ISCHR(st.st_mode) || S_ISBLK(st.st_mode)) return "es un dispositivo, no un fichero";
  return "no es un fichero";
}

std::string accountName(uid_t uid) {
  struct passwd pw {}, *found = nullptr;
  char buf[4096];
  if (::getpwuid_r(uid, &pw, buf, sizeof buf, &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

// The first link along `path` that another account owns and that leads to
// what that account does not own, told with its owner.
std::string foreignLinkCause(std::string_view path) {
  const std::string p = native(path);
  std::size_t end = p.empty() || p[0] != '/' ? 0 : 1;
  while (end <= p.size()) {
    end = std::min(p.find('/', end), p.size());
    const std::string name = p.substr(0, end);
    struct stat link {}, target {};
    if (!name.empty() && name.back() != '/' && ::lstat(name.c_str(), &link) == 0 && S_ISLNK(link.st_mode) &&
        link.st_uid != ::geteuid() && ::stat(name.c_str(), &target) == 0 && target.st_uid != link.st_uid)
      return name + " es un enlace de la cuenta " + accountName(link.st_uid) +
             " que lleva a lo que no es suyo, y el programa no lo sigue";
    ++end;
  }
  return "un enlace de otra cuenta lleva a lo que no es suyo, y el programa no lo sigue";
}

}  // namespace

std::string fileInFolderPath(std::string_view folder) {
  const std::string p = native(folder);
  std::size_t end = p.empty() || p[0] != '/' ? 0 : 1;
  while (end < p.size()) {
    end = p.find('/', end);
    if (end == std::string::npos) end = p.size();
    const std::string name = p.substr(0, end);
    struct stat st {};
    if (!name.empty() && name.back() != '/') {
      if (statOf(resolve(name), st) != 0) return {};
      if (!S_ISDIR(st.st_mode)) return name;
    }
    ++end;
  }
  return {};
}

std::string missingFolderCause(std::string_view folder) {
  const std::string file = fileInFolderPath(folder);
  if (!file.empty()) return file + " es un fichero, no una carpeta";
  return "no existe la carpeta " + std::string(folder);
}

std::string failureCause(int osCode, std::string_view path) {
  switch (osCode) {
    case 112: return "no queda espacio en el disco";
    case 1117: return "el disco ha fallado";
    case OS_ACCESSDENIED: return deniedCause(path);
    case OS_PATHNOTFOUND:
    case OS_NOTFOUND:
      // A bare name is in the working folder, which the user knows by its path.
      return missingFolderCause(parentDir(path).empty() ? withSlash(currentDir()) : parentDir(path));
    case OS_SHARING:
      // A job may name as its output a file it is reading itself.
      return openInThisProcess(std::string(path)) ? "lo está usando este mismo programa" : "lo está usando otro programa";
    case OS_NAMETOOLONG: return nameTooLong(path) ? "el nombre es demasiado largo" : "la ruta es demasiado larga";
    case OS_GONE: return "otro programa lo ha borrado mientras se escribía";
    case OS_SWAPPED:
      return "otra cuenta ha cambiado la carpeta de trabajo del programa en " + parentDir(path) +
             " mientras se escribía, y no se ha tocado nada suyo";
    case OS_NOTREGULAR: return notAFileCause(path);
    case OS_LINK: return "es un enlace simbólico, que el programa no sigue";
    case OS_FOREIGNLINK: return foreignLinkCause(path);
    default: return "error del sistema " + std::to_string(osCode);
  }
}

std::string unwritableTarget(std::string_view path) {
  const std::string p = native(path);
  if (isDirectory(p)) return "es una carpeta";
  if (!p.empty() && p.back() == '/') return missingFolderCause(path);
  if (p.size() >= PATH_MAX) return failureCause(OS_NAMETOOLONG, path);
  // The file system of the folder says how long a name it takes, before
  // anything is made there.
  struct stat st {};
  if (lstatOf(resolve(p), st) == ENAMETOOLONG) return failureCause(OS_NAMETOOLONG, path);
  return {};
}

std::string visiblePath(std::string_view path) {
  const std::string p = native(path);
  std::size_t start = 0;
  while (start < p.size()) {
    std::size_t end = p.find('/', start);
    if (end == std::string::npos) end = p.size();
    if (ScratchFolder::isWorkFolderName(std::string_view(p).substr(start, end - start))) {
      // A bare work folder lies in the working folder, which the user knows
      // by its path.
      return start == 0 ? withSlash(currentDir()) : p.substr(0, start);
    }
    start = end + 1;
  }
  return p;
}

namespace {

std::string capitalized(std::string s) {
  if (!s.empty() && s[0] >= 'a' && s[0] <= 'z') s[0] = static_cast<char>(s[0] - 'a' + 'A');
  return s;
}

}  // namespace

std::string failureSentence(const Error& e) {
  const std::string shown = shownPath(e.FILENAME);
  if (shown.empty()) return e.DESCRIPTION;
  const std::string visible = visiblePath(shown);
  if (visible != shown) {
    // The program's own work: the user knows the folder it happens in.
    if (e.OSCODE == 0) return e.DESCRIPTION + ": " + visible;
    const std::string cause = failureCause(e.OSCODE, visible + fileName(shown));
    if (cause.find(visible) != std::string::npos) return capitalized(cause);
    return "No se puede escribir en la carpeta " + visible + ": " + cause;
  }
  const std::string name = fileName(shown);
  const bool named = !name.empty() && e.DESCRIPTION.find(name) != std::string::npos;
  if (e.OSCODE == 0) return named ? e.DESCRIPTION : e.DESCRIPTION + ": " + shown;
  const std::string cause = failureCause(e.OSCODE, shown);
  switch (e.OSCODE) {
    case OS_SHARING: return "El fichero " + shown + " " + cause;
    case OS_NOTFOUND:
    case OS_PATHNOTFOUND:
      // Missing itself, or its folder is: the sentence says which.
      if (isDirectory(parentDir(shown).empty() ? "." : parentDir(shown))) return "No existe el fichero " + shown;
      return "No se puede usar el fichero " + shown + ": " + cause;
    default: break;
  }
  return (named ? e.DESCRIPTION : e.DESCRIPTION + " " + shown) + ": " + cause;
}

}  // namespace os
