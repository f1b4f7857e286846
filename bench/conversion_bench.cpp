// The conversion core on the maximal DATEN, against the physical floor of
// the same work: reading DATEN and writing as many bytes into as many files
// with plain read and write calls. Each run starts in an empty directory,
// as the program usually does.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "convert/class_files.h"
#include "convert/daten_reader.h"
#include "daten_builder/scratch_directory.h"
#include "hostfs/dos_files.h"
#include "max_daten.h"
#include "timed_host.h"
#include "hostfs/posix/host.h"

namespace {

using rur::testdata::ScratchDirectory;
using rur::testdata::WorkingDirectory;
using Clock = std::chrono::steady_clock;

struct ConversionFigures {
    int classes = 0;
    int pupils = 0;
    std::int64_t bytesWritten = 0;
    bool complete = false;
};

// What the conversion dialog does from the test that DATEN is there to the
// last class, without the screen, on `host`.
ConversionFigures convertAll(rur::ConversionTables& tables, const std::string& datenPath, rur::host::Host& host)
{
    ConversionFigures figures;
    rur::DosFiles files(host);
    const rur::Result<rur::FileHandle> there = files.openForReading(datenPath);
    if (!there || files.close(*there)) return figures;
    std::optional<rur::Result<rur::DatenFile>> daten;
    daten.emplace(rur::openDatenFile(files, datenPath));
    if (!*daten) return figures;
    const rur::Result<rur::DirectoryScan> scan = rur::readClassDirectory(tables, **daten);
    if (!scan) return figures;
    // The dialog reads the directory and the classes in two openings.
    daten.reset();
    daten.emplace(rur::openDatenFile(files, datenPath));
    if (!*daten) return figures;

    const rur::KeptListings listed(files);
    for (int s = 1; s <= scan->classCount; ++s) {
        rur::ClassEntry& entry = tables.classTable[static_cast<std::size_t>(s)];
        entry.pupilCount = static_cast<std::int16_t>(rur::readPupilList(tables, **daten, s));
        if (entry.pupilCount == 0) continue;
        rur::replaceClassNameBlanks(entry);
        const std::string headerFile = rur::classHeaderFileName(entry.className);
        const std::string nameFile = rur::nameFileName(headerFile);
        if (rur::writeHeaderFile(files, headerFile, entry.className, entry.pupilCount)) return figures;
        rur::PupilRecordWriter writer;
        if (writer.open(files, nameFile)) return figures;
        for (int p = 1; p <= entry.pupilCount; ++p) {
            const rur::PupilData pupil = rur::readPupil(**daten, tables.pupilTable[static_cast<std::size_t>(p)]);
            if (writer.write(pupil)) return figures;
        }
        if (writer.close()) return figures;
        ++figures.classes;
        figures.pupils += entry.pupilCount;
        // Two lines of the header file, and 40 records or one per pupil if more.
        figures.bytesWritten += static_cast<std::int64_t>(std::filesystem::file_size(headerFile)) +
                                std::max<int>(40, entry.pupilCount) * rur::namRecordLength;
    }
    figures.complete = true;
    return figures;
}

struct OutputFile {
    std::string name;
    std::size_t bytes;
};

// The files the conversion made, each with the bytes written into it.
std::vector<OutputFile> outputFiles(const std::string& directory, std::int64_t totalBytes)
{
    std::vector<OutputFile> outputs;
    for (const auto& item : std::filesystem::directory_iterator(directory)) {
        outputs.push_back({item.path().filename().string(), 0});
    }
    // Spread the byte count as the conversion does: header files keep their
    // size, the rest goes to the name files in equal parts.
    std::int64_t headerBytes = 0;
    std::size_t nameFiles = 0;
    for (OutputFile& output : outputs) {
        if (output.name.ends_with(".DAK")) {
            output.bytes = static_cast<std::size_t>(std::filesystem::file_size(directory + "/" + output.name));
            headerBytes += static_cast<std::int64_t>(output.bytes);
        } else {
            ++nameFiles;
        }
    }
    const auto perNameFile = static_cast<std::size_t>(totalBytes - headerBytes) / (nameFiles == 0 ? 1 : nameFiles);
    for (OutputFile& output : outputs) {
        if (!output.name.ends_with(".DAK")) output.bytes = perNameFile;
    }
    return outputs;
}

// The floor: DATEN in one read, every output file in one write.
bool copyFloor(const std::string& datenHostPath, const std::vector<OutputFile>& outputs,
               std::vector<std::uint8_t>& buffer)
{
    const int in = ::open(datenHostPath.c_str(), O_RDONLY | O_CLOEXEC);
    if (in < 0) return false;
    const ssize_t got = ::read(in, buffer.data(), buffer.size());
    ::close(in);
    if (got <= 0) return false;
    for (const OutputFile& output : outputs) {
        const int out = ::open(output.name.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (out < 0) return false;
        const ssize_t put = ::write(out, buffer.data(), output.bytes);
        if (::close(out) != 0 || put != static_cast<ssize_t>(output.bytes)) return false;
    }
    return true;
}

void removeOutputs(const std::string& directory)
{
    for (const auto& item : std::filesystem::directory_iterator(directory)) std::filesystem::remove(item.path());
}

// DATEN in a directory of its own; the class files go to the current
// directory, as in the program.
struct Setup {
    ScratchDirectory datenDirectory;
    ScratchDirectory outputDirectory;
    std::string datenPath = datenDirectory / "DATEN";
    bool ready = rur::testdata::writeDaten(datenPath, rur::bench::maximalDatenSpec());
};

double seconds(Clock::duration d) { return std::chrono::duration<double>(d).count(); }

void BM_Conversion(benchmark::State& bench)
{
    Setup setup;
    WorkingDirectory inOutput(setup.outputDirectory.path());
    rur::host::PosixHost posix;
    rur::ConversionTables tables;
    const ConversionFigures figures = convertAll(tables, setup.datenPath, posix);
    if (!setup.ready || !figures.complete || figures.classes != 50) {
        bench.SkipWithError("the maximal DATEN did not convert");
        return;
    }
    const std::vector<OutputFile> outputs = outputFiles(setup.outputDirectory.path(), figures.bytesWritten);
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(setup.datenPath));

    // Conversion and floor take turns, so that both see the same machine.
    Clock::duration conversionTime{};
    Clock::duration floorTime{};
    for (auto _ : bench) {
        bench.PauseTiming();
        removeOutputs(setup.outputDirectory.path());
        rur::ConversionTables fresh;
        bench.ResumeTiming();
        const Clock::time_point start = Clock::now();
        benchmark::DoNotOptimize(convertAll(fresh, setup.datenPath, posix));
        conversionTime += Clock::now() - start;
        bench.PauseTiming();
        removeOutputs(setup.outputDirectory.path());
        const Clock::time_point floorStart = Clock::now();
        if (!copyFloor(setup.datenPath, outputs, buffer)) bench.SkipWithError("the floor copy failed");
        floorTime += Clock::now() - floorStart;
        bench.ResumeTiming();
    }
    const auto runs = static_cast<double>(bench.iterations());
    bench.counters["floor_us"] = seconds(floorTime) / runs * 1e6;
    bench.counters["ratio"] = seconds(conversionTime) / seconds(floorTime);
    bench.counters["pupils"] = figures.pupils;
    bench.counters["bytes_read"] = static_cast<double>(buffer.size());
    bench.counters["bytes_written"] = static_cast<double>(figures.bytesWritten);
    bench.counters["files"] = static_cast<double>(outputs.size());
    // Host calls of one conversion, counted through the host seam.
    removeOutputs(setup.outputDirectory.path());
    rur::bench::TimedHost counted(posix);
    rur::ConversionTables counting;
    convertAll(counting, setup.datenPath, counted);
    bench.counters["host_calls"] = counted.calls();
}
BENCHMARK(BM_Conversion)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The floor alone, for its own line in the table.
void BM_CopyFloor(benchmark::State& bench)
{
    Setup setup;
    WorkingDirectory inOutput(setup.outputDirectory.path());
    rur::host::PosixHost posix;
    rur::ConversionTables tables;
    const ConversionFigures figures = convertAll(tables, setup.datenPath, posix);
    if (!setup.ready || !figures.complete) {
        bench.SkipWithError("the maximal DATEN did not convert");
        return;
    }
    const std::vector<OutputFile> outputs = outputFiles(setup.outputDirectory.path(), figures.bytesWritten);
    std::vector<std::uint8_t> buffer(std::filesystem::file_size(setup.datenPath));
    for (auto _ : bench) {
        bench.PauseTiming();
        removeOutputs(setup.outputDirectory.path());
        bench.ResumeTiming();
        if (!copyFloor(setup.datenPath, outputs, buffer)) bench.SkipWithError("the floor copy failed");
    }
}
BENCHMARK(BM_CopyFloor)->Unit(benchmark::kMicrosecond)->UseRealTime();

// The whole conversion when every host call takes 0.5 ms longer, as on a
// network share or a diskette.
void BM_ConversionOnASlowHost(benchmark::State& bench)
{
    Setup setup;
    WorkingDirectory inOutput(setup.outputDirectory.path());
    rur::host::PosixHost posix;
    int calls = 0;
    for (auto _ : bench) {
        bench.PauseTiming();
        removeOutputs(setup.outputDirectory.path());
        rur::ConversionTables fresh;
        rur::bench::TimedHost slow(posix, std::chrono::microseconds(500));
        bench.ResumeTiming();
        const ConversionFigures figures = convertAll(fresh, setup.datenPath, slow);
        if (!figures.complete) bench.SkipWithError("the maximal DATEN did not convert");
        calls = slow.calls();
    }
    bench.counters["host_calls"] = calls;
}
BENCHMARK(BM_ConversionOnASlowHost)->Unit(benchmark::kMillisecond)->UseRealTime()->Iterations(5);

}  // namespace

BENCHMARK_MAIN();
