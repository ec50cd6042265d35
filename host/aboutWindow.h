// SPDX-License-Identifier: Apache-2.0
// The About window: the program's name and version, the makers' marks and a link to the
// partner brand's web site.
#pragma once

#include <QDialog>
#include <QLabel>
#include <QUrl>
#include <functional>

class QPushButton;

namespace vexa {

// An underlined link: blue while the mouse is over it, black otherwise; a click opens it.
class LinkLabel : public QLabel {
    Q_OBJECT
public:
    LinkLabel(const QString &text, QUrl url, QWidget *parent);
    std::function<void(const QUrl &)> onOpen;
    const QUrl &url() const { return url_; }

protected:
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void setColour(const QColor &colour);
    QUrl url_;
};

class AboutWindow : public QDialog {
    Q_OBJECT
public:
    // openUrl opens the web site in the system's browser.
    AboutWindow(QWidget *parent, std::function<void(const QUrl &)> openUrl);

    LinkLabel *link() const { return link_; }
    QPushButton *closeButton() const { return close_; }

private:
    LinkLabel *link_;
    QPushButton *close_;
};

} // namespace vexa
