#pragma once
// The rollback journal of one table: its .dbf, .fpt and .cdx (the members)
// change as one unit and a crash leaves them as the last commit did.
// Owned by the table's owner, beside which it lives; single-threaded; the
// member Files must stay open while the journal is attached to them.
//
// How a unit runs. The journal interposes a backend over each member File.
// At the first change after a commit it makes "<table>.vrj" (write-locked
// while the unit is open) with each member's identity and size. Before a byte that the
// file had at the unit's start is changed, the old contents of its
// kBlockSize block go to the journal, once per unit. The new bytes of such
// blocks are held in memory (reads see them) and reach the file at commit;
// only when more than `holdLimit` bytes are held do they go early, after
// the journal is synced (a spill). Bytes beyond the start size go straight
// to the file: rollback truncates them away.
//
// Ordering rules (with sync on; with it off the same order, unsynced):
//   - a block's old bytes are in the journal and synced before its new
//     bytes reach the file. Every such sync point first records the
//     journal's length in its header (the barrier), sync on or off. Hence a
//     journal that ends in a torn record at or past the barrier is still
//     sound up to its last whole record: anything written to a member after
//     that record's bytes was not an overwrite of old bytes. A record that
//     fails its check below the barrier is damage that a member write may
//     depend on: recovery leaves the decision to the user.
//   - a member's Member record (its start size) is in the journal and
//     synced, and the journal's name in its folder, before the member's file
//     grows past that size. So after a power cut every byte beyond a start
//     size is cut away, even when nothing in the files points at it yet
//     (another program reading the table would count it).
//
// Commit: journal records out and synced (barrier 1), held blocks written,
// the changed members synced (barrier 2), journal removed and its folder
// synced. With settings().syncCommits off the order is the same and no
// sync is made: a killed process loses nothing committed, a power cut may.
//
// When a hot journal is rolled back (JournalRecovery.h): a member's file
// must still be as the dead process left it, judged by what a copy of the
// folder keeps (names, sizes, bytes), never by device, inode or time.
// Before its first write after a stamp, an Open record for the member goes
// to the journal; after a burst of writes, settle() appends the member's
// Stamp (size, mtime, identity); a file the unit puts at a member's name
// (replace(), placing()) is stamped just before it takes the name.
// Recovery then demands, per member:
//   - the bytes of every block recorded at or past the barrier, which no
//     write of the unit reached, as the journal holds them;
//   - on the same boot and with no Open after its last Stamp: the exact
//     size of that Stamp;
//   - of a file the unit put in place, which has no old bytes to check,
//     on the same boot and with no Open after its last Stamp: that size,
//     and while it is still the stamped file (not a copy), that time.
// A member still open (the process died in the middle of its writes) or a
// journal from an earlier boot (a power cut: unsynced writes and stamps may
// be lost) is checked by its bytes only. A member that fails has been
// changed by someone else since (after a kill, another program may open
// the table and commit, knowing nothing of the journal): the open is
// refused, never a rollback that loses that program's work.
//
// The journal is made under a scratch name with its header, locked, and
// renamed into place; it is removed at the end of the unit while still
// locked. The table's write lock, held from before until after, is what
// tells another process that its writer is alive.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/File.h"
#include "platform/os/ScratchFolder.h"

namespace dbf {

class CommitGroup;
class JournalMember;

class Journal {
 public:
  // The journal of the table at `tablePath` (its .dbf); nothing is made on
  // disk until the first change.
  explicit Journal(const std::string& tablePath);
  // An open unit is rolled back (errors are lost: commit or roll back first),
  // as abandon() does.
  ~Journal();
  Journal(const Journal&) = delete;
  Journal& operator=(const Journal&) = delete;

  // The .vrj beside the table's file, a link followed (os::followLink).
  static std::string pathFor(const std::string& tablePath);
  // The scratch name a unit's journal is made under before its rename,
  // journalPath "." pid "_" salt ".tmp", the salt being the one in its
  // header.
  static std::string scratchPath(const std::string& journalPath, long pid, std::uint32_t salt);
  // Removes the scratch journals of the table that units killed before
  // their rename left: only a file of that name whose header is one this
  // program wrote with the name's salt (magic, salt, checksum) and whose
  // lock is free. Anything else of a like name stays, an empty one too.
  // Then the folders of kept files (keepFolderPrefix) whose owners have
  // ended, only while no journal of the table is on disk (it may need a
  // kept file). A live unit's files are locked from before they are named,
  // so a reader of the table may sweep too.
  static void sweepScratch(const std::string& tablePath);
  // The prefix of the work folders (os::ScratchFolder) beside the journal
  // at journalPath where its units keep the files they replace:
  // os::kWorkFolderPrefix "." the journal's name. Only that table's own
  // sweep, once no journal of it is left, takes them.
  static std::string keepFolderPrefix(const std::string& journalPath);
  const std::string& path() const { return path_; }
  const std::string& tablePath() const { return tablePath_; }
  // The owner, group and mode of the table's .dbf, which a file made for
  // the table (its journal, a group's master) takes before it has a name;
  // not set when it cannot be read.
  os::NewOwner tableOwner();

