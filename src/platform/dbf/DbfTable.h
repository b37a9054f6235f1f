#pragma once
// An open DBF table (DbfFormat.h) with its FPT memos: natural-order navigation
// with the end-of-file phantom, fields decoded on demand from one record
// buffer, and the table operations. As a DataServer it has no orders: order
// 0 only, and SEEK finds nothing. Owns both files and their locks from
// construction (which throws Error) to CLOSE(); single-threaded.
// Invariants: RECNO() is 1..RECCOUNT() on a record, RECCOUNT() + 1 on the
// phantom. Record changes are written on moving, COMMIT or CLOSE; appends in
// batches, records before the header's count, so the file is always a
// readable table. Memory does not grow with the table; no other writer is assumed.

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/dbf/DataServer.h"
#include "platform/dbf/DbfRecordCache.h"
#include "platform/dbf/Journal.h"
#include "platform/dbf/MemoFile.h"
#include "platform/dbf/RecordObserver.h"
#include "platform/dbf/TableFiles.h"
#include "platform/expr/RecordSource.h"
#include "platform/os/File.h"
#include "platform/runtime/Codec.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Value.h"

// How a table is opened. Exclusive: this process alone reads and writes it,
// under a write lock on the .dbf and .fpt. Shared or read-only: read under
// a read lock, which other readers share and which keeps writers out; such
// a table is never written (EG_READONLY).
enum class ShareMode { Default, Shared, Exclusive };  // Default: settings().exclusive
struct TableOptions {
  ShareMode share = ShareMode::Default;
  bool readOnly = false;
};

class DbfTable : public RecordSource, public DataServer {
 public:
  // Opens path (".dbf" added when there is no extension; found without regard
  // to case) as the options say. Throws Error: OSCODE 2 missing, 32 locked
  // by another opener (EG_SHARED), 5 denied; EG_CORRUPTION for a damaged or
  // foreign file. Visual FoxPro tables open read-only. A path that is a
  // symbolic link opens the file it leads to, and that file's memos, index
  // and journal (pathOf); NAME stays the name it was opened by.
  DbfTable(const std::string& path, const TableOptions& options, std::string alias = {});
  explicit DbfTable(const std::string& path, bool readOnly = false, std::string alias = {})
      : DbfTable(path, TableOptions{ShareMode::Default, readOnly}, std::move(alias)) {}
  ~DbfTable() override;
  DbfTable(const DbfTable&) = delete;
  DbfTable& operator=(const DbfTable&) = delete;

  // The .dbf a path given to the constructor opens (FILESPEC).
  static std::string pathOf(const std::string& path);
  // Whether the options open the table for writing (exclusively, not read-only).
  static bool writes(const TableOptions& options);

  // Creates an empty table (and its .fpt when a field is a memo), replacing
  // any table of that name that is not in use, in one unit (TableFiles).
  // Types C N D L M; the code page sets the header's mark (0x03
  // Windows-1252, 0x02 850, 0x01 437). Its files that are there are all
  // taken first: when another process holds any of them, or one cannot be
  // written, Error and none of them has changed. An old index goes with
  // the old table: it would not fit the new one.
  static void create(const std::string& path, const std::vector<FieldDef>& fields, CodePage cp);
  // The bytes of such an empty table and of its memo file, for a creation
  // that puts them in place itself. Error on a structure that is not valid.
  static dbf::TableFiles::Contents emptyTable(const std::string& path, const std::vector<FieldDef>& fields,
                                              CodePage cp);
  // Same, ANSI or OEM (850) by settings().ansi.
  static void create(const std::string& path, const std::vector<FieldDef>& fields);
  // The code page of a new table: Windows-1252 in ANSI, 850 otherwise.
  static CodePage defaultCodePage();

  // Navigation in natural order. A data server that navigates the table in
  // an order of its own uses the positioning primitives below instead.
  bool GOTOP() override;
  bool GOBOTTOM() override;
  // Any record 1..RECCOUNT(), deleted or not; anything else is the phantom.
  bool GOTO(long recno) override;
  // SKIP(0) writes pending changes, re-reads the record and, when it is now
  // hidden (deleted with deleted records hidden), moves on to the next visible.
  bool SKIP(long n = 1) override;
  long RECNO() const override { return recno_; }
  bool BOF() const override { return bof_; }
  bool EOF_() const override { return eof_; }
  bool DELETED() const override { return rec_[0] == '*'; }
  long RECCOUNT() const override { return count_; }

