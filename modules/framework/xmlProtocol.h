// SPDX-License-Identifier: Apache-2.0
// The message dialect of one device instance: the queue of outgoing records, their text as
// `set` elements, the records built here (requests, names, standby), and the parser of
// received `set` elements.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "parameterEncoder.h"
#include "xmlScanner.h"

namespace vexa {

// Fixed request IDs (the allocated ones come from RequestIds).
enum RequestId : int {
    RequestDeviceInfo = 0,
    RequestMeter = 1,
    RequestCommand7 = 2,
    RequestOperatingTime = 3,
    RequestInitialCommand = 4,
    RequestReadBackPreparation = 10,
    RequestReadBackChannel1 = 11,   // channel c: 10 + c
    RequestPresetName = 20,
    RequestProtectState = 50,
    RequestTemperature = 51,
    RequestLoad = 52,
    RequestChannelName = 60,
    RequestGenerator = 255,
};

class XmlProtocol {
public:
    static constexpr int kQueueCapacity = 1025;
    static constexpr int kDataCapacity = 1000;        // hex characters of one record
    static constexpr int kReceiveBufferSize = 1004;   // bytes of received data
    static constexpr int kReceiveTextLimit = 1024;    // hex characters decoded at most
    static constexpr int kReadBackBlockSize = 253;
    static constexpr int kNameLength = 16;
    static constexpr int kMeterPriority = 254;
    static constexpr int kRequestPriority = 255;
    // One line: the tag with six attributes of at most 8 digits, the data, the end tag, CR LF.
    static constexpr int kMaxLineLength = 160 + kDataCapacity;

    // Called at the end of every received `set` element with its request ID (-1 when it had
    // none) and the received-data buffer.
    using SetHandler = std::function<void(int requestId, const uint8_t *data, int count)>;

    XmlProtocol();

    void setDeviceId(int id) { deviceId_ = id; }
    int deviceId() const { return deviceId_; }

    // ---- the queue ----
    // Appends a copy (data cut to kDataCapacity). False when the queue is full: the record
    // is not queued.
    bool append(const ParameterRecord &record);
    // Appends an encoder record with the caller's request ID and priority 0; the meter
    // request always goes with ID 1 and priority 254.
    bool appendEncoded(ParameterRecord record, int requestId);
    int queuedCount() const { return count_; }
    const ParameterRecord &queued(int index) const { return queue_[size_t(index)]; }
    void clearQueue() { count_ = 0; }

    // ---- records built here ----
    bool queueDeviceInfoRequest();
    bool queueCommand7Poll();
    bool queueOperatingTimeRequest();
    bool queueInitialCommand();
    bool queueReadBackPreparation();
    bool queueReadBackBlock(int channel);
    bool queuePresetNameRequest(int preset);
    bool queueProtectStateRequest();
    bool queueTemperatureRequest();
    bool queueLoadRequest();
    bool queueChannelNameRequest(int channel);
    bool queueStandby(bool on, int requestId);
    bool queueDeviceName(std::string_view name, int requestId);
    bool queuePresetName(std::string_view name, int requestId);
    bool queueChannelName(int channel, std::string_view name, int requestId);
    // The read-back request of one channel: preparation, then the block record.
    bool queueReadBackRequest(int channel);

    // "0000", then the first 16 characters padded with blanks to 19, as hex pairs.
    static std::string nameData(std::string_view name);

    // ---- producing text ----
    // Writes the queued records as lines into buffer, at most maxChars characters plus the
    // terminating zero, and removes them from the queue. A record never is cut: what does not
    // fit stays queued, in order, for the next call. Returns the length written.
    int writeText(char *buffer, int maxChars);
    // The whole queue as text; empties it.
    std::string takeText();
    int lastTextLength() const { return lastTextLength_; }
    // The last writeText left records queued because they did not fit.
    bool textLeftOver() const { return leftOver_; }

    // ---- parsing ----
    void setSetHandler(SetHandler handler) { setHandler_ = std::move(handler); }
    void parse(std::string_view text);
    int currentRequestId() const { return currentRequestId_; }
    const uint8_t *data() const { return data_.data(); }
    int dataCount() const { return dataCount_; }
    // Request IDs whose `set` data is decoded into the data buffer.
    static bool acceptsData(int requestId);

    // ---- flags of the instance ----
    bool initialisationSent() const { return initialisationSent_; }
    void setInitialisationSent(bool sent) { initialisationSent_ = sent; }
    // False until initialisation was sent; then false once, and true at every later call.
    bool settled();

    const ParameterEncoder &encoder() const { return encoder_; }

private:
    bool queueSimple(int command, int adrh, int adrl, int requestId, int priority, const char *data);
    int formatLine(const ParameterRecord &record, char *out) const;
    void takeRequestId();
    void decodeData(std::string_view text);
    void finishSet();

    std::unique_ptr<std::array<ParameterRecord, kQueueCapacity>> queueStorage_;
    std::array<ParameterRecord, kQueueCapacity> &queue_;
    int count_ = 0;
    int deviceId_ = 0;
    int lastTextLength_ = 0;
    bool leftOver_ = false;

    ParameterEncoder encoder_;
    platform::XmlScanner scanner_;
    std::array<uint8_t, kReceiveBufferSize> data_{};
    int dataCount_ = 0;
    int currentRequestId_ = -1;
    SetHandler setHandler_;

    bool initialisationSent_ = false;
    bool settledAsked_ = false;
};

} // namespace vexa
