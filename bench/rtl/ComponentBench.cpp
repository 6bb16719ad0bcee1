// Freeing components beside creating them, in the same run: an owner of N named components
// freed whole (last first), the same components freed one by one in the order they were made
// (forms released one after another), and components that each asked to hear of one shared
// component (controls sharing a popup menu). Each Runtime_ run frees, its Peer_ run creates what
// the first one frees; the ratio is freeing time over creating time, and the sizes 1,000, 10,000
// and 100,000 show whether both grow linearly.
#include "RatioReporter.h"
#include "platform/rtl/Component.h"

#include <benchmark/benchmark.h>

#include <QList>
#include <QString>
#include <memory>

namespace {

enum TShape { shWhole, shInOrder, shListening };

struct TPopulation {
  std::unique_ptr<TComponent> Owner;
  std::unique_ptr<TComponent> Shared;  // what every component listens to (shListening)
  QList<TComponent*> Made;
};

TPopulation Create(int count, TShape shape) {
  TPopulation p;
  p.Owner = std::make_unique<TComponent>(nullptr);
  if (shape == shListening) p.Shared = std::make_unique<TComponent>(nullptr);
  p.Made.reserve(count);
  for (int i = 0; i < count; ++i) {
    auto* c = new TComponent(p.Owner.get());
    c->SetName(QStringLiteral("Component%1").arg(i));
    if (p.Shared) c->FreeNotification(p.Shared.get());
    p.Made.append(c);
  }
  return p;
}

void Free(TPopulation& p, TShape shape) {
  if (shape == shInOrder)
    for (TComponent* c : p.Made) delete c;
  p.Made.clear();
  p.Owner.reset();
}

void Runtime_Free(benchmark::State& state, TShape shape) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    state.PauseTiming();
    TPopulation p = Create(count, shape);
    state.ResumeTiming();
    Free(p, shape);
  }
}

void Peer_Free(benchmark::State& state, TShape shape) {
  const int count = int(state.range(0));
  for (auto _ : state) {
    TPopulation p = Create(count, shape);
    state.PauseTiming();
    Free(p, shape);
    state.ResumeTiming();
  }
}

#define KELVAT_FREE_BENCH(Name, Shape)                                                                             \
  BENCHMARK_CAPTURE(Runtime_Free, Name, Shape)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond); \
  BENCHMARK_CAPTURE(Peer_Free, Name, Shape)->Arg(1000)->Arg(10000)->Arg(100000)->Unit(benchmark::kMillisecond);

KELVAT_FREE_BENCH(Whole, shWhole)
KELVAT_FREE_BENCH(InOrder, shInOrder)
KELVAT_FREE_BENCH(Listening, shListening)

}  // namespace

int main(int argc, char** argv) { return RunPairedBenchmarks(argc, argv); }
