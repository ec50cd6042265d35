// SPDX-License-Identifier: Apache-2.0
// The firmware update (FirmwareUpdate) against a scripted loader: znsim's FirmwareLoader takes
// each request, and the input decides how its reply reaches the update: whole, in two pieces,
// twice, after noise, replaced by bytes of its own or not at all, with the loader's faults
// (silence, another address, a read-back changed, short or unanswered) and a user's abort. The
// reply arrives while the request is sent; a reply timeout of 0 fires as soon as the update
// waits. The input's format is in loaderScript.h.
// Checked: the connection check is connected when the device's reply came whole and not when
// none came, with the identity the loader gave; an update ends once, after at most five
// attempts of a record, its records in order; it reports success only with every written
// record in the loader's memory, and with every reply intact it succeeds in one attempt each
// (unless a record only reads back what the loader held before).
#include <QCoreApplication>
#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>
#include <vector>

#include "firmwareLoader.h"
#include "firmwareUpdate.h"
#include "fuzzSupport.h"
#include "loaderScript.h"

using namespace vexa;
using namespace vexa::firmware;
using Fault = sim::FirmwareLoader::Fault;

namespace {

[[noreturn]] void fault(const char *what)
{
    std::fprintf(stderr, "firmware update: %s\n", what);
    std::abort();
}

using fuzz::ReplyPlan;

class ScriptedLoader : public LoaderPort {
public:
    ScriptedLoader(fuzz::InputReader &in, sim::FirmwareLoader &loader) : in_(in), loader_(loader) {}

    int selectPort(const QString &) override { return 1; }

    int send(std::span<const std::uint8_t> bytes) override
    {
        const auto how = ReplyPlan(in_.byte() % uint8_t(ReplyPlan::Count));
        if (how == ReplyPlan::LoaderFault)
            loader_.injectFault(Fault(in_.byte() % 5));
        std::vector<uint8_t> reply = loader_.consume(bytes);
        lastIntact = how == ReplyPlan::Whole || how == ReplyPlan::Pieces;
        lastSilent = how == ReplyPlan::None;
        allIntact = allIntact && lastIntact;
        forged = forged || how == ReplyPlan::AfterNoise || how == ReplyPlan::Replaced;
        switch (how) {
        case ReplyPlan::Pieces: {
            const size_t cut = std::min<size_t>(in_.byte(), reply.size());
            arrive({reply.begin(), reply.begin() + long(cut)});
            arrive({reply.begin() + long(cut), reply.end()});
            break;
        }
        case ReplyPlan::Twice:
            arrive(reply);
            arrive(reply);
            break;
        case ReplyPlan::AfterNoise: {
            const std::string_view noise = in_.bytes(in_.byte() % 16);
            std::vector<uint8_t> noisy(noise.begin(), noise.end());
            noisy.insert(noisy.end(), reply.begin(), reply.end());
            arrive(noisy);
            break;
        }
        case ReplyPlan::Replaced: {
            const std::string_view bytes = in_.bytes(in_.byte());
            arrive({bytes.begin(), bytes.end()});
            break;
        }
        case ReplyPlan::None:
            break;
        case ReplyPlan::Abort:
            if (onAbort)
                onAbort();
            arrive(reply);
            break;
        default:
            arrive(reply);
            break;
        }
        return 0;
    }

    QByteArray readAvailable() override { return std::exchange(waiting_, {}); }
    void discardInput() override { waiting_.clear(); }

    std::function<void()> onAbort;
    // Every reply so far came whole from a loader without faults, none was forged.
    bool allIntact = true;
    bool lastIntact = true;
    bool lastSilent = false;
    bool forged = false;

private:
    void arrive(const std::vector<uint8_t> &bytes)
    {
        if (bytes.empty())
            return;
        waiting_.append(reinterpret_cast<const char *>(bytes.data()), qsizetype(bytes.size()));
        if (onDataReceived)
            onDataReceived();
    }

