#pragma once
// Reading a journal file back and undoing its unit: shared by a live
// journal that rolls its own unit back and by the recovery of a hot journal
// left by a dead process. Internal to the journal code.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/File.h"

namespace dbf::journal {

// How recovery opens a journal and its members: for writing, under a lock
// that keeps every other process out, and never through a link at the
// name (JournalNames.h).
inline os::OpenOptions exclusiveWrite() {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  o.noFollow = true;
  return o;
}

// The lock that proves no writer of a table is alive: its .dbf under a write
// lock (a writer holds one for as long as its journal can exist), taken on
// the file that the name designates once the lock is held.
enum class TableLock { Held, Busy, Missing, ReadOnly };
TableLock lockTable(const std::string& tablePath, os::File& out);
// The table (.dbf) whose journal this is: the first member the journal
// names (a read that decides nothing), else its name with ".dbf".
std::string tablePathOf(const std::string& journalPath);

// What "dbftool journal TABLE --discard" does and what is left to do
// after it, for the messages that offer it.
std::string discardAdvice(const std::string& table);

struct ParsedMember {
  bool present = false;
  // Named in the journal, but not by one plain name in its folder (nor its
  // kept file by one in a work folder there): never touched, and the
  // journal is damaged (foreignNames).
  bool foreign = false;
  std::uint32_t flags = 0;
  os::FileStamp start;
  std::string name;
  bool open = false;      // an Open record after the last Stamp
  bool stamped = false;
  std::uint64_t stampSize = 0;
  std::int64_t stampMtime = 0;
  // The last Stamp names the file it was taken of (journals of earlier
  // versions do not).
  bool stampIdentity = false;
  std::uint64_t stampDevice = 0, stampInode = 0;
  bool kept = false;      // replaced in the unit; the old file is `keepName`
  std::uint64_t keepDevice = 0, keepInode = 0;
  std::string keepName;
};

struct ParsedBlock {
  int member;
  std::uint64_t offset;
  std::string bytes;
  std::uint64_t at = 0;  // where its record starts in the journal
};

struct ParsedJournal {
  bool headerOk = false;
  bool legacy = false;         // "VRKJRNL\1": no barrier in its header
  std::uint32_t salt = 0;
  std::string bootId, groupId, masterPath;  // groupId empty: alone
  std::vector<ParsedMember> members;
  std::vector<ParsedBlock> blocks;
  std::uint64_t validEnd = 0;  // bytes up to the end of the last whole record
  std::uint64_t barrier = 0;   // the header's barrier (JournalFormat.h)
  // A record failed its check at `damagedAt`. `tornTail`: provably never
  // synced, so no member write depends on it or on what follows (at or
  // past the barrier; in a legacy journal, with no whole record after it).
  // Otherwise the journal is damaged where a write may depend on it.
  bool damaged = false, tornTail = false;
  bool cutShort = false;       // shorter than its barrier
  std::uint64_t damagedAt = 0;
  // With `salvage`: whole records found past damage, and the bytes skipped.
  std::uint64_t skippedBytes = 0;
  int skippedRuns = 0;
};

// Reads the journal up to its first record that fails its check. With
// `salvage` it reads on past damage, from the next whole record (for an
// explicit decision of the user, never for an automatic recovery).
ParsedJournal parseJournal(os::File& journal, bool salvage = false);
// True when a journal whose header fails its check is provably this
// program's, cut short before anything in it was synced: nothing in it
// (empty, or zero bytes only), or, shorter than a header, the start of one.
// Anything else of the journal's name may be a user's file.
bool headerCutShort(os::File& journal);

// Why member i's file is no longer as the dead unit left it, or "". `file`
// is that file, open (null: missing). Checked by what survives a copy of
// the folder: the name; the bytes of every block recorded at or past the
// barrier, which no write of the unit can have reached (ordering rules in
// Journal.h); with `trustSizes` (the journal's own boot, no torn tail) the
// size of a member not written since its last stamp. Neither its device
// and inode nor its time: a copy changes them (and may even get the inode
// number the original had).
// A file the unit put in the member's place (a replacement whose old file
// is still kept, or a file made in the unit) has no old bytes to check:
// with `trustSizes`, once it stands at its name and was not written since
// its last stamp, its size must still be the stamp's, and, while it is
// still that very file (device and inode: not a copy of the folder), its
// time too. Another program that opened the table after the kill and
// committed changed one of them, and a rollback would lose its work.
std::string memberChange(const ParsedJournal& j, std::size_t i, os::File* file, const std::string& folder,
                         bool trustSizes);

// A member or kept file the journal names that is no file of the table's
// own, with why, as the damaged-journal sentence says it.
struct ForeignName {
  std::size_t member = 0;
  std::string why;
};
// Every member whose name is not one plain name in the journal's folder,
// or whose name there or whose kept file (or the folder that holds it)
// holds a link, or anything but a file (a folder for the kept file's
// folder); or whose file has more names on the disk than the unit gave it.
// Looked at without opening or following anything (JournalNames.h): a
// journal that names one is damaged, and nothing it names is opened.
std::vector<ForeignName> foreignNames(const ParsedJournal& j, const std::string& folder);

// The group's master record that the journal's header names: beside the
// journal first (the folder may be a copy, its recorded path the
// original's), then where it was recorded; "" when neither holds the
// journal's group (the group committed).
std::string locateMaster(const ParsedJournal& j, const std::string& journalFolder);

// The journal's group left no whole master record: one torn beside it (its
// group died making it) goes, under its lock (a live group holds it).
void dropTornMaster(const ParsedJournal& j, const std::string& journalFolder);

// Recovers the other journals the master names (Busy or in use: left for
// their next open), then removes the master when none is left.
// `recorded`: the master's path as the journals hold it; `masterPath`:
// where it was found. Journals of a moved master are looked for beside it.
// The master goes only under its own lock: a live group holds it.
void sweepGroup(const std::string& masterPath, const std::string& recorded, const std::string& except);

// Undoes the unit on the member files: each replaced member's old file put
// back, old blocks written back, sizes cut to the start sizes, members made
// in the unit removed, then the members synced (when `sync`). files[i] is
// member i's File, open for writing (null when it is missing or was
// removed). A replaced member's File is reopened on the restored file.
void undoUnit(const ParsedJournal& j, const std::string& folder, std::vector<os::File*>& files, bool sync);

}  // namespace dbf::journal
