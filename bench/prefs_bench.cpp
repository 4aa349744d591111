// Preference store: a read is an in-memory lookup; a write is one durable SQLite transaction.

#include <benchmark/benchmark.h>
#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/core/Log.h"
#include "engine/prefs/PrefsStore.h"

namespace {

// The process id in the directory name keeps two runs started at the same time apart, but both
// benchmarks of one process open the same file.
std::string TempStorePath() {
    auto dir = std::filesystem::temp_directory_path() / ("fw-prefs-bench-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return (dir / "prefs.db").string();
}

void BM_PrefsRead(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    auto store = fw::PrefsStore::Open(TempStorePath());
    // Filling the store with 200 other keys happens before the loop, so none of these writes is
    // part of the measured read.
    for (int i = 0; i < 200; ++i) store->SetInt(fw::NumberedKey("MyPointLevellocked", i), i);
    store->SetInt("TotalCoins", 1234);
    for (auto _ : state) benchmark::DoNotOptimize(store->GetInt("TotalCoins"));
}
BENCHMARK(BM_PrefsRead);

void BM_PrefsDurableWrite(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    std::string path = TempStorePath();
    auto store = fw::PrefsStore::Open(path);
    int32_t v = 0;
    // Counting up gives each write a value that differs from the one before it.
    for (auto _ : state) store->SetInt("TotalCoins", ++v);
    // The store is destroyed first, so its database is no longer held when the directory around it
    // is deleted.
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsDurableWrite)->Unit(benchmark::kMicrosecond);

// A purchase: the balance and the ownership key, saved in one transaction.
void BM_PrefsPurchaseWrite(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    std::string path = TempStorePath();
    auto store = fw::PrefsStore::Open(path);
    int32_t v = 0;
    for (auto _ : state) {
        ++v;
        store->SetInts({{"TotalCoins", v}, {"CycleRoadster", v & 1}});
    }
    store.reset();
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsPurchaseWrite)->Unit(benchmark::kMicrosecond);

// Opening the store: the full integrity check of every page and index, the schema check, reading every row.
// Arg: keys in the store (a player's store holds about 150; 5000 is far more than the game writes).
void BM_PrefsOpen(benchmark::State& state) {
    fw::Log::SetQuiet(true);
    std::string path = TempStorePath();
    {
        auto store = fw::PrefsStore::Open(path);
        std::vector<fw::PrefWrite> writes;
        std::vector<std::string> keys;
        for (int i = 0; i < state.range(0); ++i) keys.push_back(fw::NumberedKey("MyPointLevellocked", i));
        for (const std::string& k : keys) writes.push_back({k, 2});
        store->SetInts(writes);
    }
    for (auto _ : state) benchmark::DoNotOptimize(fw::PrefsStore::Open(path)->size());
    std::filesystem::remove_all(std::filesystem::path(path).parent_path());
}
BENCHMARK(BM_PrefsOpen)->Arg(150)->Arg(5000)->Unit(benchmark::kMicrosecond);

}  // namespace
