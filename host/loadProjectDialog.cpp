// SPDX-License-Identifier: Apache-2.0
#include "loadProjectDialog.h"

#include <QCheckBox>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "dialogs.h"
#include "moduleInterface.h"

namespace vexa {

// Both boxes start checked, and OK is the default button, so Enter loads layout and data. Abort
// rejects and leaves the mode at -1.
LoadProjectDialog::LoadProjectDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Load project"));
    setModal(true);
    layout_ = new QCheckBox(tr("Load project layout"), this);
    data_ = new QCheckBox(tr("Load project data"), this);
    layout_->setChecked(true);
    data_->setChecked(true);
    ok_ = new QPushButton(tr("OK"), this);
    abort_ = new QPushButton(tr("Abort"), this);
    ok_->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(ok_);
    buttons->addWidget(abort_);
    auto *column = new QVBoxLayout(this);
    column->addWidget(layout_);
    column->addWidget(data_);
    column->addLayout(buttons);
    connect(ok_, &QPushButton::clicked, this, &LoadProjectDialog::confirm);
    connect(abort_, &QPushButton::clicked, this, &QDialog::reject);
}

int LoadProjectDialog::ask()
{
    // The mode is reset before each run. Closing the window or pressing Abort therefore returns
    // -1, not the previous answer.
    mode_ = -1;
    // The size is fixed first so the dialog can be centred on the primary screen's available area.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
    platform::runDialog(*this);
    return mode_;
}

void LoadProjectDialog::confirm()
{
    const bool layout = layout_->isChecked();
    const bool data = data_->isChecked();
    // Both boxes give ModeProjectLayoutAndData, layout alone ModeProjectLayout and data alone
    // ModeProjectData. No box checked still accepts but gives -1, so nothing loads.
    mode_ = layout && data ? ModeProjectLayoutAndData : layout ? ModeProjectLayout : data ? ModeProjectData : -1;
    accept();
}

} // namespace vexa
