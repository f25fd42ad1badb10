#include "PluginProcessor.h"

#include <benchmark/benchmark.h>

static void BM_Construct (benchmark::State& state)
{
    for (auto _ : state)
    {
        OmbrivoxAudioProcessor p;
        benchmark::DoNotOptimize (p.getNumParameters());
    }
}
BENCHMARK (BM_Construct);
BENCHMARK_MAIN();
