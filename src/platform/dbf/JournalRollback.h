#pragma once
// Reading a journal file back and undoing its unit: shared by a live
// journal that rolls its own unit back and by the recovery of a hot journal
// left by a dead process. Internal to the journal code.

#include <cstdint>
#include <string>
#include <vector>

#include "platform/os/File.h"

namespace dbf::journal {

struct ParsedMember {
  bool present = false;
  std::uint32_t flags = 0;
  os::FileStamp start;
  std::string name;
  bool open = false;      // an Open record after the last Stamp
  bool stamped = false;
  std::uint64_t stampSize = 0;
  std::int64_t stampMtime = 0;
  bool kept = false;      // replaced in the unit; the old file is `keepName`
  std::uint64_t keepDevice = 0, keepInode = 0;
  std::string keepName;
};

struct ParsedBlock {
  int member;
  std::uint64_t offset;
  std::string bytes;
};

struct ParsedJournal {
  bool headerOk = false;
  std::uint32_t salt = 0;
  std::string bootId, groupId, masterPath;  // groupId empty: alone
  std::vector<ParsedMember> members;
  std::vector<ParsedBlock> blocks;
  std::uint64_t validEnd = 0;  // bytes up to the end of the last whole record
};

ParsedJournal parseJournal(os::File& journal);

// Undoes the unit on the member files: each replaced member's old file put
// back, old blocks written back, sizes cut to the start sizes, members made
// in the unit removed, then the members synced (when `sync`). files[i] is
// member i's File, open for writing (null when it is missing or was
// removed). A replaced member's File is reopened on the restored file.
void undoUnit(const ParsedJournal& j, const std::string& folder, std::vector<os::File*>& files, bool sync);

}  // namespace dbf::journal