  // Natural order only: key count, number and goto count the visible records.
  int INDEXORD() const override { return 0; }
  bool SETORDER(int order) override { return order == 0; }
  bool SETORDER(std::string_view tagName) override { return tagName.empty(); }
  long ORDERKEYCOUNT() override;
  long ORDERKEYNO() override;
  bool ORDERKEYGOTO(long position) override;
  // No order to seek in: the phantom, not found.
  bool SEEK(const Value& key, bool softSeek = false, bool last = false) override;
  bool FOUND() const override { return false; }

  int FCOUNT() const override { return static_cast<int>(fields_.size()); }
  int FIELDPOS(std::string_view name) const override;  // 0 when missing; any case
  std::string FIELDNAME(int pos) const override;       // "" when out of range
  std::string FIELDSYM(int pos) const { return FIELDNAME(pos); }
  Array DBSTRUCT() const override;                     // rows {name, type, length, decimals}
  Value INFO(int query) const;                // 25: true when marked ANSI
  std::string NAME() const { return name_; }  // base name, upper case
  std::string ALIAS() const { return alias_; }
  std::string FILESPEC() const { return path_; }  // full path of the .dbf

  // Field values: C full width, M text, N number (blank 0), D date, L logic.
  // The phantom record reads blank. Throws Error on an unknown field or a
  // damaged memo.
  Value FIELDGET(int pos) const;
  Value FIELDGET(int pos) override { return static_cast<const DbfTable&>(*this).FIELDGET(pos); }
  Value FIELDGET(std::string_view name) const { return FIELDGET(requireField(name)); }
  // False (nothing written) on the phantom record. A value of the wrong type
  // throws Error EG_DATATYPE; a read-only table EG_READONLY. C is cut or
  // padded; N that does not fit becomes asterisks.
  bool FIELDPUT(int pos, const Value& value) override;
  bool FIELDPUT(std::string_view name, const Value& value) { return FIELDPUT(requireField(name), value); }
  // A fixed field's stored bytes, as fieldBytes() gives them from a table of
  // the same code page: for copies that must not round-trip through values.
  // False on the phantom. REQUIRES a field other than M, bytes of its width.
  bool putFieldBytes(int pos, std::string_view bytes);

  bool APPEND() override;  // a blank record, made current
  bool DELETE();           // false on the phantom
  bool RECALL();
  bool markDeleted(bool on) override { return on ? DELETE() : RECALL(); }
  DbfTable* dbfTable() override { return this; }
  bool PACK();     // removes deleted records; the table is replaced whole or not at all
  bool ZAP();
  bool COPYDB(const std::string& path);    // dbf::copyTo, in natural order
  bool APPENDDB(const std::string& path);  // dbf::appendFrom
  // Makes every change since the last commit durable, as one unit with the
  // table's memos and index (or, in a group, leaves that to the group).
  bool COMMIT();
  // Undoes every change since the last commit, on disk and in memory.
  bool rollbackUnit();
  // Writes and commits what is pending, then closes.
  void CLOSE();
  bool isOpen() const { return file_.isOpen(); }
  bool readOnly() const { return readOnly_; }
  bool exclusive() const { return exclusive_; }
  // Every byte of the table goes through these (a journal layers itself
  // here); PACK replaces the table's file by a new one.
  os::File& file() { return file_; }
  // The rollback journal of a writable table (null when read-only).
  dbf::Journal* journal() { return journal_.get(); }
  // Forgets what was read from the files: after a rollback.
  void reload();
  dbf::MemoFile& memo() { return memo_; }
  CodePage codePage() const override { return codePage_; }
  bool isAnsi() const;

