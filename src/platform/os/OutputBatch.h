#pragma once
// The files of a run that writes several (a report's PDF and its exports),
// put in place together once every one is written, so that a run that
// fails changes none of them. While a batch lives, the writers that know
// of it (live()) hand it each finished file with the steps that put it in
// place, instead of putting it there at once; the run then commits the
// batch, or lets it go, and what an output still holds goes with it (its
// work folder removed, its holds released).
//
// commit() runs each step over every output before the next step:
//   keepOld    a copy of each old file to the desktop trash;
//   prepare    all that can fail before a name changes: each file written
//              and synced, each old file kept beside it (a hard link, or a
//              copy), each table's unit on disk with its old files kept;
//   place      each output takes its name, the new names first (a file
//              another program made at one refuses the run);
//   settle     each table's unit commits;
//   release    what was kept for putting back goes.
// A failure in keepOld or prepare changes nothing. One in place or settle
// puts every output already placed back, newest first (undo): the run
// then changed none of them, but where a table's unit had already
// committed, or putting back fails too (the disk failing again): those
// outputs stay new and are named in leftNew(), or, a table whose unit is
// still on the disk, stay half replaced until the table's next open rolls
// the unit back, and are named in leftForNextOpen(). A kill at any instant
// leaves each output old or new and whole; what it kept goes with the next
// run in its folder.
// One run at a time per batch; one thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Replacement.h"

namespace os {

// The SUBCODE of the Error an Output's undo throws when it cannot put the
// output back now, but leaves that to the output's next open (a table
// whose unit, still on the disk, the next open rolls back).
inline constexpr int kPutBackAtNextOpen = 3301;

class OutputBatch {
 public:
  // One finished output and its steps. Each throws Error (its FILENAME
  // made the output's name as given); an empty one does nothing.
  struct Output {
    std::string given;               // the name as given: a refusal names it
    bool newName = false;            // takes a name no file had: placed first
    std::function<bool()> keepOld;   // false refuses the run
    std::function<void()> prepare;   // nothing changed when it throws
    std::function<void()> place;     // the output as it was when it throws
    std::function<void()> undo;      // after place: the output as it was (or kPutBackAtNextOpen)
    std::function<void()> settle;    // past it, undo can no longer put it back
    std::function<void()> release;
  };

  OutputBatch();
  // What was not put in place goes.
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // The batch of the run in course (the last one made that lives), or null.
  static OutputBatch* live();

  void add(Output output);
  // A replacement's finished file (`written`, in its work folder), in the
  // steps of Replacement::prepare/place/undo/release, `keepOld` asked
  // first when a file is there. `alsoHeld` is kept as long as the output.
  void add(std::unique_ptr<Replacement> replacement, const std::string& written,
           const Replacement::KeepOld& keepOld = {}, std::shared_ptr<void> alsoHeld = {});
  // The same, `keepOld` given the old file as the replacement holds it.
  void add(std::unique_ptr<Replacement> replacement, const std::string& written,
           const Replacement::KeepHeldOld& keepOld, std::shared_ptr<void> alsoHeld = {});

  bool empty() const { return outputs_.empty(); }

  // Puts every output in place, in the order above, and lets go of them.
  // Throws the Error of the step that failed (FILENAME the output's name
  // as given; a refusal of keepOld is EG_WRITE with OSCODE 0, a new name
  // that another program took meanwhile OSCODE 80); every output is then
  // as it was but those leftNew() names.
  void commit();
  // After a commit() that failed: the outputs (as given) that stayed new,
  // and those that stay half replaced until their next open puts them back.
  const std::vector<std::string>& leftNew() const { return leftNew_; }
  const std::vector<std::string>& leftForNextOpen() const { return leftForNextOpen_; }

 private:
  std::vector<Output> outputs_;
  std::vector<std::string> leftNew_, leftForNextOpen_;
};

}  // namespace os
