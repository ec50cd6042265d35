// SPDX-License-Identifier: Apache-2.0
// A status-bar text that gives way when the bar is narrow: shortened with an ellipsis, and its
// whole text then in its tooltip. Where there is room it shows the whole text.
#pragma once

#include <QLabel>

namespace vexa {

class StatusField : public QLabel {
    Q_OBJECT
public:
    explicit StatusField(const QString &text, QWidget *parent = nullptr);

    QSize minimumSizeHint() const override;
    // Whether the field shows less than its whole text.
    bool shortened() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    bool event(QEvent *event) override;
};

} // namespace vexa