  // Raw bytes of the current record (flag byte first) and of one field,
  // including changes not yet written. Valid until the record changes.
  std::string_view recordBytes() const { return rec_; }
  std::string_view fieldBytes(int pos) const;
  // Bytes of any record 1..RECCOUNT() without moving (for building orders);
  // the current record with its pending changes. Valid until the next call.
  std::string_view peekRecord(long recno);
  int fieldOffset(int pos) const { return offsets_.at(static_cast<std::size_t>(pos - 1)); }
  int recordLength() const { return recLen_; }
  std::uint8_t headerFlags() const { return tableFlags_; }
  void setHeaderFlags(std::uint8_t flags);  // e.g. the structural-CDX flag

  void addObserver(RecordObserver* o);
  void removeObserver(RecordObserver* o);
  // Writes the current record's pending changes (and tells the observers).
  void flush();
  // flush() and the appended records not yet written, with the header's count.
  void writePending();
  // Forgets the current record's changes that could not be written, so
  // that closing does not write them behind the observers' back.
  void abandonChanges();
  // Closes without committing: the unit in progress is rolled back, or left
  // in the journal for the next open when the files cannot be written.
  void closeAbandoning();
  // Hidden: deleted while settings().deletedHidden is on.
  bool hidden(long recno);

  // Positioning primitives for navigation (natural here, by order in a data
  // server): write pending changes, load a record, set the end flags.
  void positionOn(long recno);   // REQUIRES 1 <= recno <= RECCOUNT() (Error EG_BOUND otherwise)
  void positionOnPhantom();      // EOF; BOF too when the table is empty
  void setBof(bool on) { bof_ = on; }
  void setEof(bool on) { eof_ = on; }

  // RecordSource
  int fieldCount() const override { return FCOUNT(); }
  int fieldIndex(std::string_view name) const override { return FIELDPOS(name); }
  const FieldDef& fieldDef(int pos) const override;
  Value fieldValue(int pos) const override { return FIELDGET(pos); }
  // C fields without building a Value: the stored bytes when they are ASCII.
  void appendFieldText(int pos, std::string& out) const override;
  bool deleted() const override { return DELETED(); }
  long recordNumber() const override { return recno_; }

 private:
  int requireField(std::string_view name) const;
  const FieldDef& field(int pos) const;
  void requireWritable(const char* op) const;
  void requireOpen(const char* op) const;
  void open(const TableOptions& options);
  void openUnderLock(bool readOnly);
  void sweepScratch();
  void readHeaderCount();
  long nextVisible(long from, int step);  // 0 when none
  void readRecord(long recno, char* out);
  void writeRecord(long recno, const char* data);
  void flushTail();
  void writeHeaderCount();
  void touchHeaderDate();
  std::uint32_t memoBlock(int pos) const;
  void putMemo(int pos, const Value& v);
  void notifyRewrite(RecordObserver::Rewrite r);

  std::string path_, name_, alias_;
  os::File file_;
  mutable dbf::MemoFile memo_;
  bool readOnly_ = false;
  bool exclusive_ = false;
  bool vfp_ = false;
  std::uint8_t version_ = 0x03;
  std::uint8_t tableFlags_ = 0;
  std::uint8_t codePageMark_ = 0x03;
  CodePage codePage_ = CodePage::Windows1252;
  int headerLen_ = 0;
  int recLen_ = 0;
  std::vector<FieldDef> fields_;
  std::vector<int> offsets_;
  std::vector<std::uint8_t> descriptors_;  // header bytes 32..headerLen, kept for copies

  long count_ = 0;      // records, including the unwritten tail
  long diskCount_ = 0;  // records written to the file
  bool countStale_ = false;  // the header does not count them all yet (its write failed)
  std::string tail_;    // appended records diskCount_+1..count_, not yet written
  dbf::RecordCache cache_;  // records 1..diskCount_ as in the file
  bool dateTouched_ = false;

  std::string rec_;     // current record (the phantom: all blanks)
  std::string orig_;    // the current record as last written
  std::string blank_;
  std::string scratch_;
  long recno_ = 1;
  bool bof_ = true, eof_ = true;
  bool dirty_ = false, appended_ = false;

  std::vector<RecordObserver*> observers_;
  std::unique_ptr<dbf::Journal> journal_;  // after the files: destroyed before them
};
