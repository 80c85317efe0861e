// Extracting an archive of about 50 MB in 1,000 deflated entries, plain and encrypted,
// with the zip reader and, side by side, with Info-ZIP's unzip on the same archive.
// The archives are built once in a folder below TMPDIR.
#include <benchmark/benchmark.h>

#include <QDir>
#include <QTemporaryDir>

#include <cstdlib>
#include <random>
#include <string>

#include "zip/ZipArchive.h"
#include "zip/ZipEntryWriter.h"

namespace {

constexpr int kEntries = 1000;
// 1,000 entries of 51,200 bytes make 51,200,000 uncompressed bytes, the figure SetBytesProcessed
// counts per iteration.
constexpr size_t kEntrySize = 50 * 1024;
const char* const kPassword = "bench password";

struct Archives {
    QTemporaryDir folder;  // below TMPDIR
    std::string plain, encrypted;
    Archives() {
        // With a fixed seed the archives hold the same bytes on every run.
        std::mt19937 random(42);
        const char* words[] = {"press", "sheet", "bleed", "crop ", "ink  ", "plate", "proof", "spot "};
        plain = folder.filePath("plain.zip").toStdString();
        encrypted = folder.filePath("encrypted.zip").toStdString();
        zipFile a = zipOpen64(plain.c_str(), APPEND_STATUS_CREATE);
        zipFile b = zipOpen64(encrypted.c_str(), APPEND_STATUS_CREATE);
        std::string data;
        for (int i = 0; i < kEntries; ++i) {
            data.clear();
            // Text with some randomness: deflates to about a third.
            while (data.size() < kEntrySize) {
                // Each step adds a five-character word, a letter and a digit, 7 bytes in all;
                // 7,315 steps reach 51,205 bytes, which resize trims to 51,200.
                data += words[random() % 8];
                data += char('a' + random() % 26);
                data += char('0' + random() % 10);
            }
            data.resize(kEntrySize);
            // Entries spread over ten folders: entry 23 goes to folder3/entry23.txt.
            const std::string name = "folder" + std::to_string(i % 10) + "/entry" + std::to_string(i) + ".txt";
            // The same data goes into both archives, the plain one with an empty password.
            Morvale::WriteZipEntry(a, name, data, "");
            Morvale::WriteZipEntry(b, name, data, kPassword);
        }
        zipClose(a, nullptr);
        zipClose(b, nullptr);
    }
};

Archives& GetArchives() {
    // Built on first use, before any timing loop starts; QTemporaryDir removes the folder when
    // this static is destroyed at exit.
    static Archives archives;
    return archives;
}

void ExtractWithReader(benchmark::State& state, bool encrypted) {
    Archives& archives = GetArchives();
    const QString dest = archives.folder.filePath("reader");
    for (auto _ : state) {
        // The archive is opened inside the timed loop, so opening it is part of each measurement.
        Morvale::ZipArchive archive(QString::fromStdString(encrypted ? archives.encrypted : archives.plain));
        archive.StartIterate();
        while (!archive.AtEnd()) {
            if (!archive.ExtractCurrentFile(dest, encrypted ? QString(kPassword) : QString())) {
                // The first entry that fails ends the run and reports the reader's error text.
                state.SkipWithError(archive.GetLastError().toUtf8().constData());
                break;
            }
            archive.Next();
        }
        // The output is removed with timing paused, leaving an empty destination, so each
        // iteration extracts from scratch.
        state.PauseTiming();
        QDir(dest).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}

void ExtractWithUnzip(benchmark::State& state, bool encrypted) {
    Archives& archives = GetArchives();
    const std::string dest = archives.folder.filePath("unzip").toStdString();
    // -qq silences output, -o overwrites without asking, -P gives the password and -d the
    // destination; the paths are single-quoted for the shell.
    const std::string command = std::string("unzip -qq -o ") + (encrypted ? "-P '" + std::string(kPassword) + "' " : "") +
                                "'" + (encrypted ? archives.encrypted : archives.plain) + "' -d '" + dest + "'";
    for (auto _ : state) {
        // Any nonzero exit status from the shell ends the run.
        if (std::system(command.c_str()) != 0) {
            state.SkipWithError("unzip failed");
            break;
        }
        state.PauseTiming();
        QDir(QString::fromStdString(dest)).removeRecursively();
        state.ResumeTiming();
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * kEntries * int64_t(kEntrySize));
}

void BM_ZipArchive_Plain(benchmark::State& state) { ExtractWithReader(state, false); }
void BM_Unzip_Plain(benchmark::State& state) { ExtractWithUnzip(state, false); }
void BM_ZipArchive_Password(benchmark::State& state) { ExtractWithReader(state, true); }
void BM_Unzip_Password(benchmark::State& state) { ExtractWithUnzip(state, true); }

// Five fixed iterations timed in real time: unzip runs in a child process, whose CPU time the
// benchmark's CPU clock would not count.
BENCHMARK(BM_ZipArchive_Plain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Unzip_Plain)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_ZipArchive_Password)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();
BENCHMARK(BM_Unzip_Password)->Unit(benchmark::kMillisecond)->Iterations(5)->UseRealTime();

}  // namespace

BENCHMARK_MAIN();
