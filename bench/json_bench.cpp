// Decoding the \u escapes of one reply string of 2^16 to 2^20 escapes (up to 6 MB of text):
// our UnescapeUtf8 on the string's text, beside Qt's JSON reader decoding the whole reply body
// that holds it. Both should grow linearly with the escape count (the reported complexity).
#include "publish/JsonItem.h"
#include "publish/RequestSigning.h"

#include <QByteArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QString>

#include <benchmark/benchmark.h>

namespace {

// "\u00e9\u4e2d\u00e9\u4e2d..." with `count` escapes, as the string's text stands in the body.
QString escapes(int count)
{
    QString text;
    text.reserve(count * 6);
    for (int i = 0; i < count; ++i)
        text += (i & 1) ? QStringLiteral("\\u4e2d") : QStringLiteral("\\u00e9");
    return text;
}

void BM_UnescapeUtf8(benchmark::State& state)
{
    const QString text = escapes(int(state.range(0)));
    for (auto _ : state) {
        const QString decoded = Tavno::Publish::UnescapeUtf8(text);
        benchmark::DoNotOptimize(decoded.constData());
        if (decoded.size() != state.range(0))
            state.SkipWithError("wrong length");
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * text.size() * 2);
}

// The body through our reader and then the one member through the decoder, as the publishers
// read a name.
void BM_JsonItemThenUnescape(benchmark::State& state)
{
    const QString body = QStringLiteral("{\"name\":\"") + escapes(int(state.range(0))) + QStringLiteral("\"}");
    for (auto _ : state) {
        Tavno::Publish::JsonItem json;
        if (!json.Parse(body)) {
            state.SkipWithError("not parsed");
            break;
        }
        const QString decoded = Tavno::Publish::UnescapeUtf8(json.getMemberValue(QStringLiteral("name")));
        benchmark::DoNotOptimize(decoded.constData());
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size() * 2);
}

void BM_QJsonDocument(benchmark::State& state)
{
    const QByteArray body =
        (QStringLiteral("{\"name\":\"") + escapes(int(state.range(0))) + QStringLiteral("\"}")).toUtf8();
    for (auto _ : state) {
        const QJsonDocument document = QJsonDocument::fromJson(body);
        const QString decoded = document.object().value(QStringLiteral("name")).toString();
        benchmark::DoNotOptimize(decoded.constData());
        if (decoded.size() != state.range(0))
            state.SkipWithError("wrong length");
    }
    state.SetComplexityN(state.range(0));
    state.SetBytesProcessed(state.iterations() * body.size());
}

} // namespace

BENCHMARK(BM_UnescapeUtf8)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_JsonItemThenUnescape)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_QJsonDocument)->RangeMultiplier(4)->Range(1 << 16, 1 << 20)->Complexity(benchmark::oN)->Unit(benchmark::kMillisecond);