  // Puts the journal over an open, writable member. `created`: the file was
  // made in this unit (rollback removes it). The table's .dbf is the first. REQUIRES: at most kMaxMembers.
  void attach(os::File& file, bool created = false);
  // Takes the journal off a member (REQUIRES: no open unit, or the file
  // is about to be removed with the unit rolled back or committed).
  void detach(os::File& file);

  bool active() const { return unitOpen_; }
  // Makes the unit's changes durable and ends it. Error EG_WRITE on
  // failure: the unit stays open and can be retried or rolled back; but
  // for a disk failing in the last step, the sync of the folder once the
  // journal is gone: the unit is over then, and a power cut may undo it.
  void commit();
  // Undoes the unit's changes on disk (as after a crash) and ends it.
  void rollback();
  // The owner closes without committing: its hooks are no longer called,
  // the unit is rolled back (left on disk for the next open when that
  // fails) and the journal leaves its group, its part lost when a unit was
  // open or `dropped` (the owner also threw away changes that never reached
  // the journal). Ready for destruction.
  void abandon(bool dropped = false) noexcept;
  // A Stamp for every member written since its last one (see above).
  void settle();

  // A savepoint inside the open unit, in memory only (a crash still rolls
  // the whole unit back): the bytes each member had at mark() are kept as
  // they are overwritten, and rollbackToMark() puts them back, the unit
  // still open, then reloads the owner. REQUIRES for mark(): flushForMark()
  // first. Only the last mark counts; the end of the unit forgets it. A
  // file replaced or attached after the mark cannot go back to it.
  // An owner with savepoint hooks keeps part of its changes in memory
  // across a mark (an index's dirty pages): `flush` writes what it does not
  // keep, `mark` (which must not fail) marks what it keeps, and `back` puts
  // that back once the files are as at the mark, instead of a reload.
  // Without them the owner is flushed whole and reloaded.
  void flushForMark() {
    if (markFlush_) markFlush_();
    else flushOwner();
  }
  void mark();
  bool canRollbackToMark() const { return marked_ && !markBroken_; }
  // Error when it cannot (the mark is then lost: roll the unit back).
  void rollbackToMark();
  // Puts `fresh` (a complete file, written and synced by the caller, on the
  // same file system, open under its lock) in place of `file`'s member: it
  // takes the old file's owner, group and permissions (os/OwnerAndMode.h),
  // is renamed over the member and becomes `file`, still attached; the old file
  // is kept until the unit ends, so rollback can put it back: by a hard
  // link, or by a rename where the file system has no hard links (the
  // member's name is then missing until the new file's rename, which
  // recovery also undoes). The keep, "<member>.<pid>_<salt>.vrk", is in the
  // unit's own work folder beside the journal (keepFolderPrefix), which
  // goes when the unit ends and which a kill after the commit point leaves
  // for the table's next exclusive open to remove.
  void replace(os::File& file, os::File fresh);
  // Keeps the old file of `file`'s member now, as replace() would, while it
  // still has its name (a hard link in the unit's work folder): a run that
  // puts several files in place keeps every old one before the first new
  // one takes its name. False, nothing done, where the file system has no
  // hard links: replace() moves it aside then. Error as replace() fails.
  bool keepAhead(os::File& file, const char* funcSym);
  // A file made in the unit (attached as created, still in its work
  // folder) is about to take the member's name: its size, time and
  // identity go to the journal first, as replace() does for the file it
  // puts in place, so that a later change by another program (the unit
  // killed, the table opened and written by an xBase program, which knows
  // nothing of the journal) refuses a rollback that would lose it.
  void placing(os::File& file);
  // The member's file leaves its name in this unit: it is moved to the
  // unit's work folder as replace() keeps a file, and closed (`file` is no
  // longer open); rollback puts it back, commit removes it.
  void drop(os::File& file, const char* funcSym);
  // The owner's hooks: `flush` writes its buffers and headers through the
  // files before a commit; `reload` forgets what it cached after a rollback.
  // Clears the savepoint hooks.
  void setOwner(std::function<void()> flush, std::function<void()> reload) {
    flush_ = std::move(flush);
    reload_ = std::move(reload);
    markFlush_ = markOwner_ = backToMark_ = nullptr;
  }
  void setSavepointHooks(std::function<void()> flush, std::function<void()> mark, std::function<void()> back) {
    markFlush_ = std::move(flush);
    markOwner_ = std::move(mark);
    backToMark_ = std::move(back);
  }
  void flushOwner() {
    if (flush_) flush_();
  }
  void reloadOwner() {
    if (reload_) reload_();
  }

