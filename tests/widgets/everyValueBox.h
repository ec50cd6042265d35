// SPDX-License-Identifier: Apache-2.0
// The check that every window with value boxes goes through, typed into as the user does (a
// click into the box, the keys, Enter), for the processor's and the groups' windows.
#pragma once

#include <gtest/gtest.h>

#include <QTest>
#include <functional>
#include <string>

#include "valueBox.h"

namespace vexa::widgets::test {

// The user's way into a box: a click at the end of its text, the keys, Enter.
inline void clickAndType(ValueBox *box, const QString &keys)
{
    QTest::mouseClick(box, Qt::LeftButton, {}, QPoint(box->width() - 3, box->height() / 2));
    QTest::keyClicks(box, keys);
    QTest::keyClick(box, Qt::Key_Return);
}

// For every visible value box of the window: a text that cannot be read leaves the box showing
// its value and nothing is sent; a readable value typed after the click replaces the old text
// and is sent; frequency boxes read "1k5" as 1500. `sent` tells whether anything went out for
// the devices since it was last asked.
inline void checkEveryValueBox(QWidget *window, const std::string &windowName, const std::function<bool()> &sent)
{
    const QList<ValueBox *> boxes = window->findChildren<ValueBox *>();
    ASSERT_FALSE(boxes.empty()) << windowName;
    ASSERT_FALSE(sent()) << windowName << ": nothing waits before the boxes are typed into";
    for (ValueBox *box : boxes) {
        if (!box->isVisible())
            continue;
        const std::string where = windowName + " " + box->objectName().toStdString();
        const double before = box->value();
        const QString shown = box->text();
        for (const char *typo : {"--20", "abc", "1..2"}) {
            clickAndType(box, QString::fromLatin1(typo));
            EXPECT_EQ(box->text(), shown) << where << " " << typo;
            EXPECT_EQ(box->value(), before) << where << " " << typo;
            EXPECT_FALSE(sent()) << where << " " << typo;
        }

        // A value in the range other than the one the box holds, as the box would show it.
        const double other = before == box->minValue() ? box->maxValue() : box->minValue();
        const QString typed = formatFieldValue(other, box->unit(), box->wholeNumbers());
        clickAndType(box, typed);
        EXPECT_EQ(box->text(), typed) << where << ": the click selected the old text";
        EXPECT_NE(box->value(), before) << where;
        EXPECT_TRUE(sent()) << where;

        if (box->unit() == QLatin1String("Freq")) {
            clickAndType(box, QStringLiteral("1k5"));
            EXPECT_EQ(box->value(), 1500) << where;
            EXPECT_TRUE(sent()) << where;
        }
    }
}

} // namespace vexa::widgets::test
