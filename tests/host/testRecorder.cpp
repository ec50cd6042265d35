// SPDX-License-Identifier: Apache-2.0
#include "testRecorder.h"

namespace testrec {

Recorder &recorder()
{
    // A function-local static, built on first use and shared by the test executable and every
    // module library in the process.
    static Recorder r;
    return r;
}

void reset()
{
    // Replaces every field with its default, including calls, scripts, callbacks and onCall.
    recorder() = Recorder{};
}

void Recorder::record(const std::string &call)
{
    // onCall runs after the call is stored, so any calls it causes land after this one.
    calls.push_back(call);
    if (onCall)
        onCall(call);
}

std::vector<std::string> Recorder::callsStartingWith(const std::string &prefix) const
{
    std::vector<std::string> out;
    // rfind from position 0 can only match at the start, so this is a prefix test.
    for (const std::string &c : calls)
        if (c.rfind(prefix, 0) == 0)
            out.push_back(c);
    return out;
}

std::vector<std::string> Recorder::callsWith(const std::string &text) const
{
    std::vector<std::string> out;
    for (const std::string &c : calls)
        if (c.find(text) != std::string::npos)
            out.push_back(c);
    return out;
}

} // namespace testrec
