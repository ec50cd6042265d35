// SPDX-License-Identifier: Apache-2.0
// The input of the bus master target: the bus's speed and reply timeout, then steps that the
// host, a scripted device, the adapter and the clock take in turn. The target reads it, the seed
// writer writes it; neither needs more than these steps, each a code byte and its arguments.
#pragma once

#include <algorithm>
#include <cstdint>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vexa::fuzz {

enum class BusStep : uint8_t {
    Send,          // device, n: the host sends 1 + n % 2 set requests with request IDs of its own
    SendText,      // length (two bytes), bytes: the host sends a text as it is (one or more lines)
    Scan,          // device: the host's scan request
    Wait,          // two bytes: the clock moves on by that many quarter milliseconds; the timer fires
    Answer,        // which: the device answers the which-th latest request written, whole
    WrongAnswer,   // which, how: a reply that answers nothing: another request ID, another device,
                   // no device ID from 1 to 254, another element
    ChunkedAnswer, // which, cut, gap: the answer in two pieces, gap tenths of a millisecond apart
    Echo,          // the adapter hands back the request just written
    Bytes,         // length (two bytes), bytes: whatever arrives
    Clear,         // device: the host drops the device's traffic
    Link,          // the link goes down, or up again
    FailWrites,    // count: the link refuses the next writes
    Count
};

class BusScript {
public:
    // speedIndex picks one of the module's speeds; the timeout is 10 + 20 * timeoutStep ms.
    BusScript(uint8_t speedIndex, uint8_t timeoutStep) : bytes_{char(speedIndex), char(timeoutStep)} {}

    BusScript &send(int device, int count) { return step(BusStep::Send, {uint8_t(device), uint8_t(count - 1)}); }
    BusScript &sendText(std::string_view text) { return step(BusStep::SendText).withText(text); }
    BusScript &scan(int device) { return step(BusStep::Scan, {uint8_t(device)}); }
    BusScript &wait(double ms)
    {
        const unsigned quarters = unsigned(ms * 4 + 0.5);
        return step(BusStep::Wait, {uint8_t(quarters >> 8), uint8_t(quarters)});
    }
    BusScript &answer(int which) { return step(BusStep::Answer, {uint8_t(which)}); }
    BusScript &wrongAnswer(int which, int how) { return step(BusStep::WrongAnswer, {uint8_t(which), uint8_t(how)}); }
    BusScript &chunkedAnswer(int which, int cut, double gapMs)
    {
        return step(BusStep::ChunkedAnswer, {uint8_t(which), uint8_t(cut), uint8_t(gapMs * 10 + 0.5)});
    }
    BusScript &echo() { return step(BusStep::Echo); }
    BusScript &arrive(std::string_view bytes) { return step(BusStep::Bytes).withText(bytes); }
    BusScript &clear(int device) { return step(BusStep::Clear, {uint8_t(device)}); }
    BusScript &link() { return step(BusStep::Link); }
    BusScript &failWrites(int count) { return step(BusStep::FailWrites, {uint8_t(count)}); }

    const std::string &bytes() const { return bytes_; }

private:
    BusScript &step(BusStep code, std::initializer_list<uint8_t> arguments = {})
    {
        bytes_ += char(code);
        for (uint8_t a : arguments)
            bytes_ += char(a);
        return *this;
    }
    BusScript &withText(std::string_view text)
    {
        const size_t n = std::min<size_t>(text.size(), 0xFFFF);
        bytes_ += char(n >> 8);
        bytes_ += char(n);
        bytes_.append(text.substr(0, n));
        return *this;
    }

    std::string bytes_;
};

} // namespace vexa::fuzz
