#pragma once
// The tables of one unit of work (a posted entry, an imported record)
// committing as one: every member table's Journal joins the group, and a
// master record (".vrg", a unique name in the folder given) names the
// member journals and a group id. Each member journal names the master.
// Owned by whoever runs the unit; outlives no member journal it holds
// (members leave when their tables close). Single-threaded.
//
// Order (JournalFormat.h for the bytes): the master is written (and
// synced) before any member journal holds a record; commit then syncs
// every member journal, writes and syncs every member's data, removes the
// master (the commit point; its folder synced) and last the member
// journals. Recovery: a member journal whose master still exists with its
// group id is rolled back; one whose master is gone belongs to a
// committed group and is discarded.

#include <cstdint>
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
  // Its open unit, if any, is rolled back first.
  void leave(Journal& journal);
  bool contains(const Journal& journal) const;
  // Takes a journal out with its open unit, which then commits on its own
  // (a table closing).
  void drop(Journal& journal);

  void commit();
  // Every member's unit undone, as after a crash.
  void rollback();

  const std::string& masterPath() const { return masterPath_; }
  // Called by a member journal before it writes a record.
  void masterDurable();
  std::uint64_t syncCount() const { return syncs_; }

 private:
  void newGroupId();
  void removeMaster();

  std::string folder_, masterPath_, groupId_;
  std::vector<Journal*> members_;
  std::vector<std::string> listed_;
  os::File master_;
  std::uint32_t salt_ = 0;
  std::uint64_t masterEnd_ = 0;
  std::uint64_t syncs_ = 0;
};

}  // namespace dbf
