// SPDX-License-Identifier: Apache-2.0
// The real message box, shown offscreen and closed by the test from inside its own event loop.
#include <gtest/gtest.h>

#include <QAccessible>
#include <QApplication>
#include <QLabel>
#include <QMessageBox>
#include <QTimer>

#include "dialogs.h"

using namespace vexa::platform;

// A file named "<u>show.vproj" once made the warning render HTML: the name shown underlined
// without its brackets, the line breaks lost. A box shows its text as written.
TEST(MessageBoxes, ShowTheirTextAsWrittenNotAsRichText)
{
    const QString text = "File /tmp/<u>show.vproj not found or loading error.\nSecond <b>line</b>";
    QString shown;
    // Runs in the box's own event loop; a box that never opens leaves the test waiting, so
    // it fails by the test's timeout.
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        // What the label shows, as a screen reader gets it.
        auto *label = box->findChild<QLabel *>("qt_msgbox_label");
        ASSERT_NE(label, nullptr);
        shown = QAccessible::queryAccessibleInterface(label)->text(QAccessible::Name);
        box->done(QMessageBox::Ok);
    });
    EXPECT_EQ(showMessage(MessageKind::Warning, text), MessageResult::Ok);
    EXPECT_EQ(shown.toStdString(), text.toStdString());
}
