// SPDX-License-Identifier: Apache-2.0
// What the value and name boxes share: text arrives only through their own typing rules (keys,
// and a middle-click paste taken as typed; no context menu, drops or input methods); the
// selection of a text field that holds a value (the click or Tab that enters the box selects the
// whole text, so typing replaces it; Ctrl+A selects all); a red frame for a moment when the box refused what
// was typed; and the look of a light recessed field with dark text, legible at the 17 to 21
// pixel heights of the block windows.
//
// Window-wide shortcuts of the host never see the editing keys of a box that has the focus:
// QLineEdit accepts their ShortcutOverride (Ctrl+A, Ctrl+C/V/X, Home, End, Delete, the
// characters), and a block window leaves the focus with a box that one of its layers opened.
// Undo and redo are the workspace's (the value sent last), except while the box holds typing:
// then undo takes the typing back, as Escape does, and nothing reaches a device.
#pragma once

#include <QLineEdit>

class QTimer;

namespace vexa::widgets {

class FieldBox : public QLineEdit {
public:
    // How long the refusal frame stays.
    static constexpr int kRefusalMilliseconds = 700;

    explicit FieldBox(QWidget *parent = nullptr);

    // The red frame of a refusal is showing.
    bool showsRefusal() const { return refusing_; }

protected:
    // Shows for a moment that the box refused what was typed. No beep: a laptop's sound may be
    // patched into the desk.
    void showRefusal();
    // Cursor keys and Ctrl+A with their usual text-field meaning, undo while typing; false for
    // any other key.
    bool handleEditingKey(QKeyEvent *event);
    // Typed text not yet taken.
    virtual bool holdsTyping() const { return isModified(); }
    // Undo while typing: the box as it was before.
    virtual void undoTyping() = 0;
    // Text that arrives other than key by key (a middle-click paste of the selection) under the
    // box's rule for typed characters, whole or not at all; false when refused.
    virtual bool typeText(const QString &text) = 0;
    // A left press selects the whole text instead of placing the cursor: the click that
    // enters the box.
    virtual bool clickSelectsAll() const { return focusByClick_; }

    bool event(QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void focusInEvent(QFocusEvent *event) override;
    void focusOutEvent(QFocusEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    QTimer *refusalTimer_ = nullptr;   // made on the first refusal: a rig has thousands of boxes
    bool refusing_ = false;
    bool focusByClick_ = false;   // the focus came with a click whose press is still to come
    bool enteringClick_ = false;  // the button of the click that entered the box is down
};

} // namespace vexa::widgets
