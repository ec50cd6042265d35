// SPDX-License-Identifier: Apache-2.0
// The name box: letters, digits, blank and minus, up to MaxLength characters while typing.
#pragma once

#include <functional>

#include "fieldBox.h"

namespace vexa::widgets {

class NameBox : public FieldBox {
public:
    // Names longer than this are never applied by Enter.
    static constexpr int kLongestName = 16;

    explicit NameBox(QWidget *parent = nullptr);

    int maxLength() const { return maxLength_; }
    void setMaxLength(int length) { maxLength_ = length; }
    bool hideOnEnter() const { return hideOnEnter_; }
    void setHideOnEnter(bool on) { hideOnEnter_ = on; }
    int hideCountdown() const { return hideCountdown_; }
    void setHideCountdown(int count) { hideCountdown_ = count; }
    // Lowers the countdown; the box hides when it falls below 0.
    void countDown();

    std::function<void(NameBox *)> onNameEntered;
    std::function<void(NameBox *)> onExit;  // the box lost the keyboard focus

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    // As Escape: the name stays as it was.
    void undoTyping() override { hide(); }
    bool typeText(const QString &text) override;

private:
    static bool allowed(QChar c);
    int maxLength_ = 16;
    bool hideOnEnter_ = true;
    int hideCountdown_ = 0;
};

} // namespace vexa::widgets
