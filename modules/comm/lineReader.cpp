// SPDX-License-Identifier: Apache-2.0
#include "lineReader.h"

namespace vexa::rs485 {
namespace {

// Messages are printable ASCII with blanks and tabs.
bool isMessageText(unsigned char c) { return (c >= 0x20 && c < 0x7F) || c == '\t'; }

// A CR ends the line only together with its LF, or right before the next `<`.
void pushLine(std::vector<std::string> &lines, std::string &line)
{
    if (!line.empty() && line.back() == '\r')
        line.pop_back();
    if (!line.empty())
        lines.push_back(std::move(line));
    line.clear();
}

} // namespace

void LineReader::restartAt(char c)
{
    if (discarding_)
        ++dropped_.overlongLines;
    else
        dropped_.strayBytes += int(partial_.size());
    partial_.assign(1, c);
    discarding_ = false;
    noisy_ = false;
}

void LineReader::feed(const char *data, size_t size, std::vector<std::string> &lines)
{
    for (size_t i = 0; i < size; ++i) {
        const char c = data[i];
        const bool afterCr = carriageReturn_;
        carriageReturn_ = c == '\r';
        if (c == '\n') {
            if (discarding_)
                ++dropped_.overlongLines;
            else
                pushLine(lines, partial_);
            partial_.clear();
            discarding_ = false;
            noisy_ = false;
            continue;
        }
        if (partial_.empty() && !discarding_) {
            if (c == '<')
                partial_ += c;
            else
                ++dropped_.strayBytes;
            continue;
        }
        if (c == '<' && afterCr && !discarding_ && !noisy_) {
            // The line feed of the line before was lost: that line ends at its CR.
            pushLine(lines, partial_);
            partial_.assign(1, c);
            continue;
        }
        if (c == '<' && noisy_) {
            restartAt(c);
            continue;
        }
        if (!isMessageText(static_cast<unsigned char>(c)) && c != '\r')
            noisy_ = true;
        if (discarding_)
            continue;
        // Beyond the limit only the CR before the line feed may come.
        if (partial_.size() >= maxLine_ + (c == '\r' ? 1 : 0)) {
            discarding_ = true;
            partial_.clear();
            continue;
        }
        if (afterCr)
            noisy_ = true;   // a CR inside a line
        partial_ += c;
    }
}

std::string LineReader::dropPartial()
{
    std::string bytes = std::move(partial_);
    partial_.clear();
    if (discarding_)
        ++dropped_.overlongLines;
    discarding_ = false;
    noisy_ = false;
    carriageReturn_ = false;
    return bytes;
}

LineReader::Dropped LineReader::takeDropped()
{
    const Dropped d = dropped_;
    dropped_ = {};
    return d;
}

} // namespace vexa::rs485
