#include "platform/os/OutputBatch.h"

#include <sys/stat.h>

#include <algorithm>

#include "platform/os/Path.h"
#include "platform/runtime/Error.h"

namespace os {

namespace {

std::vector<OutputBatch*>& liveBatches() {
  static std::vector<OutputBatch*> live;
  return live;
}

// A new name this batch put, known by its file: only that file is removed
// again, not one another program put there since.
struct PutName {
  std::string path;
  dev_t dev = 0;
  ino_t ino = 0;
};

void withdraw(const std::vector<PutName>& put) {
  for (auto it = put.rbegin(); it != put.rend(); ++it) {
    struct stat st {};
    if (::lstat(it->path.c_str(), &st) != 0 || st.st_dev != it->dev || st.st_ino != it->ino) continue;
    if (removeFile(it->path)) syncFolder(parentDir(it->path).empty() ? std::string(".") : parentDir(it->path));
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
  std::shared_ptr<Replacement> r(std::move(replacement));
  Output o;
  o.given = r->given();
  if (!r->holdsOld()) {
    o.newName = r->target();
    o.putInPlace = [r, written, alsoHeld] { r->commitNew(written); };
  } else {
    if (keepOld) o.keepOld = [r, keepOld] { return keepOld(r->target()); };
    o.putInPlace = [r, written, alsoHeld] { r->commit(written); };
  }
  outputs_.push_back(std::move(o));
}

void OutputBatch::commit() {
  std::vector<Output> outputs = std::move(outputs_);
  outputs_.clear();
  for (const Output& o : outputs)
    if (o.keepOld && !o.keepOld())
      throw Error(EG_WRITE, "EXPORTAR", "No se ha podido guardar el fichero anterior", o.given, 0);
  std::vector<PutName> put;
  try {
    for (const bool fresh : {true, false}) {
      for (const Output& o : outputs) {
        if (o.newName.empty() == fresh) continue;
        o.putInPlace();
        struct stat st {};
        if (fresh && ::lstat(o.newName.c_str(), &st) == 0) put.push_back({o.newName, st.st_dev, st.st_ino});
      }
    }
  } catch (...) {
    withdraw(put);
    throw;
  }
}

}  // namespace os
