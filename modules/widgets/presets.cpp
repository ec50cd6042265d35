// SPDX-License-Identifier: Apache-2.0
#include "presets.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "buttonLayer.h"
#include "skinImages.h"
#include "trimText.h"

namespace vexa::widgets {

namespace {
// Returned by reference for numbers out of range, so the callers always get a valid empty name.
const std::string kNoName;

// A known entry reads as the number and the Latin-1 name; an unknown one reads as the number with
// the translated wait marker.
QString entryText(int n, const std::string &name, bool known)
{
    return known ? QString::number(n) + ' ' + QString::fromLatin1(name) : PresetWindow::tr("%1 [wait...]").arg(n);
}
} // namespace

// ---- the load and save windows ----

PresetWindow::PresetWindow(Kind kind, int first, QWidget *parent)
    : QDialog(parent, Qt::Tool | Qt::WindowStaysOnTopHint), kind_(kind), first_(first)
{
    // Qt deletes the window when it closes. That sets the block's QPointer to null, so the open
    // functions can build a fresh window.
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowModality(Qt::ApplicationModal);
    setWindowTitle(kind == Kind::Load ? tr("Load preset") : tr("Save preset"));
    auto *layout = new QVBoxLayout(this);
    if (kind == Kind::Save)
        layout->addWidget(new QLabel(tr("Preset number"), this));
    list_ = new QComboBox(this);
    list_->setObjectName(QStringLiteral("presets"));
    list_->setMaxVisibleItems(kVisibleRows);
    // Styles whose lists open over the box (Fusion among them) would otherwise fill the screen.
    list_->setStyleSheet(QStringLiteral("QComboBox { combobox-popup: 0; }"));
    // There is one row per preset from first to kLast, so preset n sits in row n - first. Each row
    // shows the wait marker until setEntry fills it.
    for (int n = first; n <= Presets::kLast; ++n)
        list_->addItem(entryText(n, kNoName, false));
    // No row is selected at the start, so selectedPreset returns 0 until the block or the user
    // picks one.
    list_->setCurrentIndex(-1);
    layout->addWidget(list_);
    if (kind == Kind::Save) {
        layout->addWidget(new QLabel(tr("New name"), this));
        nameBox_ = new QLineEdit(this);
        // The name field takes no more characters than Enter accepts in a NameBox.
        nameBox_->setMaxLength(NameBox::kLongestName);
        layout->addWidget(nameBox_);
        // Choosing a row copies that preset's stored name into the name field. activated fires
        // only for a choice the user makes, not for setCurrentIndex.
        connect(list_, &QComboBox::activated, this, [this](int index) {
            nameBox_->setText(QString::fromLatin1(entryName(index + first_)));
        });
    }
    auto *buttons = new QDialogButtonBox(this);
    buttons->addButton(tr("OK"), QDialogButtonBox::AcceptRole);
    buttons->addButton(tr("Cancel"), QDialogButtonBox::RejectRole);
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    layout->addWidget(buttons);
}

void PresetWindow::setEntry(int n, const std::string &name, bool known)
{
    // Numbers outside this window's list are ignored. In the save window that includes the presets
    // below kFirstWritable.
    if (n < first_ || n > Presets::kLast)
        return;
    // names_ is indexed by preset number, not by row. An unknown name is stored empty, so
    // entryName has nothing to copy into the name box.
    names_[size_t(n)] = known ? name : std::string();
    list_->setItemText(n - first_, entryText(n, name, known));
}

void PresetWindow::select(int n)
{
    if (n >= first_ && n <= Presets::kLast)
        list_->setCurrentIndex(n - first_);
}

int PresetWindow::selectedPreset() const
{
    const int index = list_->currentIndex();
    // Row 0 is preset first_; in the save window, row 0 is preset 11.
    return index < 0 ? 0 : index + first_;
}

const std::string &PresetWindow::entryName(int n) const
{
    return n >= first_ && n <= Presets::kLast ? names_[size_t(n)] : kNoName;
}

// ---- the block ----

Presets::Presets(BlockImages images, bool storable) : images_(std::move(images)), storable_(storable) {}

Presets::~Presets()
{
    // Open preset windows are deleted with the block, because their accepted handlers capture
    // this.
    closePresetWindows();
}

bool Presets::setNumber(int n)
{
    if (!inRange(n))
        return false;
    currentNumber_ = n;
    refresh();
    // Each open window moves its selection to the new number.
    for (PresetWindow *window : {loadWindow_.data(), saveWindow_.data()})
        if (window)
            window->select(n);
    return true;
}

void Presets::setName(const std::string &text)
{
    // The name is stored trimmed. The current preset's entry in each open window is then shown as
    // known with this name.
    currentName_ = std::string(trimBlanks(text));
    refresh();
    if (inRange(currentNumber_))
        for (PresetWindow *window : {loadWindow_.data(), saveWindow_.data()})
            if (window)
                window->setEntry(currentNumber_, currentName_, true);
}

void Presets::nameReply(int n, const std::string &name)
{
    if (!inRange(n))
        return;
    // A reply marks the number both asked for and received. From then on pending never asks for it
    // again, and nameRequestLost leaves it alone.
    names_[size_t(n)] = std::string(trimBlanks(name));
    nameKnown_[size_t(n)] = nameReceived_[size_t(n)] = true;
    updateEntry(n);
}

const std::string &Presets::presetName(int n) const
{
    return inRange(n) ? names_[size_t(n)] : kNoName;
}

bool Presets::nameKnown(int n) const
{
    return inRange(n) && nameReceived_[size_t(n)];
}

bool Presets::pending()
{
    // At most one name is requested per call: the lowest number not yet asked for. It is marked at
    // once, so the next call does not ask for it again before a reply. Example: with 1 and 2 asked
    // for and 3 not, the call sets nameRequestNumber_ to 3 and counts its first ask.
    for (int n = kFirst; n <= kLast; ++n)
        if (!nameKnown_[size_t(n)]) {
            nameKnown_[size_t(n)] = true;
            ++nameAsks_[size_t(n)];
            nameRequestNumber_ = nameAskedLast_ = n;
            nameRequestPending_ = true;
            break;
        }
    // Once every name has been asked for, the result still reports a request or an action that is
    // left over from before.
    return nameRequestPending_ || pendingAction_ != None;
}

void Presets::clearPending()
{
    // nameRequestNumber_ and nameAskedLast_ are kept; only the two flags are cleared.
    pendingAction_ = None;
    nameRequestPending_ = false;
}

void Presets::nameRequestLost()
{
    const int n = nameAskedLast_;
    // Only an unanswered ask that has asks left is reopened. With kNameAsks 2, the first loss lets
    // pending ask again. After the second loss the name stays marked as asked and is never
    // requested again.
    if (inRange(n) && !nameReceived_[size_t(n)] && nameAsks_[size_t(n)] < kNameAsks)
        nameKnown_[size_t(n)] = false;
}

void Presets::acceptLoad(int preset)
{
    if (!inRange(preset))
        return;
    // The recall is queued for the poll first; setNumber then changes the shown number and the
    // selection in the windows.
    pendingAction_ = Recall;
    setNumber(preset);
}

void Presets::acceptSave(int preset, const std::string &name)
{
    // Only the writable presets, 11 to 100, can be stored.
    if (preset < kFirstWritable || preset > kLast)
        return;
    pendingAction_ = Store;
    // The number is set without a refresh here, because setName below refreshes and updates this
    // number's entry in the windows.
    currentNumber_ = preset;
    names_[size_t(preset)] = std::string(trimBlanks(name));
    nameKnown_[size_t(preset)] = nameReceived_[size_t(preset)] = true;
    setName(name);
}

void Presets::fillWindow(PresetWindow &window) const
{
    // Only received names are written; every other row keeps its wait marker.
    for (int n = window.firstPreset(); n <= kLast; ++n)
        if (nameReceived_[size_t(n)])
            window.setEntry(n, names_[size_t(n)], true);
    // The current preset is shown and selected only when this window lists it. A save window with
    // no current writable preset preselects 11, and a load window then selects nothing.
    if (currentNumber_ >= window.firstPreset() && currentNumber_ <= kLast) {
        window.setEntry(currentNumber_, currentName_, true);
        window.select(currentNumber_);
        if (window.nameBox())
            window.nameBox()->setText(QString::fromLatin1(currentName_));
    } else if (window.kind() == PresetWindow::Kind::Save) {
        window.select(kFirstWritable);
    }
}

void Presets::updateEntry(int n)
{
    for (PresetWindow *window : {loadWindow_.data(), saveWindow_.data()})
        if (window)
            window->setEntry(n, names_[size_t(n)], true);
}

namespace {
void showCentred(PresetWindow &window)
{
    window.adjustSize();
    // The window is centred on the primary screen's available area. With no screen, it keeps the
    // place adjustSize left it in.
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        window.move(screen->availableGeometry().center() - window.rect().center());
    window.show();
}
} // namespace

void Presets::openLoadWindow()
{
    // Only one load window exists at a time; opening again while it is up does nothing.
    if (loadWindow_)
        return;
    loadWindow_ = new PresetWindow(PresetWindow::Kind::Load, kFirst, parentWindow());
    fillWindow(*loadWindow_);
    // The window is the connection's context object, so the handler goes away when the window is
    // deleted.
    QObject::connect(loadWindow_, &QDialog::accepted, loadWindow_, [this, w = loadWindow_.data()] {
        acceptLoad(w->selectedPreset());
    });
    showCentred(*loadWindow_);
}

void Presets::openSaveWindow()
{
    if (saveWindow_)
        return;
    saveWindow_ = new PresetWindow(PresetWindow::Kind::Save, kFirstWritable, parentWindow());
    fillWindow(*saveWindow_);
    QObject::connect(saveWindow_, &QDialog::accepted, saveWindow_, [this, w = saveWindow_.data()] {
        // Nothing is stored when no row is selected (selectedPreset gives 0). The name field's
        // text is taken as Latin-1.
        if (const int preset = w->selectedPreset())
            acceptSave(preset, w->nameBox()->text().toLatin1().toStdString());
    });
    showCentred(*saveWindow_);
}

void Presets::closePresetWindows()
{
    // delete sets the QPointer to null, so the open functions build new windows afterwards.
    for (QPointer<PresetWindow> *window : {&loadWindow_, &saveWindow_})
        if (*window)
            delete window->data();
}

void Presets::refresh()
{
    if (numberText_)
        numberText_->setText(QStringLiteral("Nr. ") + QString::number(currentNumber_));
    if (nameText_)
        nameText_->setText(QString::fromLatin1(currentName_));
}

void Presets::buildWindow()
{
    setWindowBitmap(images_.background);
    widget()->setObjectName(QStringLiteral("presetsWindow"));
    createTitleLabel({7, 3});
    auto &layers = widget()->layers();
    numberText_ = layers.add<FontLayer>(images_.font.plain);
    numberText_->setPosition(kNumberAt.x(), kNumberAt.y());
    nameText_ = layers.add<FontLayer>(images_.font.plain, kNameWidth);
    nameText_->setPosition(kNameAt.x(), kNameAt.y());
    // Adds a button layer with the given image and the one after it. A click on the button calls
    // the given open function.
    auto button = [this, &layers](int image, QPointF at, const QString &toolTip, void (Presets::*open)()) {
        auto *b = layers.add<ButtonLayer>(images_.control(image), images_.control(image + 1));
        b->setPosition(at.x(), at.y());
        b->setToolTip(toolTip);
        bindMouseLock(b);
        b->onClick = [this, open](ControlLayer *) { (this->*open)(); };
    };
    // Without storable_ the block offers only the load button.
    if (storable_)
        button(skin::SaveOff, kSaveAt, Block::tr("Save a preset"), &Presets::openSaveWindow);
    button(skin::LoadOff, kLoadAt, Block::tr("Load a preset"), &Presets::openLoadWindow);
    refresh();
}

void Presets::windowClosing()
{
    // The font layers go with the closing window. Their pointers are cleared so that refresh skips
    // them, and the preset windows close as well.
    numberText_ = nameText_ = nullptr;
    closePresetWindows();
}

} // namespace vexa::widgets
