// SPDX-License-Identifier: Apache-2.0
// The user's edits of a module's instances as steps the host can undo and redo.
//
// An instance keeps the settings text it had after its last step (its base). Whatever changes
// its values while the user gives input (a press, a key, the wheel anywhere in the program) is
// the user's: at the instance's next poll, once no mouse button is held, the text is compared
// with the base and the difference becomes one step handed to the host's edit function. So a
// fader drag is one step, and every window, box, menu and host command (a paste, a device
// preset, a rename from the device list) is covered without each knowing of undo. Changes from
// outside (a project or group text, the host's own undo and redo, replies of the device) run
// through fromOutside, which moves the base along without a step.
#pragma once

#include <QObject>
#include <cstdint>
#include <functional>
#include <string>

#include "editStep.h"
#include "moduleInterface.h"

namespace vexa {

// Counts the user's input of the whole program and whether a mouse button is held.
class UserInputWatch : public QObject {
public:
    // The one watch of this module, installed on the application on first use.
    static UserInputWatch &instance();

    uint64_t serial() const { return serial_; }
    bool buttonHeld() const { return buttonHeld_; }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    uint64_t serial_ = 1;
    bool buttonHeld_ = false;
};

// What an instance keeps for its steps.
struct EditBase {
    std::string text;
    bool known = false;
    uint64_t checkedInput = 0;
};

// Device needs id(), and editBase() returning its EditBase.
template <class Device> class UserEdits {
public:
    using TextOf = std::function<std::string(Device &)>;

    UserEdits(TextOf textOf, EditVocabulary vocabulary) : textOf_(std::move(textOf)), vocabulary_(std::move(vocabulary)) {}

    // Null switches steps off (a host without undo pays nothing).
    void setEditFunction(EditFunction function)
    {
        function_ = function;
        if (function_)
            UserInputWatch::instance();
    }

    // After the instance's poll: the user's finished edit becomes a step.
    void poll(Device &device)
    {
        if (!function_)
            return;
        EditBase &base = device.editBase();
        const UserInputWatch &watch = UserInputWatch::instance();
        if (!base.known) {
            rebase(device);
            return;
        }
        if (watch.buttonHeld() || base.checkedInput == watch.serial())
            return;
        closeStep(device, textOf_(device));
    }

    // A change that is not the user's: a load of a project or group text, the host's undo, a reply.
    // fn returns a value.
    template <class Fn> auto fromOutside(Device &device, Fn fn) -> decltype(fn())
    {
        if (!function_)
            return fn();
        EditBase &base = device.editBase();
        const UserInputWatch &watch = UserInputWatch::instance();
        // The user's edit so far is a step of its own, unless a drag is still going on.
        if (base.known && base.checkedInput != watch.serial()) {
            const std::string now = textOf_(device);
            if (now != base.text) {
                if (!watch.buttonHeld()) {
                    closeStep(device, now);
                } else {
                    // Values that come in during a drag move the drag's start along.
                    auto result = fn();
                    const std::string changed = textOf_(device);
                    if (changed != now)
                        base.text = carriedOver(base.text, now, changed);
                    return result;
                }
            }
        }
        auto result = fn();
        rebase(device);
        return result;
    }

private:
    void rebase(Device &device)
    {
        EditBase &base = device.editBase();
        base.text = textOf_(device);
        base.known = true;
        base.checkedInput = UserInputWatch::instance().serial();
    }

    void closeStep(Device &device, const std::string &now)
    {
        EditBase &base = device.editBase();
        const std::optional<EditStep> step = editStepBetween(base.text, now, vocabulary_);
        base.text = now;
        base.checkedInput = UserInputWatch::instance().serial();
        if (step && function_)
            function_(device.id(), step->description.c_str(), step->undoText.c_str(), step->redoText.c_str());
    }

    TextOf textOf_;
    EditVocabulary vocabulary_;
    EditFunction function_ = nullptr;
};

} // namespace vexa
