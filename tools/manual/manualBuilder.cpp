// Builds manual.pdf: the host with the modules of the build runs offscreen on a simulated bus
// (znsim), its real windows are photographed, and the manual's Markdown is rendered with the
// pictures by Qt's own PDF writer.
//
//   vexa_manual DIST_FOLDER MANUAL.md SCREENSHOT_FOLDER OUT.pdf
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QImage>
#include <QLineEdit>
#include <QPdfWriter>
#include <QProcess>
#include <QScrollArea>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <cstdio>
#include <cstdlib>

#include "aboutWindow.h"
#include "addDeviceWizard.h"
#include "communicationModuleWindow.h"
#include "deviceListWindow.h"
#include "deviceModuleWindow.h"
#include "dialogs.h"
#include "loadProjectDialog.h"
#include "mainWindow.h"
#include "maker.h"

using namespace vexa;

namespace {

void say(const QString &text)
{
    std::fprintf(stderr, "vexa_manual: %s\n", qPrintable(text));
}

void waitFor(const std::function<bool()> &done, int ms)
{
    QElapsedTimer clock;
    clock.start();
    while (!done() && clock.elapsed() < ms) {
        QCoreApplication::processEvents(QEventLoop::AllEvents, 20);
        QThread::msleep(5);
    }
}

// znsim with three processors, named as a small rig is.
class SimulatedBus {
public:
    bool start(const QString &dist)
    {
        sim_.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        sim_.start(dist + QStringLiteral("/znsim"), {QStringLiteral("--devices"), QStringLiteral("1-3")});
        if (!sim_.waitForStarted(5000) || (!sim_.canReadLine() && !sim_.waitForReadyRead(5000)))
            return false;
        const QString first = QString::fromUtf8(sim_.readLine()).trimmed();
        if (!first.startsWith(QLatin1String("pty ")))
            return false;
        port_ = first.section(' ', 1);
        for (const char *command : {"set 1 name Main Left", "set 2 name Main Right", "set 3 name Monitors",
                                    "set 1 ch1.gain -3", "set 2 ch1.gain -3", "set 3 ch1.temp 95"})
            sim_.write(QByteArray(command) + '\n');
        sim_.waitForBytesWritten(2000);
        return true;
    }
    ~SimulatedBus()
    {
        if (sim_.state() == QProcess::NotRunning)
            return;
        sim_.write("quit\n");
        if (!sim_.waitForFinished(3000))
            sim_.kill();
    }
    const QString &port() const { return port_; }

private:
    QProcess sim_;
    QString port_;
};

// A dialog takes the size its layout asks for; the main window and the list keep theirs.
bool save(QWidget *window, const QString &folder, const char *name, bool fitToContent = true)
{
    if (fitToContent)
        window->adjustSize();
    window->show();
    QCoreApplication::processEvents();
    const bool ok = window->grab().save(QDir(folder).filePath(QString::fromLatin1(name)));
    if (!ok)
        say(QStringLiteral("cannot write ") + QString::fromLatin1(name));
    return ok;
}

// The channel-controls window of the first processor, a child of the workspace.
QWidget *controlsWindow(MainWindow &host)
{
    const auto *box = host.workspace()->findChild<QLineEdit *>(QStringLiteral("editField_ch1"));
    QWidget *w = box ? box->parentWidget() : nullptr;
    while (w && w->parentWidget() != host.workspace())
        w = w->parentWidget();
    return w;
}

bool takeScreenshots(const QString &dist, const QString &folder)
{
    SimulatedBus bus;
    if (bus.start(dist))
        qputenv("VEXA_RS485_PORT", bus.port().toLocal8Bit());
    else
        say(QStringLiteral("znsim did not start; the pictures show no devices"));

    MainWindowOptions options;
    options.programFolder = dist;
    MainWindow host(options);
    host.resize(1000, 680);
    host.show();
    host.setFormsCreated();
    const DeviceTable &ids = host.devices().ids();
    waitFor([&] { return ids.status(1) == "online" && ids.status(2) == "online" && !ids.status(3).isEmpty(); }, 20000);
    waitFor([] { return false; }, 1500);   // the read-backs fill the windows

    // Side by side rather than in the cascade of the scan, so each shows.
    for (int id = 1; id <= 3; ++id) {
        const DeviceFunctions &f = host.devices().functionsOf(id);
        if (!ids.inUse(id) || !f.bound)
            continue;
        const QByteArray place = QStringLiteral("<controls visible = \"1\" xpos = \"%1\" ypos = \"20\" link = \"1\">  </controls>")
                                     .arg(20 + (id - 1) * 245)
                                     .toLatin1();
        f.load(place.constData(), id, ModeWindowPlacement);
        if (f.makeVisible)
            f.makeVisible(id);
    }
    waitFor([] { return false; }, 300);
    bool ok = save(&host, folder, "main.png", false);
    if (QWidget *controls = controlsWindow(host))
        ok = controls->grab().save(QDir(folder).filePath(QStringLiteral("controls.png"))) && ok;
    host.showDeviceList();
    ok = save(host.deviceList(), folder, "devicelist.png", false) && ok;
    host.deviceList()->hide();
    ok = save(host.deviceScan(), folder, "scan.png") && ok;
    host.addDeviceWizard()->prepare(QString::fromLatin1(kKindDevice));
    ok = save(host.addDeviceWizard(), folder, "wizard.png") && ok;
    ok = save(host.loadProjectDialog(), folder, "loadproject.png") && ok;
    host.communicationModuleWindow()->refresh();
    ok = save(host.communicationModuleWindow(), folder, "communication.png") && ok;
    host.deviceModuleWindow()->refresh();
    ok = save(host.deviceModuleWindow(), folder, "devicemodules.png") && ok;
    ok = save(host.aboutWindow(), folder, "about.png") && ok;
    // The modules' windows live in the workspace; the process ends without tearing them down.
    for (int id = 1; id <= 254; ++id)
        if (host.devices().ids().inUse(id))
            host.devices().destroyInstance(id);
    return ok;
}

// Pictures no wider than the text.
void fitImages(QTextDocument &doc, qreal maxWidth)
{
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            const QImage image = doc.resource(QTextDocument::ImageResource, QUrl(format.name())).value<QImage>();
            if (image.isNull())
                continue;
            const qreal width = std::min<qreal>(image.width(), maxWidth);
            format.setWidth(width);
            format.setHeight(image.height() * width / image.width());
            QTextCursor cursor(&doc);
            cursor.setPosition(fragment.position());
            cursor.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
            cursor.setCharFormat(format);
        }
}

