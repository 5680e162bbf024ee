// The settings a close of Veltrin writes, into a registry file of 1 MB: value by value, as every write
// went before (each one rewrites the whole file), and in one batch, as the close writes them now (one
// write of the file). `writes` is the number of times the file was replaced per close.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>

#include "platform/base/Profile.h"
#include "platform/base/Registry.h"

namespace {
int g_replaced = 0;
void CountReplacements(char step) {
    if (step == 'r')
        ++g_replaced;
}

// A registry file of about `bytes` bytes: the program's profile with sections of strings and blobs.
std::string MakeRegistry(size_t bytes) {
    std::string text = "REGEDIT4\n\n";
    for (int section = 0; text.size() < bytes; ++section) {
        char line[160];
        std::snprintf(line, sizeof line, "[HKEY_CURRENT_USER\\Software\\VeltrinEx\\Veltrin\\Recent %d]\n", section);
        text += line;
        for (int i = 0; i < 40; ++i) {
            std::snprintf(line, sizeof line, "\"Entry %d\"=\"/var/log/qbroker/20230502QServer%04d.log\"\n", i,
                          section * 40 + i);
            text += line;
        }
        text += "\"Blob\"=hex:";
        for (int i = 0; i < 200; ++i)
            text += i ? ",5a" : "5a";
        text += "\n\n";
    }
    return text;
}

const std::string& RegistryPath() {
    static const std::string path = [] {
        std::string dir = std::string(VELTRIN_BENCH_DATA) + "/registry-close";
        std::filesystem::create_directories(dir);
        std::string file = dir + "/registry.reg";
        std::ofstream(file, std::ios::binary) << MakeRegistry(1 << 20);
        setenv("VELTRIN_REGISTRY", file.c_str(), 1);
        return file;
    }();
    return path;
}

// What a close writes: the recently used commands, 12 bars of 14 values each, the pad's and the
// window's values, the workspace blob: 235 values.
void WriteAClose(const CProfile& profile, int serial) {
    char entry[64], text[128];
    for (int i = 0; i < 40; ++i) {
        std::snprintf(entry, sizeof entry, "Command %d", i);
        profile.WriteProfileInt("RecentlyUsedCommands", entry, serial * 100 + i);
    }
    for (int bar = 0; bar < 12; ++bar) {
        std::snprintf(text, sizeof text, "SizeBarState-Bar%d", bar);
        for (int i = 0; i < 14; ++i) {
            std::snprintf(entry, sizeof entry, "Value %d", i);
            profile.WriteProfileInt(text, entry, serial + bar * 14 + i);
        }
    }
    for (int i = 0; i < 25; ++i) {
        std::snprintf(entry, sizeof entry, "Setting %d", i);
        std::snprintf(text, sizeof text, "%d,%d", serial, i);
        profile.WriteProfileString("OutputWindow", entry, text);
    }
    std::string blob(4096, (char)serial);
    profile.WriteProfileBinary("Workspace", "Main", (LPBYTE)blob.data(), (UINT)blob.size());
    std::snprintf(text, sizeof text, "0,1,-1,-1,-1,-1,%d,10,800,600", serial % 100);
    profile.WriteProfileString("Settings", "WindowPos", text);
}

void Close(benchmark::State& state, bool batched) {
    RegistryPath();
    CProfile profile("VeltrinEx", "Veltrin");
    RegistrySetWriteObserverForTesting(CountReplacements);
    int serial = batched ? 100000 : 0;
    g_replaced = 0;
    for (auto _ : state) {
        ++serial;
        if (batched) {
            RegistryBatch batch;
            WriteAClose(profile, serial);
        } else {
            WriteAClose(profile, serial);
        }
    }
    RegistrySetWriteObserverForTesting(nullptr);
    state.counters["writes"] = benchmark::Counter((double)g_replaced, benchmark::Counter::kAvgIterations);
    state.counters["file_MB"] = (double)std::filesystem::file_size(RegistryPath()) / (1 << 20);
}

void BM_CloseValueByValue(benchmark::State& state) {
    Close(state, false);
}
void BM_CloseInOneBatch(benchmark::State& state) {
    Close(state, true);
}
BENCHMARK(BM_CloseValueByValue)->Unit(benchmark::kMillisecond)->Iterations(3);
BENCHMARK(BM_CloseInOneBatch)->Unit(benchmark::kMillisecond)->Iterations(20);
}  // namespace

BENCHMARK_MAIN();
