// Renders a large class: 2,000 plain properties, 2,000 computed properties and
// 2,000 methods of 20 lines each. The document must be built in time linear in
// its size; compare the per-item time across the sizes.
#include "RBClass.h"

#include <benchmark/benchmark.h>

namespace {

void fill(RBClass& c, int count)
{
    c.ClassName = "DBBig";
    QStringList body;
    for (int l = 0; l < 20; ++l)
        body << QStringLiteral("if rs <> nil and not rs.eof then x = x + %1 & \"y\"").arg(l);
    for (int i = 0; i < count; ++i) {
        c.Property_New(QStringLiteral("Plain%1").arg(i), false, true);
        c.Property_Type("String");
        c.Property_New(QStringLiteral("Computed%1").arg(i), true, true);
        c.Property_Type("Integer");
        c.Property_SetCode(QStringList{"mDirty = true", "mComputed = value"});
        c.Method_New(QStringLiteral("Method%1").arg(i), 0);
        c.Method_Parameters("ByRef SQL As String, Param As String");
        c.Method_SourceLines(body);
    }
}

void BM_SourceCode(benchmark::State& state)
{
    const int count = static_cast<int>(state.range(0));
    qsizetype size = 0;
    for (auto _ : state) {
        state.PauseTiming();
        RBClass c;
        fill(c, count);
        state.ResumeTiming();
        const QString text = c.SourceCode();
        size = text.size();
        benchmark::DoNotOptimize(size);
    }
    state.counters["chars"] = static_cast<double>(size);
    state.counters["items"] = benchmark::Counter(3.0 * count, benchmark::Counter::kIsIterationInvariantRate);
}

}  // namespace

BENCHMARK(BM_SourceCode)->Arg(500)->Arg(1000)->Arg(2000)->Unit(benchmark::kMillisecond);
