#pragma once
// An open compound index file (.cdx): its tag directory and its tags in
// file order (the order of their headers, which is the order orders are
// numbered in). Creating a tag under an existing name replaces that tag,
// and a new tag always goes last. Pages are cached and written back at
// flush() and when the object is destroyed.
// Every read checks the file; damage gives Error(EG_CORRUPTION) with the
// file name and a reason naming the page, never a crash or a loop.
// One owner, one thread; CdxTag and CdxCursor references die with it.

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/CdxTag.h"

namespace dbf {

class CdxFile {
 public:
  // Decides a tag's key type from its header (normally by compiling the key
  // expression); without it every tag is taken as character.
  using TypeResolver = std::function<KeyType(const TagInfo&)>;

  // Error EG_OPEN with OSCODE 2 (missing), 5 (no permission), EG_SHARED
  // (32) when `lock` is refused; EG_CORRUPTION.
  static std::unique_ptr<CdxFile> open(const std::string& path, bool readOnly = false,
                                       const TypeResolver& resolve = {}, os::LockMode lock = os::LockMode::None);
  // A new empty index (an existing file is emptied once its write lock,
  // held for the object's life, is had).
  // `fresh`: a scratch index, made only where no file is (error, OSCODE 80).
  static std::unique_ptr<CdxFile> create(const std::string& path, bool fresh = false);
  ~CdxFile();
  CdxFile(const CdxFile&) = delete;
  CdxFile& operator=(const CdxFile&) = delete;

  const std::string& fileName() const { return pager_->fileName(); }
  // Every byte of the index goes through it (a journal layers itself here).
  os::File& file() { return *file_; }
  bool readOnly() const { return pager_->readOnly(); }
  int tagCount() const { return static_cast<int>(tags_.size()); }
  CdxTag& tag(int index) { return *tags_.at(static_cast<std::size_t>(index)); }  // 0-based, file order
  int tagIndex(std::string_view name) const;  // -1 when absent; any letter case
  CdxTag* findTag(std::string_view name);

  // Builds a tag from its keys (each keyLength bytes) and puts it last; a
  // tag of the same name is deleted first. Names: 1-10 letters, digits, _.
  CdxTag& createTag(TagInfo info, std::vector<KeyEntry> keys);
  // The same from keys laid end to end (their length must be info.keyLength).
  CdxTag& createTag(TagInfo info, KeyBuffer keys);
  // The same from entries already in order.
  CdxTag& createTag(TagInfo info, SortedKeys& sorted);
  bool deleteTag(std::string_view name);

  // Writes every changed page and header. Destroying the object closes the
  // file after a last flush whose errors are lost: flush first to see them.
  void flush();
  // Nothing more is written, not even at destruction: the file was rolled
  // back under this object, whose cache is now stale. The cache goes now,
  // so that no other table's call on the cache budget writes it either.
  void discard() {
    discarded_ = true;
    pager_->dropCache();
  }
  // A savepoint of the index in memory, no page written (Pager::mark):
  // backToMark() puts tags and cache back as they were, once the file's
  // bytes are those of the mark again; Error when a tag was made or
  // removed since (then only a whole rollback goes back).
  void mark();
  void backToMark();
  // Memory bound of the page cache, in pages.
  void setCacheCapacity(std::size_t pages) { pager_->setCapacity(pages); }

 private:
  CdxFile(std::unique_ptr<os::File> file, bool readOnly);
  std::string directoryKey(std::string_view upperName) const;
  void checkNewTag(TagInfo& info) const;  // upper-cases the name; Error EG_ARG
  template <class Keys>
  CdxTag& addTag(TagInfo info, Keys&& keys);
  // Out of the directory; its pages freed, or handed back in keepPages.
  bool removeTag(std::string_view name, std::vector<std::uint32_t>* keepPages);

  std::unique_ptr<os::File> file_;  // before the pager, which uses it
  bool discarded_ = false;
  bool markValid_ = false;
  std::unique_ptr<Pager> pager_;
  std::unique_ptr<CdxTag> dir_;
  std::vector<std::unique_ptr<CdxTag>> tags_;
};

}  // namespace dbf
