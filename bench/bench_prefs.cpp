// Reading and writing preference documents: 1,000 groups of 10 keys (about 1 MB as UTF-16),
// and a registry-like document of 1,000 dictionary-block values.
#include <benchmark/benchmark.h>

#include "prefs/GPrefTextFormat.h"

namespace {

// 1,000 groups of 10 keys gives 10,000 values, each with quotes and a backslash so that escaping
// is exercised.
GPrefDictionary PlainDocument() {
    GPrefDictionary doc;
    for (int g = 0; g < 1000; ++g) {
        GDict& group = doc[GBuffer("Group number " + std::to_string(g))];
        for (int k = 0; k < 10; ++k) {
            group[GBuffer("Key" + std::to_string(k))] =
                GString::FromUtf8("value " + std::to_string(g * 10 + k) + " with some text \"quoted\" and a\\path");
        }
    }
    return doc;
}

// Each record is turned into text with DictBlockToText and stored as a single value under the
// Connector's name, so reading the document alone does not parse the records.
GPrefDictionary RegistryDocument() {
    GPrefDictionary doc;
    GDict& registry = doc["PrinterProcessorRegistry"];
    for (int i = 0; i < 1000; ++i) {
        const std::string name = "Connector " + std::to_string(i);
        GDict record;
        record["ActorName"] = GString::FromUtf8(name);
        record["IsPlugin"] = GString(u"true");
        record["PDFSettings"] = GString(u"[High Quality Print]");
        record["ApplicationPath"] = GString::FromUtf8("C:\\Users\\u\\AppData\\Roaming\\Morvale\\Connectors\\" + std::to_string(i) + "\\Connector.exe");
        record["ContextFilePath"] = GString::FromUtf8("C:\\Users\\u\\AppData\\Roaming\\Morvale\\Connectors\\Settings\\" + std::to_string(i) + "\\context.zip");
        registry[GBuffer(name)] = GPrefTextFormat::DictBlockToText(record);
    }
    return doc;
}

// The document is encoded once before the loop, so only parsing is timed.
void Read(benchmark::State& state, const GPrefDictionary& doc) {
    const GBuffer bytes = GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16());
    for (auto _ : state) {
        GPrefDictionary read;
        GPrefTextFormat::ReadDocument(bytes.View(), nullptr, read);
        benchmark::DoNotOptimize(read);
    }
    // Bytes processed lets the library report a throughput: about 1 MB read 500 times is about 500
    // MB.
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.Size()));
}

// Only the encoding to UTF-16 is timed; the size kept is that of the last iteration, and every
// iteration encodes the same document.
void Write(benchmark::State& state, const GPrefDictionary& doc) {
    std::size_t size = 0;
    for (auto _ : state) {
        const GBuffer bytes = GPrefTextFormat::WriteDocument(doc, *GEncoding::UTF16());
        size = bytes.Size();
        benchmark::DoNotOptimize(bytes);
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * size));
}

void BM_ReadPlain(benchmark::State& state) { Read(state, PlainDocument()); }
void BM_WritePlain(benchmark::State& state) { Write(state, PlainDocument()); }
void BM_ReadRegistry(benchmark::State& state) { Read(state, RegistryDocument()); }
void BM_WriteRegistry(benchmark::State& state) { Write(state, RegistryDocument()); }

// Reading the registry and then every record's block, as a listing of Connectors does.
void BM_ReadRegistryRecords(benchmark::State& state) {
    const GBuffer bytes = GPrefTextFormat::WriteDocument(RegistryDocument(), *GEncoding::UTF16());
    for (auto _ : state) {
        GPrefDictionary read;
        GPrefTextFormat::ReadDocument(bytes.View(), nullptr, read);
        for (const auto& [name, block] : read["PrinterProcessorRegistry"]) {
            GDict record;
            GPrefTextFormat::TextToDictBlock(block, record);
            benchmark::DoNotOptimize(record);
        }
    }
    state.SetBytesProcessed(static_cast<std::int64_t>(state.iterations() * bytes.Size()));
}

}  // namespace

BENCHMARK(BM_ReadPlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WritePlain)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRegistry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_WriteRegistry)->Unit(benchmark::kMillisecond);
BENCHMARK(BM_ReadRegistryRecords)->Unit(benchmark::kMillisecond);
BENCHMARK_MAIN();
