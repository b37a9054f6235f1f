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
  members_.push_back(&journal);
  journal.setGroup(this, masterPath_, groupId_);
  if (journal.active()) masterDurable();
}

void CommitGroup::leave(Journal& journal) {
  if (!contains(journal)) return;
  journal.rollback();
  journal.setGroup(nullptr, {}, {});
  members_.erase(std::find(members_.begin(), members_.end(), &journal));
}

void CommitGroup::drop(Journal& journal) {
  if (!contains(journal)) return;
  journal.setGroup(nullptr, {}, {});
  members_.erase(std::find(members_.begin(), members_.end(), &journal));
}

void CommitGroup::masterDurable() {
  std::string add;
  if (!master_.isOpen()) {
    os::OpenOptions o;
    o.write = o.create = o.truncate = true;
    o.lock = os::LockMode::Write;
    master_ = os::File(masterPath_, o, "COMMIT");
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
  master_.writeAt(add.data(), add.size(), masterEnd_);
  masterEnd_ += add.size();
  if (settings().syncCommits) {
    master_.sync();
    ++syncs_;
    if (masterEnd_ == add.size()) {
      syncFolder(folder_);
      ++syncs_;
    }
  }
}

void CommitGroup::removeMaster() {
  if (!master_.isOpen()) return;
  if (!os::removeFile(masterPath_))
    throw Error(EG_WRITE, "COMMIT", "No se puede borrar el registro del grupo de cambios", masterPath_,
                os::lastOsError());
  master_.close();
  if (settings().syncCommits) {
    syncFolder(folder_);
    ++syncs_;
  }
}

void CommitGroup::commit() {
  for (Journal* j : members_) j->prepare();
  for (Journal* j : members_) j->writeHeld();
  removeMaster();  // the commit point
  for (Journal* j : members_) j->finish();
  newGroupId();
  for (Journal* j : members_) j->setGroup(this, masterPath_, groupId_);
}

void CommitGroup::rollback() {
  for (Journal* j : members_) j->rollback();
  removeMaster();
  newGroupId();
  for (Journal* j : members_) j->setGroup(this, masterPath_, groupId_);
}

}  // namespace dbf
