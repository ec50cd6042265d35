// SPDX-License-Identifier: Apache-2.0
// Message protocol and parameter encoder: producing the text of a full queue, parsing a
// read-back reply, encoding block parameters.
#include <benchmark/benchmark.h>

#include <cstdio>
#include <string>

#include "parameterEncoder.h"
#include "readBack.h"
#include "xmlProtocol.h"

using namespace vexa;

namespace {

// Tops the queue up to its capacity, cycling through four record kinds by i % 4, each queued with
// a value of 100 + i % 155, so the values run from 100 to 254.
void fillQueue(XmlProtocol &p)
{
    const ParameterEncoder &m = p.encoder();
    // The loop stops on the queue's count rather than on i, so a queue that already holds records
    // is only filled up to capacity.
    for (int i = 0; p.queuedCount() < XmlProtocol::kQueueCapacity; ++i) {
        switch (i % 4) {
        case 0: p.appendEncoded(m.encodeEqBand(1 + i % 2, 1 + i % 10, 1000 + i, 2.0, -3.5, true), 100 + i % 155); break;
        case 1: p.appendEncoded(m.encodeCompressor(1, 24, -20, 4, true), 100 + i % 155); break;
        case 2: p.appendEncoded(m.encodeDelay(2, 12.34, true), 100 + i % 155); break;
        default: p.queueDeviceName("Stage left", 100 + i % 155); break;
        }
    }
}

// The whole text of a full queue (1025 records), built in one pass.
void BM_ProduceFullQueueText(benchmark::State &state)
{
    XmlProtocol p;
    p.setDeviceId(12);
    // Sized to capacity times the longest line, so writeText can take the whole queue in one call.
    std::string text(size_t(XmlProtocol::kQueueCapacity) * XmlProtocol::kMaxLineLength, '\0');
    size_t bytes = 0;
    for (auto _ : state) {
        // Refilling is left out of the timing; only writeText is measured.
        state.PauseTiming();
        fillQueue(p);
        state.ResumeTiming();
        const int n = p.writeText(text.data(), int(text.size()));
        benchmark::DoNotOptimize(n);
        // writeText's return value is summed so that SetBytesProcessed reports text throughput.
        bytes += size_t(n);
    }
    state.SetBytesProcessed(int64_t(bytes));
}
BENCHMARK(BM_ProduceFullQueueText);

// One DEVICE_BUFFER's worth: 10000 characters taken from a full queue.
void BM_ProduceOneDeviceBuffer(benchmark::State &state)
{
    XmlProtocol p;
    p.setDeviceId(12);
    char buffer[10001];
    for (auto _ : state) {
        state.PauseTiming();
        // Cleared first because fillQueue only adds records until the queue is full, so every
        // iteration writes from the same full queue.
        p.clearQueue();
        fillQueue(p);
        state.ResumeTiming();
        benchmark::DoNotOptimize(p.writeText(buffer, 10000));
    }
}
BENCHMARK(BM_ProduceOneDeviceBuffer);

// A received read-back block (253 bytes as 506 hex digits) parsed and decoded.
void BM_ParseReadBackReply(benchmark::State &state)
{
    // The header is followed by 253 data bytes, two hex digits each; (i * 37) & 0xFF varies them,
    // for example i = 1 gives "25" and i = 7 gives "03".
    std::string reply = "<set device = \"0C\" priority = \"00\" command = \"04\" adrh = \"00\" adrl = \"00\" id = \"0B\" >";
    char pair[3];
    for (int i = 0; i < 253; ++i) {
        std::snprintf(pair, sizeof pair, "%02X", (i * 37) & 0xFF);
        reply += pair;
    }
    reply += "</set>";
    XmlProtocol p;
    ReadBack readBack;
    // Every parse that delivers a set record calls this handler, so decoding is part of the
    // measured time.
    p.setSetHandler([&](int id, const uint8_t *data, int count) {
        benchmark::DoNotOptimize(readBack.decode(data, count, id - 10));
    });
    for (auto _ : state)
        p.parse(reply);
    state.SetBytesProcessed(int64_t(state.iterations() * int64_t(reply.size())));
}
BENCHMARK(BM_ParseReadBackReply);

// Every encoder operation once per iteration (14 records).
void BM_EncodeAllOperations(benchmark::State &state)
{
    ParameterEncoder m;
    double v = 0;
    for (auto _ : state) {
        // v grows each iteration, so every encoder call gets new inputs.
        v += 0.1;
        benchmark::DoNotOptimize(m.encodeEqBand(2, 6, 1000 + v, 2.0, -3.5 + v, true));
        benchmark::DoNotOptimize(m.encodeRoutingPoint(1, 2, -6 + v, 1, 1));
        benchmark::DoNotOptimize(m.encodeCrossoverFilter(1, 2, 120 + v, true));
        benchmark::DoNotOptimize(m.encodeCompressor(1, 24, -20 + v, 4, true));
        benchmark::DoNotOptimize(m.encodeDynamicsGain(2, v));
        benchmark::DoNotOptimize(m.encodeAttackRelease(1, 20 + v, 200));
        benchmark::DoNotOptimize(m.encodeDelay(1, 12.34 + v, true));
        benchmark::DoNotOptimize(m.encodeChannelGain(1, v, true, false));
        benchmark::DoNotOptimize(m.encodeGate(2, -80 + v, true));
        benchmark::DoNotOptimize(m.encodeGateTime(1, 3 + v));
        benchmark::DoNotOptimize(m.encodeMeterRequest());
        benchmark::DoNotOptimize(m.encodeGenerator(3, -80, 1000 + v, 0));
        benchmark::DoNotOptimize(m.encodePresetRecall(3));
        benchmark::DoNotOptimize(m.encodePresetStore(25));
    }
    // 14 is the number of encode calls above and must change with that list.
    state.SetItemsProcessed(state.iterations() * 14);
}
BENCHMARK(BM_EncodeAllOperations);

} // namespace
