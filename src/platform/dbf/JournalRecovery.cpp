#include "platform/dbf/JournalRecovery.h"

#include <memory>
#include <utility>
#include <vector>

#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalRollback.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Settings.h"

namespace dbf {

using namespace journal;

namespace {

// Why member m no longer is the file the dead process left, or "".
std::string changedSince(const ParsedJournal& j, const ParsedMember& m, const std::string& folder, bool sameBoot) {
  if (m.flags & kMemberCreated) return {};
  const std::string path = os::join(folder, m.name);
  std::string identityOf = path;
  std::uint64_t device = m.start.device, inode = m.start.inode;
  if (m.kept && os::exists(os::join(folder, m.keepName))) identityOf = os::join(folder, m.keepName);
  if (!os::exists(identityOf)) return "falta el fichero " + m.name;
  os::FileStamp s;
  try {
    os::File f(identityOf, os::OpenOptions{}, "OPEN");
    s = f.stamp();
  } catch (const Error& e) {
    return "no se puede leer el fichero " + m.name;
  }
  if (s.device != device || s.inode != inode) return "el fichero " + m.name + " ha sido sustituido";
  if (identityOf != path) return {};  // the replacement in place is the dead unit's own
  // A torn tail may have taken the member's last Open record with it.
  if (sameBoot && !m.open && !j.tornTail) {
    const std::uint64_t size = m.stamped ? m.stampSize : m.start.size;
    const std::int64_t mtime = m.stamped ? m.stampMtime : m.start.mtimeNs;
    if (s.size != size || s.mtimeNs != mtime) return "el fichero " + m.name + " ha cambiado después del fallo";
  }
  return {};
}

// The table whose journal this is, by its file name.
std::string tableNameOf(const ParsedJournal& j, const std::string& journalPath) {
  if (j.headerOk && j.members[0].present) return j.members[0].name;
  return os::changeExtension(os::fileName(journalPath), ".dbf");
}

[[noreturn]] void cannotUndoReadOnly(const std::string& journalPath) {
  Error e(EG_OPEN, "OPEN",
          "La tabla " + upperAscii(os::changeExtension(os::fileName(journalPath), "")) +
              " tiene cambios sin terminar que no se pueden deshacer: la carpeta es de solo lectura",
          journalPath, OS_ACCESSDENIED);
  throw e;
}

// A journal this process may not write: a live unit elsewhere still holds
// its lock (Busy), or it is hot and nobody may read its table.
Recovery unwritableJournal(const std::string& journalPath) {
  try {
    os::OpenOptions o;
    o.lock = os::LockMode::Read;
    os::File probe(journalPath, o, "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) {
      Recovery busy;
      busy.outcome = Recovery::Outcome::Busy;
      return busy;
    }
    if (e.OSCODE == OS_NOTFOUND) return {};
  }
  cannotUndoReadOnly(journalPath);
}

[[noreturn]] void damagedJournal(const ParsedJournal& j, const std::string& journalPath) {
  const std::string table = tableNameOf(j, journalPath);
  const std::string why = !j.headerOk ? "su cabecera no es válida"
                          : j.cutShort ? "le faltan datos que ya estaban guardados"
                              : "registro no válido en la posición " + std::to_string(j.damagedAt);
  Error e(EG_CORRUPTION, "OPEN",
          "El diario de cambios " + os::fileName(journalPath) + " de la tabla " + table + " está dañado (" + why +
              "): los cambios sin terminar de la tabla no se pueden deshacer con seguridad, y no se ha "
              "modificado ninguno de los dos ficheros. Guarde una copia de la carpeta y decida con la "
              "herramienta de tablas: \"dbftool journal " + table + " --undo\" deshace lo que el diario "
              "aún prueba y deja el resto como está; \"dbftool journal " + table + " --discard\" deja la tabla "
              "como está. Las dos guardan antes una copia de los ficheros; después, reconstruya los índices "
              "de la tabla.",
          journalPath);
  e.SUBCODE = kJournalDamaged;
  throw e;
}

std::string setAsideName(const std::string& journalPath) {
  for (int n = 1;; ++n) {
    const std::string p = journalPath + "." + std::to_string(n) + ".bad";
    if (!os::exists(p)) return p;
  }
}

}  // namespace

void journal::sweepGroup(const std::string& masterPath, const std::string& except) {
  const MasterRecord master = readMaster(masterPath);
  bool left = false;
  for (const std::string& jp : master.journals) {
    if (jp == except || !os::exists(jp)) continue;
    try {
      const Recovery r = recoverJournalFile(jp, false);
      if (r.outcome == Recovery::Outcome::Busy || os::exists(jp)) left = true;
    } catch (const Error&) {
      left = true;  // its table is in use: rolled back when it is opened
    }
  }
  if (!left) {
    os::removeFile(masterPath);
    if (settings().syncCommits) syncFolder(os::parentDir(masterPath));
  }
}

namespace {
JournalWarningHandler& handlerSlot() {
  static JournalWarningHandler h;
  return h;
}
}  // namespace

JournalWarningHandler setJournalWarningHandler(JournalWarningHandler handler) {
  return std::exchange(handlerSlot(), std::move(handler));
}

void reportJournalWarning(const Error& warning) {
  if (handlerSlot()) handlerSlot()(warning);
}

Recovery recoverJournal(const std::string& tablePath) { return recoverJournalFile(Journal::pathFor(tablePath)); }

Recovery recoverJournalFile(const std::string& journalPath, bool sweep) {
  Recovery out;
  if (!os::exists(journalPath)) return out;
  const std::string folder = os::parentDir(journalPath);
  os::File jf;
  try {
    jf = os::File(journalPath, exclusiveWrite(), "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) {
      out.outcome = Recovery::Outcome::Busy;
      return out;
    }
    if (e.OSCODE == OS_NOTFOUND) return out;
    if (e.OSCODE == OS_ACCESSDENIED) return unwritableJournal(journalPath);
    throw;
  }
  const bool sync = settings().syncCommits;
  ParsedJournal j = parseJournal(jf);
  if (!j.headerOk && !headerNeverSynced(jf)) damagedJournal(j, journalPath);
  auto discard = [&] {
    os::removeFile(journalPath);
    jf.close();
    if (sync) syncFolder(folder);
    out.outcome = Recovery::Outcome::Discarded;
    return out;
  };
  if (!j.headerOk) return discard();
  if (!j.groupId.empty()) {
    const MasterRecord master = readMaster(j.masterPath);
    if (!master.ok || master.groupId != j.groupId) return discard();
  }
  // A record that fails its check below the barrier may have a member
  // write depending on it: undoing the rest would leave part of the unit.
  if (j.damaged && !j.tornTail) damagedJournal(j, journalPath);

  const bool sameBoot = j.bootId == bootId();
  std::string why;
  for (const ParsedMember& m : j.members)
    if (m.present && why.empty()) why = changedSince(j, m, folder, sameBoot);
  if (!why.empty()) {
    out.setAsidePath = setAsideName(journalPath);
    jf.close();
    if (!os::renamePath(journalPath, out.setAsidePath))
      throw Error(EG_WRITE, "OPEN", "No se puede apartar el diario de cambios", journalPath, os::lastOsError());
    if (sync) syncFolder(folder);
    out.outcome = Recovery::Outcome::SetAside;
    out.warning = Error(EG_CORRUPTION, "OPEN",
                        "La tabla se ha modificado fuera del programa después de un cierre anómalo (" + why +
                            "): no se deshacen los últimos cambios, se ha apartado su diario en " +
                            os::fileName(out.setAsidePath) + " y se reconstruyen sus índices",
                        journalPath);
    out.warning.SUBCODE = kJournalSetAside;
    out.warning.SEVERITY = ES_WARNING;
    return out;
  }

  // Every member opens for writing under an exclusive lock before anything
  // is touched; a member held elsewhere stops the recovery here.
  std::vector<std::unique_ptr<os::File>> owned(j.members.size());
  std::vector<os::File*> files(j.members.size(), nullptr);
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (!m.present) continue;
    const std::string path = os::join(folder, m.name);
    if (!os::exists(path)) continue;
    try {
      owned[i] = std::make_unique<os::File>(path, exclusiveWrite(), "OPEN");
    } catch (const Error& e) {
      if (e.OSCODE == OS_ACCESSDENIED) cannotUndoReadOnly(journalPath);
      throw;
    }
    files[i] = owned[i].get();
  }
  // The torn tail goes, and every member is marked open: should this
  // recovery die in its turn, the next one takes the files as they are.
  if (jf.size() != j.validEnd) jf.truncate(j.validEnd);
  std::string opens;
  for (std::size_t i = 0; i < j.members.size(); ++i)
    if (j.members[i].present) opens += record(j.salt, RecordType::Open, static_cast<int>(i), {});
  jf.writeAt(opens.data(), opens.size(), j.validEnd);
  undoUnit(j, folder, files, sync);
  os::removeFile(journalPath);
  jf.close();
  if (sync) syncFolder(folder);
  out.outcome = Recovery::Outcome::RolledBack;
  owned.clear();
  if (sweep && !j.masterPath.empty()) sweepGroup(j.masterPath, journalPath);
  return out;
}

}  // namespace dbf
