// SPDX-License-Identifier: Apache-2.0
// Message boxes answered unseen while it lives, and what they asked.
#pragma once

#include <QStringList>

#include "dialogs.h"

namespace vexa::test {

// Each message box shown while this object lives is answered at once with the fixed answer, and
// its text is added to asked. Copying is deleted because the installed answerer captures this
// object's address.
struct MessageAnswers {
    explicit MessageAnswers(platform::MessageResult answer)
    {
        platform::setDialogAnswerer({[this, answer](auto, const QString &text, auto buttons) {
                                         asked << text;
                                         // Only the most recent message is reflected here, since
                                         // each answer overwrites it.
                                         okAbort = buttons == platform::MessageButtons::OkAbort;
                                         return answer;
                                     },
                                     {}});
    }
    // Installing an empty answerer removes this one, so later message boxes are no longer
    // answered.
    ~MessageAnswers() { platform::setDialogAnswerer({}); }
    MessageAnswers(const MessageAnswers &) = delete;
    MessageAnswers &operator=(const MessageAnswers &) = delete;

    QStringList asked;
    bool okAbort = false;
};

} // namespace vexa::test
