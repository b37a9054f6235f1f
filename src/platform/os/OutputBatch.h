#pragma once
// The files of a run that writes several (a report's PDF and its exports),
// put in place together once every one is written, so that a run that
// fails changes none of them. While a batch lives, the writers that know
// of it (live()) hand it each finished file with what puts it in place,
// instead of putting it there at once; the run then commits the batch, or
// lets it go, and what an output still holds goes with it (its work folder
// removed, its holds released).
//
// commit() goes in an order where a late refusal changes nothing: first
// every old file is kept (a copy to the desktop trash), then the outputs
// onto names that had no file take them by a rename that never replaces
// (a file another program made there meanwhile refuses the run, and the
// new names already put are removed again), and last the outputs that
// replace a file, held since the run took it, which no other program can
// refuse. A failure there (a disk that fails) removes the new names too,
// but leaves the replaced files before it replaced.
// One run at a time per batch; one thread.

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/os/Replacement.h"

namespace os {

class OutputBatch {
 public:
  // One finished output.
  struct Output {
    std::string given;    // the name as given: a refusal names it
    std::string newName;  // where a new name lands (resolved); empty for a replacement
    // Asked before any output is put in place; false refuses the run. May be empty.
    std::function<bool()> keepOld;
    // Throws Error, the output's target then as it was.
    std::function<void()> putInPlace;
  };

  OutputBatch();
  // What was not put in place goes.
  ~OutputBatch();
  OutputBatch(const OutputBatch&) = delete;
  OutputBatch& operator=(const OutputBatch&) = delete;

  // The batch of the run in course (the last one made that lives), or null.
  static OutputBatch* live();

  void add(Output output);
  // A replacement's finished file (`written`, in its work folder): a new
  // name by Replacement::commitNew, an old file by commit(), `keepOld` asked
  // first. `alsoHeld` is kept as long as the output (the other files of a
  // table the output names one of).
  void add(std::unique_ptr<Replacement> replacement, const std::string& written,
           const Replacement::KeepOld& keepOld = {}, std::shared_ptr<void> alsoHeld = {});

  bool empty() const { return outputs_.empty(); }

  // Puts every output in place, in the order above, and lets go of them.
  // Throws the Error of the one that failed (FILENAME its name as given;
  // a refusal of keepOld is EG_WRITE with OSCODE 0, a new name that
  // another program took meanwhile OSCODE 80); the outputs are then let go.
  void commit();

 private:
  std::vector<Output> outputs_;
};

}  // namespace os
