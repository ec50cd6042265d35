// SPDX-License-Identifier: Apache-2.0
#include "aboutWindow.h"

#include <QGuiApplication>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include "maker.h"
#include "version.h"

namespace vexa {
namespace {

// The two marks, drawn: a ring of speaker cones for the brand, a bar of levels for the maker.
QPixmap brandMark()
{
    // The brand mark is three discs painted over one another on a transparent 72 by 72 pixmap: a
    // grey one of diameter 68 inset by 2, then a green one of diameter 36 and a grey centre of
    // diameter 14, both centred at 36,36. Each disc covers part of the one before it, so the order
    // of the three calls sets the rings.
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(80, 91, 105));
    p.setPen(Qt::NoPen);
    p.drawEllipse(QRectF(2, 2, 68, 68));
    p.setBrush(QColor(148, 208, 111));
    p.drawEllipse(QRectF(18, 18, 36, 36));
    p.setBrush(QColor(80, 91, 105));
    p.drawEllipse(QRectF(29, 29, 14, 14));
    return pixmap;
}

QPixmap makerMark()
{
    QPixmap pixmap(72, 72);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    // Five rounded bars, 9 wide at a pitch of 12, all standing on y = 64. The middle bar (i = 2)
    // is red and tallest: it spans x 30 to 39 and y 8 to 64.
    const int heights[] = {24, 40, 56, 40, 24};
    for (int i = 0; i < 5; ++i) {
        p.setBrush(i == 2 ? QColor(240, 87, 69) : QColor(80, 91, 105));
        p.drawRoundedRect(QRectF(6 + i * 12, 64 - heights[i], 9, heights[i]), 3, 3);
    }
    return pixmap;
}

// Makes a horizontally centred label owned by parent. pointSizeDelta is added to the label's
// inherited point size, so the brand name is shown 6 points larger and bold, and the subtitle 2
// points larger.
QLabel *text(const QString &content, QWidget *parent, int pointSizeDelta = 0, bool bold = false)
{
    auto *label = new QLabel(content, parent);
    QFont font = label->font();
    font.setPointSize(font.pointSize() + pointSizeDelta);
    font.setBold(bold);
    label->setFont(font);
    label->setAlignment(Qt::AlignHCenter);
    return label;
}

} // namespace

LinkLabel::LinkLabel(const QString &text, QUrl url, QWidget *parent) : QLabel(text, parent), url_(std::move(url))
{
    // The underlined font and pointing-hand cursor mark the label as clickable. It starts black,
    // the same colour leaveEvent restores.
    QFont underlined = font();
    underlined.setUnderline(true);
    setFont(underlined);
    setCursor(Qt::PointingHandCursor);
    setAlignment(Qt::AlignHCenter);
    setColour(Qt::black);
}

void LinkLabel::setColour(const QColor &colour)
{
    // Only the WindowText role of a copy of the palette is changed, and that is the role QLabel
    // draws its text with.
    QPalette p = palette();
    p.setColor(QPalette::WindowText, colour);
    setPalette(p);
}

void LinkLabel::enterEvent(QEnterEvent *event)
{
    setColour(Qt::blue);
    QLabel::enterEvent(event);
}

void LinkLabel::leaveEvent(QEvent *event)
{
    setColour(Qt::black);
    QLabel::leaveEvent(event);
}

void LinkLabel::mouseReleaseEvent(QMouseEvent *event)
{
    // The link opens only when the left button is released inside the label, so a press that is
    // dragged off does nothing. With no onOpen set, a click does nothing either. The base handler
    // runs in every case.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && onOpen)
        onOpen(url_);
    QLabel::mouseReleaseEvent(event);
}

AboutWindow::AboutWindow(QWidget *parent, std::function<void(const QUrl &)> openUrl) : QDialog(parent)
{
    setWindowTitle(tr("About %1").arg(QString::fromLatin1(kBrandName)));
    setModal(true);
    auto *marks = new QHBoxLayout;
    auto *brand = new QLabel(this);
    brand->setPixmap(brandMark());
    auto *maker = new QLabel(this);
    maker->setPixmap(makerMark());
    marks->addStretch();
    marks->addWidget(brand);
    marks->addSpacing(24);
    marks->addWidget(maker);
    marks->addStretch();

    const QString address = QString::fromLatin1(kMakerWebAddress);
    link_ = new LinkLabel(address, QUrl(QStringLiteral("https://") + address), this);
    link_->onOpen = std::move(openUrl);
    close_ = new QPushButton(tr("close window"), this);
    connect(close_, &QPushButton::clicked, this, &QDialog::accept);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(marks);
    layout->addWidget(text(QString::fromLatin1(kBrandName), this, 6, true));
    layout->addWidget(text(QString::fromLatin1(kBrandName) + QStringLiteral(" Soft"), this, 2));
    layout->addWidget(text(tr("Version %1").arg(hostVersion()), this));
    layout->addWidget(link_);
    layout->addWidget(close_, 0, Qt::AlignHCenter);
    // The dialog is sized to its layout before it is centred, so rect() already has its final
    // size. With no primary screen the window stays where the system puts it.
    adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        move(screen->availableGeometry().center() - rect().center());
}

} // namespace vexa