  // Bytes of new data held in memory before a spill (4 MB by default).
  // What every journal of the process holds in memory (held blocks, records
  // not yet written, a savepoint's old bytes) also counts against the cache
  // budget (CacheBudget.h), so the caches make room for it; once the
  // journals hold more than half the budget, the one holding most spills.
  void setHoldLimit(std::uint64_t bytes) { holdLimit_ = bytes; }
  // Bytes this journal counts against the budget now.
  std::size_t memoryCharged() const { return charged_; }
  // Syncs made by this journal so far (journal, members and folders).
  std::uint64_t syncCount() const { return syncs_; }

  // ---- used by the members' backends and by CommitGroup
  void beginUnit();                   // makes the journal file when needed
  void enterUnit(JournalMember& m);   // its Member record: identity and start size
  // Queues a block's old bytes: those given (read with its neighbours), or
  // read here.
  void saveOld(JournalMember& m, std::uint64_t block, const char* oldBytes = nullptr);
  void openMember(JournalMember& m);  // an Open record is in the journal file
  void startsDurable();               // every member's start size synced (rule above)
  void noteHeld(std::uint64_t bytes) {
    held_ += bytes;
    ++heldBlocks_;
  }
  bool tracking() const { return marked_ && markOpen_ && !restoring_; }
  // The bytes of [from, to) as they were at the mark, kept before they change.
  void keepAtMark(JournalMember& m, std::uint64_t from, std::uint64_t to);
  void spillIfFull();
  // Held blocks out early, after their old bytes are synced; not the owner's
  // buffers (they stay the owner's until the commit's flush).
  void spill();
  void prepare();                     // commit phase 1: owner flushed, records out, journal synced
  void writeHeld();                   // commit phase 2: held blocks out, members synced
  void finish();                      // commit phase 3: journal removed (the folder not synced)
  // Phase 3 of a group member, past the group's commit point: the unit is
  // committed whatever happens here. A journal that cannot be removed stays
  // on disk naming a master that is gone, which recovery discards.
  void finishCommitted() noexcept;
  // Unchanged when it throws (the header could not be written).
  void setGroup(CommitGroup* group, const std::string& masterPath, const std::string& groupId);
  // The group is going away: the header still names its master, as on disk.
  void groupGone() { group_ = nullptr; }
  CommitGroup* group() const { return group_; }
  bool syncOn() const;
  void countSync() { ++syncs_; }
  std::uint64_t journalBytes() const { return journalEnd_; }

 private:
  friend class JournalMember;
  std::string headerBytes() const;
  void writeHeader();
  void recordsDurable();
  void writeHeldBlocks(bool syncMembers);
  void appendRecord(const std::string& rec);  // to the pending bytes
  void flushPending();                        // pending bytes to the journal file
  void syncJournal();
  void stampMember(JournalMember& m);
  void stampPlaced(JournalMember& m, os::File& placed);
  void endUnit();
  // False, nothing kept, where the file system has no hard links and
  // `mayMove` is not set: the old file then stays until replace() moves it.
  bool keepOld(JournalMember& m, const std::string& target, bool moveOut, const char* funcSym,
               bool mayMove = true);

  void dropKeepFolder();
  JournalMember* memberOf(os::File& file);
  void forgetHeld(JournalMember& m);  // its held blocks dropped, uncounted
  void recharge();                    // the budget told what is held now
  std::size_t spillable() const;      // memory a spill gives back

  std::string tablePath_, path_, folder_;
  std::vector<std::unique_ptr<JournalMember>> members_;
  os::File file_;
  bool unitOpen_ = false;
  bool synced_ = true;        // every written record is synced
  bool folderDirty_ = false;  // the journal or a created member not yet durable in the folder
  std::uint32_t salt_ = 0;
  std::string pending_;       // records not yet in the journal file
  std::uint64_t journalEnd_ = 0;
  std::uint64_t barrier_ = 0;  // the header's barrier (JournalFormat.h)
  std::uint64_t held_ = 0;
  std::uint64_t heldBlocks_ = 0;
  std::size_t atMarkBytes_ = 0;
  std::size_t charged_ = 0;  // counted against the cache budget
  std::uint64_t holdLimit_ = 4u << 20;
  bool spilling_ = false;
  bool startsSynced_ = false;  // every Member record so far is synced
  std::uint64_t syncs_ = 0;
  CommitGroup* group_ = nullptr;
  std::string masterPath_, groupId_;
  std::vector<std::string> keeps_;  // links to old files, removed at commit
  os::ScratchFolder keepFolder_;     // where they are, made at the unit's first replace
  std::function<void()> flush_, reload_;
  std::function<void()> markFlush_, markOwner_, backToMark_;
  bool marked_ = false;     // mark() since the unit began
  bool markOpen_ = false;   // the unit was open at the mark
  bool markBroken_ = false;
  bool restoring_ = false;  // rollbackToMark at work
  bool reloading_ = false;  // its owner reloads: a member detached and attached again keeps its slot
};

}  // namespace dbf