    fuzz::InputReader &in_;
    sim::FirmwareLoader &loader_;
    QByteArray waiting_;
};

std::vector<PackageRecord> recordsOf(fuzz::InputReader &in)
{
    std::vector<PackageRecord> records(1 + in.byte() % 5);
    for (PackageRecord &r : records) {
        const uint8_t kind = in.byte();
        r.writeCommand = kind & fuzz::kRecordWrites ? sim::FirmwareLoader::kDefaultWriteCommand : 0;
        r.readBackCommand = kind & fuzz::kRecordReadsBack ? sim::FirmwareLoader::kDefaultReadBackCommand : 0;
        r.dataLength = uint8_t(1 + in.byte() % PackageRecord::kDataSize);
        r.argumentA = in.byte();
        r.argumentB = in.byte();
        // Frame marks and escapes among the data, so every reply is stuffed.
        const uint8_t seed = in.byte();
        for (int k = 0; k < PackageRecord::kDataSize; ++k)
            r.data[size_t(k)] = uint8_t(k % 5 == 0 ? 0xF0 + (k & 0x0F) : seed + 37 * k);
    }
    return records;
}

// What the loader must hold after a successful update: each write's data, the last one for
// each pair of arguments.
std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> memoryAfter(const std::vector<PackageRecord> &records)
{
    std::map<std::pair<uint8_t, uint8_t>, std::vector<uint8_t>> memory;
    for (const PackageRecord &r : records)
        if (r.writeCommand != 0)
            memory[{r.argumentA, r.argumentB}] = {r.data.begin(), r.data.begin() + r.dataLength};
    return memory;
}

} // namespace

extern "C" int LLVMFuzzerInitialize(int *argc, char ***argv)
{
    fuzz::startApplication(argc, argv, false);
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    if (size > VEXA_FUZZ_MAX_LEN)
        return -1;
    fuzz::InputReader in(data, size);
    const int deviceId = 1 + in.byte() % 254;
    sim::FirmwareLoader loader(deviceId);
    const uint16_t deviceClass = uint16_t(in.word());
    const int major = in.byte(), minor = in.byte(), build = in.byte() % 2 ? in.byte() : -1;
    loader.setIdentity(deviceClass, major, minor, build);
    const std::vector<PackageRecord> records = recordsOf(in);

    auto port = std::make_unique<ScriptedLoader>(in, loader);
    ScriptedLoader &script = *port;
    FirmwareUpdate update(std::move(port));
    update.setTiming({0, 0});

    std::vector<ConnectionCheck> checks;
    QObject::connect(&update, &FirmwareUpdate::connectionChecked, [&](const ConnectionCheck &c) { checks.push_back(c); });
    update.checkConnection("scripted", deviceId);
    if (checks.size() != 1)
        fault("the connection check did not answer once");
    if (script.lastIntact) {
        std::vector<int> version{major, minor};
        if (build >= 0)
            version.push_back(build);
        if (!checks[0].connected || !checks[0].identity || checks[0].identity->deviceClass != deviceClass
            || checks[0].identity->version != version)
            fault("the device's whole reply did not give its identity");
    }
    if (script.lastSilent && checks[0].connected)
        fault("connected without a reply");

    // The update proper, with a fresh account of the replies: a fault the check's plan
    // switched on and no reply of it met is switched off again.
    loader.clearFaults();
    script.allIntact = true;
    script.forged = false;
    bool aborted = false;
    script.onAbort = [&] { aborted = update.abort() || aborted; };
    std::vector<int> started;
    std::vector<UpdateOutcome> outcomes;
    QObject::connect(&update, &FirmwareUpdate::recordStarted, [&](int index, qint64) {
        if (index < 0 || index >= int(records.size()))
            fault("a record that is not in the package");
        if (!started.empty() && index != started.back() && index != started.back() + 1)
            fault("the records out of order");
        started.push_back(index);
        if (started.size() > 5 * records.size())
            fault("more than five attempts of a record");
    });
    QObject::connect(&update, &FirmwareUpdate::ended, [&](const UpdateOutcome &outcome) {
        if (!update.isRunning())
            fault("the outcome came after the update stopped running");
        outcomes.push_back(outcome);
    });
    update.run(records);
    if (outcomes.size() != 1 || update.isRunning())
        fault("the update did not end once");
    const UpdateOutcome &outcome = outcomes[0];
    if (!outcome.aborted) {
        if (outcome.timedOut || outcome.verifyFailed)
            fault("success with a failure");
        if (started.empty() || started.back() != int(records.size()) - 1)
            fault("success before the last record");
        if (!script.forged && loader.memory() != memoryAfter(records))
            fault("success, but the loader does not hold the package");
    } else if (!aborted && !outcome.timedOut && !outcome.verifyFailed) {
        fault("an abort nobody asked for");
    }
    // A record that only reads back compares with whatever the loader held before.
    const bool onlyReadsBack = std::any_of(records.begin(), records.end(), [](const PackageRecord &r) {
        return r.readBackCommand != 0 && r.writeCommand == 0;
    });
    if (script.allIntact && !aborted && !onlyReadsBack && (outcome.aborted || started.size() != records.size()))
        fault("every reply intact, yet not one attempt per record");
    return 0;
}
