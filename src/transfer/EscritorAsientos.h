#pragma once
// What the journal import needs of the entry writer: the tables it writes
// joined to the writer's commits, one posting per source entry (the entry's
// Extra, its lines, its accounts and its journal entry, whole or absent),
// the posting of the current Extra and the closing. The entry engine's
// REGENERAASIENTOS answers it (escritorRegenera); tests may give another.

#include <chrono>
#include <functional>
#include <memory>

#include "core/JServer.h"

class EscritorAsientos {
 public:
  virtual ~EscritorAsientos() = default;
  // REQUIRES: the table stays open while the writer lives.
  virtual void UNEALGRUPO(const std::shared_ptr<JSERVER>& tabla) = 0;
  // Runs f as one posting, committed with the joined tables (alone or in
  // a batch); an exception takes that posting back and goes on.
  virtual void enUnidad(const std::function<void()>& f) = 0;
  // Posts the current record of Extra (slot 7) as an entry of origin "X".
  virtual void UNEXTRA() = 0;
  // Commits what is pending and closes the journal tables.
  virtual void CIERRA() = 0;
  // Several postings per commit (ASIENTOS::CONFIRMARCADA), and the
  // postings committed so far: what a job reports as done.
  virtual void CONFIRMARCADA(long postings, std::chrono::milliseconds intervalo) = 0;
  virtual long CONFIRMADAS() const = 0;
};

// A writer over the entry engine (REGENERAASIENTOS of the open company).
std::unique_ptr<EscritorAsientos> escritorRegenera();
using FabricaEscritor = std::function<std::unique_ptr<EscritorAsientos>()>;
