#include "lineReader.h"

#include <cstring>

namespace vexa::rs485 {

void LineReader::feed(const char *data, size_t size, std::vector<std::string> &lines)
{
    while (size > 0) {
        const char *lf = static_cast<const char *>(std::memchr(data, '\n', size));
        const size_t chunk = lf ? size_t(lf - data) : size;
        if (!discarding_) {
            if (partial_.size() + chunk > maxLine_ + 1) {   // + 1 leaves room for the CR
                discarding_ = true;
                partial_.clear();
            } else {
                partial_.append(data, chunk);
            }
        }
        if (!lf)
            return;
        if (discarding_) {
            ++overlong_;
            discarding_ = false;
        } else {
            if (!partial_.empty() && partial_.back() == '\r')
                partial_.pop_back();
            if (!partial_.empty())
                lines.push_back(std::move(partial_));
            partial_.clear();
        }
        data += chunk + 1;
        size -= chunk + 1;
    }
}

std::string LineReader::dropPartial()
{
    std::string bytes = std::move(partial_);
    partial_.clear();
    if (discarding_) {
        discarding_ = false;
        ++overlong_;
    }
    return bytes;
}

} // namespace vexa::rs485
