/*
 * Opens, creates and edits a compound index as a whole, through one pager shared by the directory
 * tree at offset 0 and a tree object per tag. open() walks the directory to find the tags; the
 * createTag() overloads differ only in how keys arrive and meet in addTag(), which removes a tag
 * of the same name first. Adding and removing change directory, tag list and pages together and
 * end in flush(). Savepoints cover pager, directory and tags as one unit.
 */
#include "platform/dbf/CdxFile.h"

#include "platform/os/Path.h"

#include <sys/stat.h>

#include <algorithm>
#include <cctype>
#include <set>

#include "platform/runtime/Error.h"
#include "platform/runtime/AsciiCase.h"

namespace dbf {

namespace {

std::string trimTagName(std::string s) {
  while (!s.empty() && (s.back() == ' ' || s.back() == '\0')) s.pop_back();
  return s;
}

}  // namespace

CdxFile::CdxFile(std::unique_ptr<os::File> file, bool readOnly) : file_(std::move(file)) {
  // The parameter has been moved from by now, so the size must be asked of file_.
  pager_ = std::make_unique<Pager>(*file_, readOnly, file_->size());
}

CdxFile::~CdxFile() {
  if (discarded_) return;
  try {
    flush();
  } catch (const Error&) {
    // Nothing sensible remains to be done with a failing write at close.
  }
}

std::unique_ptr<CdxFile> CdxFile::open(const std::string& path, bool readOnly, const TypeResolver& resolve,
                                       os::LockMode lock) {
  struct stat st{};
  if (os::statOf(path, st) == 0 && !S_ISREG(st.st_mode))
    throw Error(EG_OPEN, "CDX", "No se puede abrir el índice", path, OS_ACCESSDENIED);
  os::OpenOptions o;
  o.write = !readOnly;
  o.lock = lock;
  std::unique_ptr<CdxFile> f(new CdxFile(std::make_unique<os::File>(path, o, "CDX"), readOnly));
  const std::uint64_t size = f->pager_->fileSize();
  // Two directory header pages and one root node make 1536 bytes the least possible; page
  // addresses have 32 bits, which sets the upper limit.
  if (size < 3 * kPageSize || size > 0xFFFFFFFFull)
    throw Error(EG_CORRUPTION, "CDX", "Índice dañado: un tamaño de " + std::to_string(size) + " bytes no es de un índice",
                path);
  f->dir_ = std::make_unique<CdxTag>(*f->pager_, 0, std::string(), KeyType::Character, true);
  // Directory entries: tag name -> header offset.
  std::vector<std::pair<std::uint32_t, std::string>> entries;
  std::set<std::uint32_t> seen;
  for (Pos p = f->dir_->first(); p.valid(); f->dir_->next(p)) {
    const std::uint32_t off = f->dir_->recnoAt(p);
    // The first 1024 bytes are the directory's own header, and both pages of a tag header must lie
    // in the file: with 4096 bytes the last accepted offset is 3072. The 64-bit sum cannot wrap
    // for offsets near 4 GB.
    if (off < 2 * kPageSize || off % kPageSize != 0 || static_cast<std::uint64_t>(off) + 2 * kPageSize > f->pager_->fileSize())
      f->pager_->damaged(off, "puntero a cabecera de orden fuera del fichero");
    if (!seen.insert(off).second) f->pager_->damaged(off, "dos órdenes comparten una cabecera");
    entries.emplace_back(off, trimTagName(f->dir_->keyAt(p)));
  }
  // The directory yields names in key order; sorting by offset gives the file order that tag
  // numbers rely on.
  std::sort(entries.begin(), entries.end());
  for (auto& [off, name] : entries) {
    auto t = std::make_unique<CdxTag>(*f->pager_, off, name, KeyType::Character, false);
    // The tag is first made as character because the resolver needs the header data that only the
    // constructed tag can give.
    if (resolve) t->setKeyType(resolve(t->info()));
    f->tags_.push_back(std::move(t));
  }
  return f;
}

std::unique_ptr<CdxFile> CdxFile::create(const std::string& path, bool fresh) {
  os::OpenOptions o;
  o.write = true;
  o.lock = os::LockMode::Write;
  o.create = true;
  o.truncate = true;
  o.exclusive = fresh;
  std::unique_ptr<os::File> file;
  try {
    file = std::make_unique<os::File>(path, o, "CDX");
  } catch (Error& e) {
    // Caught by reference, so the bare throw passes on this same object with its changed code.
    if (e.GENCODE == EG_OPEN) e.GENCODE = EG_CREATE;
    throw;
  }
  std::unique_ptr<CdxFile> f(new CdxFile(std::move(file), false));
  unsigned char zero[2 * kPageSize] = {};
  // Zeros take the place of the two header pages at offset 0 before the directory tree is made.
  f->pager_->writeRaw(0, zero, sizeof zero);
  TagInfo dir;
  dir.keyLength = kTagNameLength;
  f->dir_ = std::make_unique<CdxTag>(*f->pager_, dir, true);
  f->flush();
  return f;
}

int CdxFile::tagIndex(std::string_view name) const {
  // Only the argument needs trimming: open() trims the names it reads, and checkNewTag() refuses
  // blanks.
  const std::string up = trimTagName(upperAscii(name));
  for (std::size_t i = 0; i < tags_.size(); ++i)
    if (upperAscii(tags_[i]->info().name) == up) return static_cast<int>(i);
  return -1;
}

CdxTag* CdxFile::findTag(std::string_view name) {
  const int i = tagIndex(name);
  // The pointer survives growth of tags_, which holds owning pointers, but not the removal of this
  // tag.
  return i < 0 ? nullptr : tags_[static_cast<std::size_t>(i)].get();
}

std::string CdxFile::directoryKey(std::string_view upperName) const {
  std::string key(upperName);
  // Padded to the key length of this file's directory, which need not be 10.
  key.resize(static_cast<std::size_t>(dir_->keyLength()), ' ');
  return key;
}

// Runs before anything is changed, so a refused name or length leaves an existing tag of that name
// in place.
void CdxFile::checkNewTag(TagInfo& info) const {
  pager_->requireWritable();
  info.name = upperAscii(info.name);
  const bool goodName =
      !info.name.empty() && info.name.size() <= std::min<std::size_t>(kTagNameLength, static_cast<std::size_t>(dir_->keyLength())) &&
      std::all_of(info.name.begin(), info.name.end(),
                  [](char c) { return std::isalnum(static_cast<unsigned char>(c)) || c == '_'; });
  if (!goodName) throw Error(EG_ARG, "CDX", "Nombre de orden no válido \"" + info.name + "\"", fileName());
  if (info.keyLength < 1 || info.keyLength > kMaxKeyLength)
    throw Error(EG_ARG, "CDX", "Longitud de clave " + std::to_string(info.keyLength) + " fuera de 1..240", fileName());
}

CdxTag& CdxFile::createTag(TagInfo info, std::vector<KeyEntry> keys) {
  checkNewTag(info);
  for (const KeyEntry& k : keys)
    if (k.first.size() != static_cast<std::size_t>(info.keyLength))
      throw Error(EG_ARG, "CDX", "Clave de " + std::to_string(k.first.size()) + " bytes para el orden " + info.name,
                  fileName());
  KeyBuffer flat(info.keyLength);
  flat.reserve(keys.size());
  for (const KeyEntry& k : keys) flat.add(k.first, k.second);
  // Swapping with an empty vector gives the memory back before the build; clear() would keep the
  // capacity beside the flat copy.
  std::vector<KeyEntry>().swap(keys);
  return addTag(std::move(info), std::move(flat));
}

CdxTag& CdxFile::createTag(TagInfo info, KeyBuffer keys) {
  checkNewTag(info);
  if (keys.keyLength() != info.keyLength)
    throw Error(EG_ARG, "CDX", "Claves de " + std::to_string(keys.keyLength()) + " bytes para el orden " + info.name,
                fileName());
  return addTag(std::move(info), std::move(keys));
}

CdxTag& CdxFile::createTag(TagInfo info, SortedKeys& sorted) {
  checkNewTag(info);
  if (sorted.keyLength() != info.keyLength)
    throw Error(EG_ARG, "CDX", "Claves de " + std::to_string(sorted.keyLength()) + " bytes para el orden " + info.name,
                fileName());
  return addTag(std::move(info), sorted);
}

void CdxFile::mark() {
  pager_->mark();
  dir_->mark();
  for (auto& t : tags_) t->mark();
  markValid_ = true;
}

void CdxFile::backToMark() {
  // Each tag object holds its own part of the mark, so the mark is of use only while the tag list
  // is the same as at mark().
  if (!markValid_ || !pager_->marked())
    throw Error(EG_WRITE, "ROLLBACK", "No se puede volver al punto guardado del índice", fileName());
  pager_->backToMark();
  dir_->backToMark();
  for (auto& t : tags_) t->backToMark();
}

template <class Keys>
CdxTag& CdxFile::addTag(TagInfo info, Keys&& keys) {
  markValid_ = false;  // the tags of the mark are gone
  // A tag made again hands its pages to the new one rather than freeing
  // them first: each is then written once, not as a free page and again.
  std::vector<std::uint32_t> old;
  removeTag(info.name, &old);
  try {
    // Must come before the new tag is constructed, so that its pages can already come from the
    // reserve.
    pager_->reserve(std::move(old));
    auto t = std::make_unique<CdxTag>(*pager_, std::move(info), false);
    t->build(std::forward<Keys>(keys));
    // Entered in the directory only once the tree is built, so no entry points at a half-built
    // tag.
    dir_->insertKey(directoryKey(t->info().name), t->headerOffset());
    tags_.push_back(std::move(t));
  } catch (...) {
    try {
      pager_->freeReserve();
    } catch (...) {  // the first failure is the one to report
    }
    throw;
  }
  // Pages the new tag did not need are freed before flush(), so that the same flush covers them.
  pager_->freeReserve();
  flush();
  return *tags_.back();
}

bool CdxFile::deleteTag(std::string_view name) { return removeTag(name, nullptr); }

bool CdxFile::removeTag(std::string_view name, std::vector<std::uint32_t>* keepPages) {
  const int i = tagIndex(name);
  if (i < 0) return false;
  // Checked after the lookup: an absent name gives false even on a read-only index.
  pager_->requireWritable();
  markValid_ = false;
  CdxTag& t = *tags_[static_cast<std::size_t>(i)];
  // Found by its header offset: other writers may pad names differently.
  Pos entry;
  for (Pos p = dir_->first(); p.valid(); dir_->next(p))
    if (dir_->recnoAt(p) == t.headerOffset()) {
      entry = p;
      break;
    }
  // Deletes with the key as the file holds it, not with directoryKey(), whose padding may differ.
  if (!entry.valid() || !dir_->deleteKey(dir_->keyAt(entry), t.headerOffset()))
    pager_->damaged(0, "el orden " + t.info().name + " falta en el directorio");
  if (keepPages) *keepPages = t.pagesToReuse();
  else t.release();
  // Erased before flush(), whose loop would otherwise still write the header of a tag that has
  // given up its pages. This also ends the life of t.
  tags_.erase(tags_.begin() + i);
  flush();
  return true;
}

void CdxFile::flush() {
  if (discarded_) return;
  if (pager_->readOnly()) return;
  for (auto& t : tags_) t->writeHeader();
  pager_->flush();
  // The directory header goes last and only after a change, since it holds the file-wide free list
  // head and update counter. Clearing the flag lets a repeated flush() skip it.
  if (pager_->modified()) {
    dir_->writeHeader();
    pager_->clearModified();
  }
}

}  // namespace dbf
