#include "platform/dbf/CommitGroup.h"

#include <unistd.h>

#include <algorithm>
#include <cstring>

#include "platform/dbf/Journal.h"
#include "platform/dbf/JournalFormat.h"
#include "platform/os/Path.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Settings.h"

namespace dbf {

using namespace journal;

namespace {
std::string uniqueMasterPath(const std::string& folder) {
  static unsigned counter = 0;
  for (;;) {
    std::string name = "G";
    name += std::to_string(::getpid());
    name += '_';
    name += std::to_string(++counter);
    name += ".vrg";
    const std::string p = os::join(folder, name);
    if (!os::exists(p)) return p;
  }
}
}  // namespace

CommitGroup::CommitGroup(const std::string& folder) : folder_(os::resolve(folder)) {
  masterPath_ = uniqueMasterPath(folder_);
  newGroupId();
}

CommitGroup::~CommitGroup() {
  try {
    rollback();
  } catch (const Error&) {
    // Left for recovery at the next open.
  }
  for (Journal* j : members_) {
    try {
      j->setGroup(nullptr, {}, {});
    } catch (const Error&) {
      // Its journal still names the master; recovery reads that.
      j->groupGone();
    }
  }
}

void CommitGroup::newGroupId() { groupId_ = randomGroupId(); }

bool CommitGroup::contains(const Journal& journal) const {
  return std::find(members_.begin(), members_.end(), &journal) != members_.end();
}

void CommitGroup::join(Journal& journal) {
  if (contains(journal)) return;
  if (journal.group()) throw Error(EG_ARG, "COMMIT", "La tabla ya está en otro grupo de cambios", journal.path());
  journal.setGroup(this, masterPath_, groupId_);
  members_.push_back(&journal);
  if (journal.active()) masterDurable();
}

void CommitGroup::leave(Journal& journal) {
  if (!contains(journal)) return;
  const bool open = journal.active();
  journal.rollback();
  journal.setGroup(nullptr, {}, {});
  members_.erase(std::find(members_.begin(), members_.end(), &journal));
  if (open) lose(journal);
}

void CommitGroup::drop(Journal& journal) {
  if (!contains(journal)) return;
  // When this fails the journal is still a member, naming the master.
  journal.setGroup(nullptr, {}, {});
  members_.erase(std::find(members_.begin(), members_.end(), &journal));
}

void CommitGroup::forget(Journal& journal, bool lost) noexcept {
  if (!contains(journal)) return;
  members_.erase(std::find(members_.begin(), members_.end(), &journal));
  if (lost) lose(journal);
  if (journal.active()) keepMaster_ = true;
}

void CommitGroup::lose(const Journal& journal) {
  if (lostTable_.empty()) lostTable_ = journal.tablePath();
}

void CommitGroup::masterDurable() {
  std::string add;
  const bool making = !master_.isOpen();
  if (making) {
    salt_ = randomSalt();
    add.assign(kHeaderSize, '\0');
    std::memcpy(add.data(), kMasterMagic, 8);
    std::string s;
    put32(s, salt_);
    std::memcpy(add.data() + 8, s.data(), 4);
    std::memcpy(add.data() + kGroupIdAt, groupId_.data(), kGroupIdSize);
    std::string crc;
    put32(crc, crc32(salt_, add.data(), kHeaderCrcAt));
    std::memcpy(add.data() + kHeaderCrcAt, crc.data(), 4);
    masterEnd_ = 0;
    listed_.clear();
  }
  for (Journal* j : members_)
    if (std::find(listed_.begin(), listed_.end(), j->path()) == listed_.end()) {
      add += masterEntry(salt_, j->path());
      listed_.push_back(j->path());
    }
  if (add.empty()) return;
  if (making) {
    // A new file only: the name was free when chosen, and a file there now
    // is not this group's to overwrite. It appears whole and locked, with
    // its first entries: a kill never leaves an empty one.
    os::OpenOptions o;
    o.write = true;
    o.lock = os::LockMode::Write;
    // The tables' owner, who may be another account, removes it after a
    // kill, once their units are rolled back.
    if (!members_.empty()) o.owner = members_.front()->tableOwner();
    master_ = os::createFile(masterPath_, add, o, "COMMIT");
  } else {
    master_.writeAt(add.data(), add.size(), masterEnd_);
  }
  masterEnd_ += add.size();
  if (settings().syncCommits) {
    master_.sync();
    ++syncs_;
    if (masterEnd_ == add.size()) {
      syncFolder(folder_, true);
      ++syncs_;
    }
  }
}

void CommitGroup::removeMaster() {
  if (keepMaster_) {
    // Recovery of the lost member reads it, and removes it when done.
    master_.close();
    masterPath_ = uniqueMasterPath(folder_);
    keepMaster_ = false;
    return;
  }
  if (!master_.isOpen()) return;
  if (!os::removeFile(masterPath_))
    throw Error(EG_WRITE, "COMMIT", "No se puede borrar el registro del grupo de cambios", masterPath_,
                os::lastOsError());
  master_.close();
  if (settings().syncCommits) {
    syncFolder(folder_, true);
    ++syncs_;
  }
}

void CommitGroup::commit() {
  if (!lostTable_.empty()) {
    const std::string table = lostTable_;
    rollback();
    throw Error(EG_WRITE, "COMMIT",
                "No se guardan los cambios del grupo: los de la tabla " + os::fileName(table) +
                    " no se guardaron y se deshacen los de las demás",
                table);
  }
  for (Journal* j : members_) j->prepare();
  for (Journal* j : members_) j->writeHeld();
  removeMaster();  // the commit point
  // Committed from here on: a member journal left behind must not make the
  // caller take the unit for lost.
  for (Journal* j : members_) j->finishCommitted();
  newGroupId();
  for (Journal* j : members_) j->setGroup(this, masterPath_, groupId_);
}

void CommitGroup::rollback() {
  for (Journal* j : members_) {
    try {
      j->rollback();
    } catch (const Error&) {
      // The members undone so far are no longer in the unit.
      lose(*j);
      throw;
    }
  }
  removeMaster();
  lostTable_.clear();
  newGroupId();
  for (Journal* j : members_) j->setGroup(this, masterPath_, groupId_);
}

void CommitGroup::savepoint() {
  // Every owner first: a failure leaves the last savepoint as it was.
  for (Journal* j : members_) j->flushForMark();
  for (Journal* j : members_) j->mark();
}

bool CommitGroup::rollbackToSavepoint() {
  if (!lostTable_.empty()) return false;
  for (Journal* j : members_)
    if (!j->canRollbackToMark()) return false;
  for (Journal* j : members_) {
    try {
      j->rollbackToMark();
    } catch (const Error&) {
      lose(*j);
      throw;
    }
  }
  return true;
}

void CommitCadence::unitDone(CommitGroup& group, const std::function<void()>& commit,
                             const std::function<void()>& undo) {
  ++pending_;
  if (pending_ >= every_ || (interval_.count() > 0 && std::chrono::steady_clock::now() - last_ >= interval_)) {
    commitPending(commit, undo);
    return;
  }
  try {
    group.savepoint();
  } catch (...) {
    // This unit could not be written whole: it goes, the others stay.
    --pending_;
    undo();
    throw;
  }
}

void CommitCadence::commitPending(const std::function<void()>& commit, const std::function<void()>& undo) {
  try {
    commit();
  } catch (...) {
    pending_ = 0;  // a failed commit takes them all back
    undo();
    throw;
  }
}

}  // namespace dbf
