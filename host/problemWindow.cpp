#include "problemWindow.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "diagnosticLog.h"

namespace vexa {

void centreOver(QWidget *window, const QWidget *over)
{
    window->adjustSize();
    const QRect frame = over->frameGeometry();
    window->move(frame.center() - QPoint(window->width() / 2, window->height() / 2));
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
