#include "platform/os/OutputBatch.h"

#include <algorithm>

#include "platform/runtime/Error.h"

namespace os {

namespace {

std::vector<OutputBatch*>& liveBatches() {
  static std::vector<OutputBatch*> live;
  return live;
}

// Runs `step` of `o`, its Error naming the output as given.
void run(const std::function<void()>& step, const OutputBatch::Output& o) {
  if (!step) return;
  try {
    step();
  } catch (Error& e) {
    e.FILENAME = o.given;
    throw;
  }
}

}  // namespace

OutputBatch::OutputBatch() { liveBatches().push_back(this); }

OutputBatch::~OutputBatch() {
  auto& live = liveBatches();
  live.erase(std::remove(live.begin(), live.end(), this), live.end());
  // Newest first, as they were made.
  while (!outputs_.empty()) outputs_.pop_back();
}

OutputBatch* OutputBatch::live() { return liveBatches().empty() ? nullptr : liveBatches().back(); }

void OutputBatch::add(Output output) { outputs_.push_back(std::move(output)); }

void OutputBatch::add(std::unique_ptr<Replacement> replacement, const std::string& written,
                      const Replacement::KeepOld& keepOld, std::shared_ptr<void> alsoHeld) {
  Replacement::KeepHeldOld held;
  if (keepOld) held = [keepOld](const std::string& old, int) { return keepOld(old); };
  add(std::move(replacement), written, held, std::move(alsoHeld));
}

void OutputBatch::add(std::unique_ptr<Replacement> replacement, const std::string& written,
                      const Replacement::KeepHeldOld& keepOld, std::shared_ptr<void> alsoHeld) {
  std::shared_ptr<Replacement> r(std::move(replacement));
  Output o;
  o.given = r->given();
  o.newName = !r->holdsOld();
  // The old file as the replacement holds it, never looked up again.
  if (keepOld && r->holdsOld()) o.keepOld = [r, keepOld] { return keepOld(r->target(), r->heldOld()); };
  o.prepare = [r, written] { r->prepare(written); };
  o.place = [r] { r->place(); };
  o.undo = [r] { r->undo(); };
  o.release = [r, alsoHeld] { r->release(); };
  outputs_.push_back(std::move(o));
}

void OutputBatch::commit() {
  leftNew_.clear();
  leftForNextOpen_.clear();
  std::vector<Output> outputs = std::move(outputs_);
  outputs_.clear();
  // The new names first: another program may have made a file at one, the
  // likeliest refusal, and nothing else is changed yet then.
  std::stable_partition(outputs.begin(), outputs.end(), [](const Output& o) { return o.newName; });
  for (const Output& o : outputs)
    if (o.keepOld && !o.keepOld())
      throw Error(EG_WRITE, "EXPORTAR", "No se ha podido guardar el fichero anterior", o.given, 0);
  for (const Output& o : outputs) run(o.prepare, o);
  std::vector<const Output*> placed, settled;
  try {
    for (const Output& o : outputs) {
      // Undone too should its own place fail half way (a table's files).
      placed.push_back(&o);
      run(o.place, o);
    }
    for (const Output* o : placed) {
      run(o->settle, *o);
      if (o->settle) settled.push_back(o);
    }
  } catch (...) {
    for (auto it = placed.rbegin(); it != placed.rend(); ++it) {
      const Output* o = *it;
      if (std::find(settled.begin(), settled.end(), o) != settled.end()) {
        leftNew_.push_back(o->given);
        continue;
      }
      try {
        run(o->undo, *o);
      } catch (const Error& e) {
        (e.SUBCODE == kPutBackAtNextOpen ? leftForNextOpen_ : leftNew_).push_back(o->given);
      }
    }
    std::reverse(leftNew_.begin(), leftNew_.end());
    std::reverse(leftForNextOpen_.begin(), leftForNextOpen_.end());
    throw;
  }
  for (const Output& o : outputs) {
    try {
      run(o.release, o);
    } catch (const Error&) {
      // Every output is in place: what it kept goes with the next sweep.
    }
  }
}

}  // namespace os
