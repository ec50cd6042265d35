// SPDX-License-Identifier: Apache-2.0
#include "problemWindow.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <algorithm>
#include <QPushButton>
#include <QVBoxLayout>

#include "diagnosticLog.h"

namespace vexa {

void centreOver(QWidget *window, const QWidget *over)
{
    // The screen is the one under the centre of the other window. If that centre lies off every
    // screen, that window's own screen is used.
    const QRect frame = over->frameGeometry();
    const QScreen *screen = QGuiApplication::screenAt(frame.center());
    if (!screen)
        screen = over->screen();
    const QRect available = screen->availableGeometry();
    // The frame around the window, known once it was shown.
    const QSize frameExtra = window->frameGeometry().size() - window->size();
    window->adjustSize();
    // The window is capped so that window plus frame fits the available area. That keeps each
    // clamp below with its lower bound at or under its upper bound.
    window->resize(window->size().boundedTo(available.size() - frameExtra));
    const QSize outer = window->size() + frameExtra;
    // For example, a centre at (960, 540) and an outer size of 500 × 300 give a top-left of (710,
    // 390).
    const QPoint centred = frame.center() - QPoint(outer.width() / 2, outer.height() / 2);
    // Wholly on the screen, even over a main window at its edge.
    window->move(std::clamp(centred.x(), available.left(), available.right() + 1 - outer.width()),
                 std::clamp(centred.y(), available.top(), available.bottom() + 1 - outer.height()));
}

ProblemWindow::ProblemWindow(QWidget *mainWindow)
    : QWidget(mainWindow, Qt::Tool | Qt::WindowStaysOnTopHint), mainWindow_(mainWindow)
{
    setWindowTitle(tr("Network problem"));
    problem_ = new QLabel(this);
    problem_->setTextFormat(Qt::PlainText);
    QFont bold = problem_->font();
    bold.setBold(true);
    problem_->setFont(bold);
    problem_->setWordWrap(true);
    solution_ = new QLabel(this);
    solution_->setTextFormat(Qt::PlainText);
    solution_->setWordWrap(true);
    secondSolution_ = new QLabel(this);
    secondSolution_->setTextFormat(Qt::PlainText);
    secondSolution_->setWordWrap(true);
    hide_ = new QPushButton(tr("hide message"), this);
    // Hiding keeps the widget for the next problem.
    connect(hide_, &QPushButton::clicked, this, &QWidget::hide);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(problem_);
    layout->addWidget(solution_);
    layout->addWidget(secondSolution_);
    layout->addWidget(hide_, 0, Qt::AlignHCenter);
    setMinimumWidth(420);
}

void ProblemWindow::showProblem(const QString &problem, const QString &solution, const QString &secondSolution)
{
    problem_->setText(problem);
    solution_->setText(solution);
    secondSolution_->setText(secondSolution);
    // Support staff read what the user was told.
    platform::debugOutput(("problem window: " + problem).toStdString());
    centreOver(this, mainWindow_);
    show();
    raise();
}

} // namespace vexa
