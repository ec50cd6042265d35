// What the value and name boxes share: text arrives only through their own keyboard rules, and
// the look of a light recessed field with dark text, legible at the 17 to 21 pixel heights of
// the block windows.
#pragma once

#include <QLineEdit>

namespace vexa::widgets {

class FieldBox : public QLineEdit {
public:
    explicit FieldBox(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};

} // namespace vexa::widgets