bool renderPdf(const QString &markdownPath, const QString &screens, const QString &out)
{
    QFile source(markdownPath);
    if (!source.open(QIODevice::ReadOnly)) {
        say(QStringLiteral("cannot read ") + markdownPath);
        return false;
    }
    QTextDocument doc;
    QFont font(QStringLiteral("DejaVu Sans"));
    font.setPointSizeF(10);
    doc.setDefaultFont(font);
    doc.setMarkdown(QString::fromUtf8(source.readAll()));
    // After the text: setting it clears the resources.
    for (const QFileInfo &image : QDir(screens).entryInfoList({QStringLiteral("*.png")}, QDir::Files))
        doc.addResource(QTextDocument::ImageResource, QUrl(image.fileName()), QImage(image.absoluteFilePath()));
    fitImages(doc, 560);

    QPdfWriter pdf(out);
    pdf.setTitle(QString::fromLatin1(kApplicationName) + QStringLiteral(" - User manual"));
    pdf.setCreator(QStringLiteral("vexa_manual"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    pdf.setPageMargins(QMarginsF(20, 20, 20, 20), QPageLayout::Millimeter);
    doc.print(&pdf);
    return QFileInfo(out).size() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: vexa_manual DIST_FOLDER MANUAL.md SCREENSHOT_FOLDER OUT.pdf\n");
        return 2;
    }
    const QString dist = QString::fromLocal8Bit(argv[1]);
    const QString screens = QString::fromLocal8Bit(argv[3]);
    QDir().mkpath(screens);
    platform::DialogAnswerer answerer;
    answerer.message = [](platform::MessageKind, const QString &text, platform::MessageButtons) {
        say(QStringLiteral("message: ") + text);
        return platform::MessageResult::Ok;
    };
    platform::setDialogAnswerer(answerer);

    const bool pictures = takeScreenshots(dist, screens);
    const bool written = renderPdf(QString::fromLocal8Bit(argv[2]), screens, QString::fromLocal8Bit(argv[4]));
    std::fflush(nullptr);
    std::_Exit(pictures && written ? 0 : 1);
}
