#include "platform/dbf/JournalRecovery.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <memory>
#include <utility>
#include <vector>

#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/dbf/JournalNames.h"
#include "platform/dbf/JournalRollback.h"
#include "platform/os/File.h"
#include "platform/os/Path.h"
#include "platform/os/ScratchFolder.h"
#include "platform/runtime/AsciiCase.h"
#include "platform/runtime/Settings.h"

namespace dbf {

using namespace journal;

namespace {

// A file's name as it stands on the disk, whatever the letter case of the
// path it was reached by; as spelled where there is none.
std::string onDisk(const std::string& path) { return os::fileName(os::resolve(path)); }

// The table whose journal this is, by its file name as it stands on the
// disk.
std::string tableNameOf(const ParsedJournal& j, const std::string& journalPath) {
  if (j.headerOk && j.members[0].present) return onDisk(os::parentDir(journalPath) + j.members[0].name);
  return onDisk(os::changeExtension(journalPath, ".dbf"));
}

// The name of the account `uid`, or its number.
std::string accountName(uid_t uid) {
  struct passwd pw {};
  struct passwd* found = nullptr;
  std::string buf(16384, '\0');
  if (::getpwuid_r(uid, &pw, buf.data(), buf.size(), &found) == 0 && found) return found->pw_name;
  return std::to_string(uid);
}

// Why `path`, which the unit needs, refuses this account: the folder that
// may only be read, or the file (or folder) itself and whose it is. A unit
// another account cut short leaves files of its own there.
std::string refusalCause(const std::string& path) {
  const std::string folder = os::parentDir(path);
  const std::string where = folder.empty() ? std::string(".") : folder;
  struct stat st {};
  const bool isFolder = os::lstatOf(path, st) == 0 && S_ISDIR(st.st_mode);
  if (os::accessOf(where, W_OK | X_OK) != 0 || st.st_uid == ::geteuid() ||
      os::accessOf(path, isFolder ? (R_OK | W_OK | X_OK) : (R_OK | W_OK)) == 0)
    return "la carpeta es de solo lectura";
  return std::string(isFolder ? "la carpeta " : "el fichero ") + os::fileName(path) + " es de la cuenta " +
         accountName(st.st_uid) + (isFolder ? ", y esta no puede entrar en ella" : ", y esta no puede usarlo");
}

[[noreturn]] void cannotUndo(const std::string& journalPath, const std::string& refused) {
  Error e(EG_OPEN, "OPEN",
          "La tabla " + upperAscii(os::changeExtension(os::fileName(journalPath), "")) +
              " tiene cambios sin terminar que no se pueden deshacer: " + refusalCause(refused),
          journalPath, OS_ACCESSDENIED);
  throw e;
}

// What stands at the journal's name is no file: the user's or another
// account's, never made by the program, and no journal to decide on.
[[noreturn]] void notAJournal(const std::string& journalPath, const std::string& tablePath) {
  const bool link = whatIsAt(journalPath) == NameHolds::Link;
  const std::string what = link ? "es un enlace simbólico, que el programa ni sigue ni quita de ahí"
                                : notAFileWords(journalPath) + ", y el programa no quita de ahí lo que no es suyo";
  Error e(EG_CORRUPTION, "OPEN",
          "El diario de cambios " + onDisk(journalPath) + " de la tabla " + onDisk(tablePath) + " " +
              what + ": la tabla no se abre, ni se hace de nuevo, hasta que se quite o se cambie de nombre.",
          journalPath);
  e.SUBCODE = kJournalDamaged;
  throw e;
}

// A table this process may not write. Under a read lock no writer is alive
// either: a journal then is hot, and nobody may read the table.
Recovery unwritableTable(const std::string& tablePath, const std::string& journalPath) {
  os::OpenOptions o;
  o.lock = os::LockMode::Read;
  os::File probe;
  try {
    probe = os::File(tablePath, o, "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) {
      Recovery busy;
      busy.outcome = Recovery::Outcome::Busy;
      return busy;
    }
    if (e.OSCODE == OS_NOTFOUND) return {};
    throw;
  }
  if (!os::stillNamed(tablePath, probe)) {
    Recovery busy;
    busy.outcome = Recovery::Outcome::Busy;
    return busy;
  }
  switch (whatIsAt(journalPath)) {
    case NameHolds::Nothing: return {};
    case NameHolds::File: break;
    default: notAJournal(journalPath, tablePath);
  }
  cannotUndo(journalPath, tablePath);
}

[[noreturn]] void damagedJournal(const ParsedJournal& j, const std::string& journalPath,
                                 const std::string& because = {}) {
  const std::string table = tableNameOf(j, journalPath);
  const std::string why = !because.empty() ? because
                          : !j.headerOk   ? "su cabecera no es válida"
                          : j.cutShort    ? "le faltan datos que ya estaban guardados"
                                          : "registro no válido en la posición " + std::to_string(j.damagedAt);
  Error e(EG_CORRUPTION, "OPEN",
          "El diario de cambios " + onDisk(journalPath) + " de la tabla " + table + " está dañado (" + why +
              "): los cambios sin terminar de la tabla no se pueden deshacer con seguridad, y no se ha "
              "modificado ninguno de los dos ficheros. Guarde una copia de la carpeta y decida con la "
              "herramienta de tablas: \"dbftool journal " + table + " --undo\" deshace lo que el diario "
              "aún prueba y deja el resto como está; \"dbftool journal " + table + " --discard\" deja la tabla "
              "como está, con los cambios sin terminar dentro. Las dos guardan antes una copia de los ficheros; "
              "después, reconstruya los índices de la tabla con \"dbftool reindex " + table + "\".",
          journalPath);
  e.SUBCODE = kJournalDamaged;
  throw e;
}

[[noreturn]] void changedMember(const ParsedJournal& j, const std::string& journalPath, const std::string& why) {
  const std::string table = tableNameOf(j, journalPath);
  Error e(EG_CORRUPTION, "OPEN",
          "La tabla " + table + " tiene cambios sin terminar de un cierre anómalo, pero después se ha tocado "
              "fuera del programa (" + why + "): no se pueden deshacer con seguridad y no se ha modificado "
              "ningún fichero. Si guarda una copia de la carpeta hecha justo después del fallo, póngala en su "
              "lugar y abra de nuevo la tabla. Si no, guarde una copia de la carpeta y decida con la "
              "herramienta de tablas: " + discardAdvice(table),
          journalPath);
  e.SUBCODE = kJournalChanged;
  throw e;
}

Recovery busy() {
  Recovery r;
  r.outcome = Recovery::Outcome::Busy;
  return r;
}

// A unit that made the table or moved its .dbf aside (a creation, or a
// replacement where the file system has no hard links) leaves a journal
// whose table may be missing: only such a journal is taken then.
bool madeOrMovedTable(const ParsedJournal& j, const std::string& folder, const std::string& tablePath) {
  const ParsedMember& t = j.members[0];
  if (!j.headerOk || !t.present || t.name != os::fileName(tablePath)) return false;
  return (t.flags & kMemberCreated) || (t.kept && os::exists(os::join(folder, t.keepName)));
}

// The file among `held` that `name` names in the journal's folder.
os::File* heldAs(const std::vector<os::File*>& held, const std::string& name) {
  for (os::File* f : held)
    if (f && f->isOpen() && os::fileName(f->path()) == name) return f;
  return nullptr;
}

// A journal or member name that holds what no file of the table is, seen
// by an open that could not follow or use it.
bool notAFile(const Error& e) { return e.OSCODE == OS_LINK || e.OSCODE == OS_NOTREGULAR; }

Recovery recoverUnder(const std::string& journalPath, const std::string& tablePath, os::File* held,
                      const std::vector<os::File*>& heldOthers, bool sweep) {
  Recovery out;
  const NameHolds atJournal = whatIsAt(journalPath);
  if (atJournal == NameHolds::Nothing) return out;
  const std::string folder = os::parentDir(journalPath);
  // Nothing of the journal is read before the table's lock proves its
  // writer gone: a live writer holds that lock from before its journal
  // exists until after it is removed. With the table missing, the
  // journal's own lock proves it: its writer holds it as long as the
  // journal has its name.
  os::File guard;
  os::File* table = held;
  bool missing = false;
  if (!table) {
    switch (lockTable(tablePath, guard)) {
      case TableLock::Held: table = &guard; break;
      case TableLock::Busy: return busy();
      case TableLock::Missing: missing = true; break;
      case TableLock::ReadOnly: return unwritableTable(tablePath, journalPath);
    }
  }
  // Never opened: a FIFO would wait, a link lead elsewhere. The user's,
  // it stays; with the table missing the open fails on the table itself.
  if (atJournal != NameHolds::File) {
    if (missing) return out;
    notAJournal(journalPath, tablePath);
  }
  os::File jf;
  try {
    jf = os::File(journalPath, exclusiveWrite(), "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) return busy();
    if (e.OSCODE == OS_NOTFOUND) return out;
    if (notAFile(e) && missing) return out;
    if (notAFile(e)) notAJournal(journalPath, tablePath);
    if (e.OSCODE == OS_ACCESSDENIED) cannotUndo(journalPath, journalPath);
    throw;
  }
  if (!os::stillNamed(journalPath, jf)) return busy();
  const bool sync = settings().syncCommits;
  ParsedJournal j = parseJournal(jf);
  // Otherwise the open fails on the missing table itself.
  if (missing && !madeOrMovedTable(j, folder, tablePath)) return out;
  if (!j.headerOk && !headerCutShort(jf)) damagedJournal(j, journalPath);
  auto discard = [&] {
    os::removeFile(journalPath);
    jf.close();
    if (sync) syncFolder(folder);
    out.outcome = Recovery::Outcome::Discarded;
    return out;
  };
  if (!j.headerOk) return discard();
  // The table locked must be the journal's own.
  if (table && j.members[0].present && j.members[0].name != os::fileName(table->path())) return busy();
  std::string master;
  if (!j.groupId.empty()) {
    master = locateMaster(j, folder);
    if (master.empty()) {
      dropTornMaster(j, folder);
      return discard();
    }
  }
  // A record that fails its check below the barrier may have a member
  // write depending on it: undoing the rest would leave part of the unit.
  if (j.damaged && !j.tornTail) damagedJournal(j, journalPath);
  // A name that leads out of the table's files (a link, a FIFO, another
  // folder) is nothing a unit of this program wrote: none is opened.
  if (const auto foreign = foreignNames(j, folder); !foreign.empty()) damagedJournal(j, journalPath, foreign[0].why);

  // Every member opens for writing under an exclusive lock before anything
  // is touched; a member held elsewhere stops the recovery here.
  std::vector<std::unique_ptr<os::File>> owned(j.members.size());
  std::vector<os::File*> files(j.members.size(), nullptr);
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const ParsedMember& m = j.members[i];
    if (!m.present) continue;
    if (table && m.name == os::fileName(table->path())) {
      files[i] = table;
      continue;
    }
    if (os::File* mine = heldAs(heldOthers, m.name)) {
      files[i] = mine;
      continue;
    }
    const std::string path = os::join(folder, m.name);
    if (whatIsAt(path) == NameHolds::Nothing) continue;
    try {
      owned[i] = std::make_unique<os::File>(path, exclusiveWrite(), "OPEN");
    } catch (const Error& e) {
      if (notAFile(e)) damagedJournal(j, journalPath, "nombra " + m.name + ", que " + notAFileWords(path));
      if (e.OSCODE == OS_ACCESSDENIED) cannotUndo(journalPath, path);
      throw;
    }
    files[i] = owned[i].get();
  }
  // A kept file this account cannot reach is not a file gone: the unit's
  // folder of another account's, closed to this one.
  for (const ParsedMember& m : j.members) {
    if (!m.present || !m.kept) continue;
    const std::string keep = os::join(folder, m.keepName);
    struct stat st {};
    if (os::lstatOf(keep, st) != EACCES) continue;
    const std::string keptIn = os::parentDir(keep);
    cannotUndo(journalPath, keptIn.substr(0, keptIn.size() - 1));
  }
  const bool trustSizes = j.bootId == bootId() && !j.tornTail;
  for (std::size_t i = 0; i < j.members.size(); ++i) {
    const std::string why = memberChange(j, i, files[i], folder, trustSizes);
    if (!why.empty()) changedMember(j, journalPath, why);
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
  // The unit's folder of kept files, empty now, while the table is still ours.
  if (!os::exists(journalPath)) os::ScratchFolder::sweep(folder, Journal::keepFolderPrefix(journalPath));
  out.outcome = Recovery::Outcome::RolledBack;
  owned.clear();
  guard.close();
  if (sweep && !master.empty()) sweepGroup(master, j.masterPath, journalPath);
  return out;
}

}  // namespace

std::string journal::discardAdvice(const std::string& table) {
  return "\"dbftool journal " + table + " --discard\" deja la tabla como está, con esos cambios sin terminar "
         "dentro, y guarda antes una copia de los ficheros; después, reconstruya los índices de la tabla con "
         "\"dbftool reindex " + table + "\".";
}

TableLock journal::lockTable(const std::string& tablePath, os::File& out) {
  for (int attempt = 0; attempt < 3; ++attempt) {
    try {
      out = os::File(tablePath, exclusiveWrite(), "OPEN");
    } catch (const Error& e) {
      if (e.OSCODE == OS_SHARING) return TableLock::Busy;
      if (e.OSCODE == OS_NOTFOUND || e.OSCODE == OS_PATHNOTFOUND) return TableLock::Missing;
      if (e.OSCODE == OS_ACCESSDENIED) return TableLock::ReadOnly;
      throw;
    }
    // Locked after the name was replaced (a PACK renames over it): the lock
    // is on a file the writer has let go.
    if (os::stillNamed(tablePath, out)) return TableLock::Held;
    out.close();
  }
  return TableLock::Busy;
}

std::string journal::tablePathOf(const std::string& journalPath) {
  // Read only where a file stands: a FIFO's open would wait for a writer.
  if (whatIsAt(journalPath) == NameHolds::File) {
    try {
      os::OpenOptions o;
      o.noFollow = true;
      os::File f(journalPath, o, "OPEN");
      const ParsedJournal j = parseJournal(f);
      if (j.headerOk && j.members[0].present) return os::join(os::parentDir(journalPath), j.members[0].name);
    } catch (const Error&) {
      // Named after the journal, then.
    }
  }
  return os::resolve(os::changeExtension(journalPath, ".dbf"));
}

void journal::dropTornMaster(const ParsedJournal& j, const std::string& journalFolder) {
  if (j.masterPath.empty()) return;
  const std::string path = os::join(journalFolder, os::fileName(j.masterPath));
  if (whatIsAt(path) != NameHolds::File) return;
  os::File m;
  try {
    m = os::File(path, exclusiveWrite(), "OPEN");
  } catch (const Error&) {
    return;
  }
  if (!os::stillNamed(path, m) || readMaster(path).ok) return;
  os::removeFile(path);
}

void journal::sweepGroup(const std::string& masterPath, const std::string& recorded, const std::string& except) {
  const MasterRecord master = readMaster(masterPath);
  const bool moved = os::parentDir(masterPath) != os::parentDir(recorded);
  bool left = false;
  for (std::string jp : master.journals) {
    if (moved) {
      // A moved or copied folder: only the journals beside this master, never
      // those of the folder it was copied from.
      if (os::parentDir(jp) != os::parentDir(recorded)) continue;
      jp = os::join(os::parentDir(masterPath), os::fileName(jp));
    }
    if (jp == except || !os::exists(jp)) continue;
    try {
      const Recovery r = recoverJournalFile(jp, false);
      if (r.outcome == Recovery::Outcome::Busy || os::exists(jp)) left = true;
    } catch (const Error&) {
      left = true;  // its table is in use: rolled back when it is opened
    }
  }
  if (left) return;
  // A live group holds its master's lock, even with no journal left.
  if (whatIsAt(masterPath) != NameHolds::File) return;
  os::File m;
  try {
    m = os::File(masterPath, exclusiveWrite(), "OPEN");
  } catch (const Error&) {
    return;
  }
  if (!os::stillNamed(masterPath, m)) return;
  os::removeFile(masterPath);
  m.close();
  if (settings().syncCommits) syncFolder(os::parentDir(masterPath));
}

bool dropJournalOfGoneTable(const std::string& journalPath) {
  const std::string table = os::changeExtension(journalPath, ".dbf");
  switch (whatIsAt(journalPath)) {
    case NameHolds::Nothing: return true;
    case NameHolds::File: break;
    default: notAJournal(journalPath, table);
  }
  os::File jf;
  try {
    jf = os::File(journalPath, exclusiveWrite(), "OPEN");
  } catch (const Error& e) {
    if (e.OSCODE == OS_SHARING) return false;
    if (e.OSCODE == OS_NOTFOUND) return true;
    if (notAFile(e)) notAJournal(journalPath, table);
    throw;
  }
  if (!os::stillNamed(journalPath, jf)) return false;
  const ParsedJournal j = parseJournal(jf);
  if (!j.headerOk && !headerCutShort(jf)) damagedJournal(j, journalPath);
  os::removeFile(journalPath);
  jf.close();
  if (settings().syncCommits) syncFolder(os::parentDir(journalPath));
  return true;
}

void checkJournalOfTable(const std::string& tablePath, bool tableThere) {
  const std::string journalPath = Journal::pathFor(tablePath);
  switch (whatIsAt(journalPath)) {
    case NameHolds::Nothing: return;
    case NameHolds::File: break;
    default: notAJournal(journalPath, tablePath);
  }
  os::OpenOptions o;
  o.lock = os::LockMode::Read;
  o.noFollow = true;
  os::File jf;
  try {
    jf = os::File(journalPath, o, "OPEN");
  } catch (const Error& e) {
    if (notAFile(e)) notAJournal(journalPath, tablePath);
    return;  // a live writer's, gone meanwhile, or unreadable: the take says so
  }
  const ParsedJournal j = parseJournal(jf);
  if (!j.headerOk && !headerCutShort(jf)) damagedJournal(j, journalPath);
  // Of a table that is gone, a whole journal is left to the replacement,
  // which rolls it back or drops it.
  if (!j.headerOk || !tableThere) return;
  if (j.damaged && !j.tornTail) damagedJournal(j, journalPath);
  if (const auto foreign = foreignNames(j, os::parentDir(journalPath)); !foreign.empty())
    damagedJournal(j, journalPath, foreign[0].why);
}

Recovery recoverJournal(const std::string& tablePath, os::File* heldTable, const std::vector<os::File*>& heldOthers) {
  const std::string table = os::followLink(tablePath);
  return recoverUnder(Journal::pathFor(table), table, heldTable, heldOthers, true);
}

Recovery recoverJournalFile(const std::string& journalPath, bool sweep) {
  if (whatIsAt(journalPath) != NameHolds::File) return {};
  return recoverUnder(journalPath, tablePathOf(journalPath), nullptr, {}, sweep);
}

}  // namespace dbf
