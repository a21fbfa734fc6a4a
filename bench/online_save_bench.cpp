// An online save on the embedded server: the record's PUT through the game's HTTP client until
// the server's acknowledgement (its write on disk), beside a health call that touches no disk.
// Run with --benchmark_repetitions=5 --benchmark_report_aggregates_only=true for medians.
#include <benchmark/benchmark.h>

#include <chrono>
#include <filesystem>
#include <nlohmann/json.hpp>
#include <random>
#include <thread>

#include "engine/net/Http.h"
#include "game/progression/UserData.h"
#include "server/http/Server.h"
#include "common/TempFolder.h"

namespace {

// Polls with a yield instead of sleeping, so no sleep interval is added to the measured round
// trip. There is no timeout here: it returns only once the task reports completion.
engine::net::HttpResponse await(const std::shared_ptr<engine::net::HttpTask>& task) {
  while (!task->isCompleted()) std::this_thread::yield();
  return task->result();
}

// Member order matters: scratch comes first, so folder can bind to its path, and it is destroyed
// last, after the client and the server that keeps its database there.
struct Embedded {
  dt::TempFolder scratch{"dt-online-bench"};
  const std::filesystem::path& folder = scratch.path();
  std::unique_ptr<dtserver::Server> server;
  engine::net::CurlTransport http;
  std::string origin, auth, code;

  Embedded() {
    dtserver::ServerConfig config;
    // Port 0 lets the system pick a free port, which is why the origin is built from port() only
    // after start() has succeeded.
    config.port = 0;
    config.threads = 4;
    config.db = "sqlite:" + (folder / "server.sqlite").string();
    server = std::make_unique<dtserver::Server>(config);
    if (!server->start()) std::abort();
    origin = "http://127.0.0.1:" + std::to_string(server->port());
    engine::net::HttpRequest reg;
    reg.method = "POST";
    reg.url = origin + "/auth/device";
    reg.body = R"({"deviceName": "bench"})";
    // A reply that is not JSON, or that lacks either string, throws here and ends the set-up.
    auto account = nlohmann::json::parse(await(http.send(reg)).body);
    auth = "Bearer " + account["account"].get<std::string>() + ":" + account["secret"].get<std::string>();
    engine::net::HttpRequest gen;
    gen.url = origin + "/generateUniqueCode";
    gen.headers = {{"Authorization", auth}};
    code = await(http.send(gen)).body;
  }
  // The client shuts down before the server it talks to is stopped.
  ~Embedded() {
    http.shutdown();
    server->stop();
  }
};

void BM_OnlineSaveAcknowledged(benchmark::State& state) {
  Embedded e;
  game::UserData record;
  // The checksum must be set before toJson() below, so that the text sent carries it. Every
  // iteration then puts this same body at the same path.
  record.makeChecksum();
  engine::net::HttpRequest put;
  put.method = "PUT";
  put.url = e.origin + "/db/Dummy-PlayData/" + e.code;
  put.headers = {{"Authorization", e.auth}, {"Content-Type", "application/json"}};
  put.body = record.toJson();
  for (auto _ : state) {
    if (!await(e.http.send(put)).ok()) state.SkipWithError("the save was refused");
  }
}
// Real time is reported because part of the work runs on the server's threads, outside this
// thread's CPU time.
BENCHMARK(BM_OnlineSaveAcknowledged)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(2.0);

void BM_HealthRoundTrip(benchmark::State& state) {
  Embedded e;
  engine::net::HttpRequest get;
  get.url = e.origin + "/healthz";
  for (auto _ : state) benchmark::DoNotOptimize(await(e.http.send(get)));
}
BENCHMARK(BM_HealthRoundTrip)->Unit(benchmark::kMillisecond)->UseRealTime()->MinTime(1.0);

}  // namespace

BENCHMARK_MAIN();
