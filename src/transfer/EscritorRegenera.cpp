/*
 * Forwards the calls of the journal import's writer interface to one REGENERAASIENTOS engine held
 * by value, so the engine is made and destroyed with the wrapper. Nothing is added on the way:
 * units, commits and exceptions behave as the engine makes them.
 */
#include "ledger/RegeneraAsientos.h"
#include "transfer/EscritorAsientos.h"

namespace {

// The entry engine behind the import's writer interface.
class EscritorRegenera final : public EscritorAsientos {
 public:
  void UNEALGRUPO(const std::shared_ptr<JSERVER>& tabla) override { r_.UNEALGRUPO(tabla); }
  void enUnidad(const std::function<void()>& f) override { r_.enUnidad(f); }
  void UNEXTRA() override { r_.UNEXTRA(); }
  void CIERRA() override { r_.CIERRA(); }
  void CONFIRMARCADA(long postings, std::chrono::milliseconds intervalo) override {
    r_.CONFIRMARCADA(postings, intervalo);
  }
  long CONFIRMADAS() const override { return r_.CONFIRMADAS(); }

 private:
  REGENERAASIENTOS r_;
};

}  // namespace

std::unique_ptr<EscritorAsientos> escritorRegenera() { return std::make_unique<EscritorRegenera>(); }
