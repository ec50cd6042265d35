// SPDX-License-Identifier: Apache-2.0
// Tells the user about a bus problem and how to solve it; stays on top until hidden.
#pragma once

#include <QWidget>

class QLabel;
class QPushButton;

namespace vexa {

class ProblemWindow : public QWidget {
    Q_OBJECT
public:
    explicit ProblemWindow(QWidget *mainWindow);

    void showProblem(const QString &problem, const QString &solution, const QString &secondSolution);

    QLabel *problemLabel() const { return problem_; }
    QLabel *solutionLabel() const { return solution_; }
    QLabel *secondSolutionLabel() const { return secondSolution_; }
    QPushButton *hideButton() const { return hide_; }

private:
    QWidget *mainWindow_;
    QLabel *problem_;
    QLabel *solution_;
    QLabel *secondSolution_;
    QPushButton *hide_;
};

// Centres a window over another one, sized to its content and wholly on that one's screen.
void centreOver(QWidget *window, const QWidget *over);

} // namespace vexa
