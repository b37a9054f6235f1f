#pragma once
// The tables of one unit of work (a posted entry, an imported record)
// committing as one: every member table's Journal joins the group, and a
// master record (".vrg", a unique name in the folder given) names the
// member journals and a group id. Each member journal names the master.
// Owned by whoever runs the unit. A member journal leaves when its table
// closes, by whatever path, so the group never holds a journal that is gone;
// either may go first. Single-threaded.
//
// Order (JournalFormat.h for the bytes): the master is written (and
// synced) before any member journal holds a record; commit then syncs
// every member journal, writes and syncs every member's data, removes the
// master (the commit point; its folder synced) and last the member
// journals. Recovery: a member journal whose master still exists with its
// group id is rolled back; one whose master is gone belongs to a
// committed group and is discarded.
//
// A member that leaves with its part of the unit lost (its table closed
// without committing, or failing to), or a rollback that stops half way,
// breaks the unit: the rest cannot commit without it, so the next commit
// rolls them back and fails. A lost member whose journal is still on disk
// names the master, which must then outlive it: the group leaves that
// master for recovery and takes a new one.

#include <chrono>
#include <cstdint>
#include <functional>
#include <string>
#include <vector>

#include "platform/os/File.h"

namespace dbf {

class Journal;

class CommitGroup {
 public:
  explicit CommitGroup(const std::string& folder);
  // An open unit is rolled back (errors are lost).
  ~CommitGroup();
  CommitGroup(const CommitGroup&) = delete;
  CommitGroup& operator=(const CommitGroup&) = delete;

  // A journal whose unit is open joins with its changes so far.
  void join(Journal& journal);
  // Its open unit, if any, is rolled back first (and is lost to the group).
  void leave(Journal& journal);
  bool contains(const Journal& journal) const;
  // Takes a journal out with its open unit, which then commits on its own
  // (a table closing). On failure it is still a member.
  void drop(Journal& journal);
  // Takes out a journal that is going away (Journal::abandon). `lost`: its
  // part of the open unit was undone or dropped, not committed.
  void forget(Journal& journal, bool lost) noexcept;

  // Error EG_WRITE, with every member rolled back, when the unit lost a
  // part since the last commit or whole rollback.
  void commit();
  // Every member's unit undone, as after a crash; the unit is whole again.
  void rollback();

  // A long job that commits several of its own units at once marks the end
  // of each finished one: every member's owner flushed, then every member
  // journal marked (Journal::mark). A failure inside the next unit then
  // takes back that unit alone. In memory only: a crash takes back
  // everything since the last commit, which is whole units all the same.
  void savepoint();
  // Every member back to the last savepoint, the unit still open; false
  // (nothing done) when there is none since the last commit or a member
  // cannot go back (it joined, or replaced a file, after it). Error when a
  // member fails half way: the group is then broken (roll back).
  bool rollbackToSavepoint();

  const std::string& masterPath() const { return masterPath_; }
  // Called by a member journal before it writes a record.
  void masterDurable();
  std::uint64_t syncCount() const { return syncs_; }

 private:
  void newGroupId();
  void removeMaster();
  void lose(const Journal& journal);

  std::string folder_, masterPath_, groupId_;
  std::vector<Journal*> members_;
  std::vector<std::string> listed_;
  os::File master_;
  std::uint32_t salt_ = 0;
  std::uint64_t masterEnd_ = 0;
  std::uint64_t syncs_ = 0;
  std::string lostTable_;     // the first table that left with its part lost
  bool keepMaster_ = false;   // a lost member's journal on disk names the master
};

// When a long job commits the whole units it finishes: every `units` of
// them, or once `interval` (above 0) has passed since the last commit,
// whichever comes first. Between commits each finished unit ends with a
// savepoint of the job's group, so a failing unit takes back only itself.
// It counts and decides; the owner's `commit` commits the group and its
// `undo` takes back what a failure lost, reading pending(): above 0, back to
// the last savepoint; 0, everything since the last commit.
class CommitCadence {
 public:
  void set(long units, std::chrono::milliseconds interval) {
    every_ = units < 1 ? 1 : units;
    interval_ = interval;
  }
  long every() const { return every_; }
  std::chrono::milliseconds interval() const { return interval_; }
  long pending() const { return pending_; }      // finished, not yet committed
  long committed() const { return committed_; }  // what a job may report

  // A unit finished: its batch committed when due, else a savepoint set.
  // A failed commit takes the whole batch back; a failed savepoint, this unit.
  void unitDone(CommitGroup& group, const std::function<void()>& commit, const std::function<void()>& undo);
  // Commits what is pending; on failure all of it goes back.
  void commitPending(const std::function<void()>& commit, const std::function<void()>& undo);
  // The owner's commit succeeded.
  void commitDone() {
    committed_ += pending_;
    pending_ = 0;
    last_ = std::chrono::steady_clock::now();
  }
  // Everything since the last commit was taken back.
  void lostAll() { pending_ = 0; }

 private:
  long every_ = 1, pending_ = 0, committed_ = 0;
  std::chrono::milliseconds interval_{0};
  std::chrono::steady_clock::time_point last_ = std::chrono::steady_clock::now();
};

}  // namespace dbf
