// SPDX-License-Identifier: Apache-2.0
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
#include <QMouseEvent>
#include <QScrollArea>
#include <QTableWidget>
#include <QTemporaryDir>
#include <QTextBlock>
#include <QTextCursor>
#include <QTextDocument>
#include <QThread>
#include <cmath>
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

// Every progress and error message goes to standard error with the tool's name in front.
void say(const QString &text)
{
    std::fprintf(stderr, "vexa_manual: %s\n", qPrintable(text));
}

// Polls done while keeping the event loop running, for at most ms milliseconds. Each round handles
// events for up to 20 ms and sleeps 5. It does not report a timeout, so callers go on either way.
// With a done that always returns false, it serves as a delay that keeps events flowing.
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
    // Starts dist/znsim with devices 1 to 3, passing its standard error through. It waits up to 5
    // seconds each for the start and for the first line, which must read "pty " followed by the
    // port; the second space-separated field becomes port_. The setup commands are then written
    // one per line. The result is true whether or not they were flushed within 2 seconds.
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
    // A bus that never started needs nothing. Otherwise znsim is asked to quit and is killed if it
    // has not ended within 3 seconds. As a local of takeScreenshots, this runs after the device
    // instances there are destroyed.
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

// Each window at the size the program shows it: its own size where it sets one, else the size
// its layout asks for (show() decides, as in the program).
bool save(QWidget *window, const QString &folder, const char *name)
{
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
    // findChild searches the whole workspace tree and returns the first line edit with that object
    // name. From it the code climbs to the ancestor whose parent is the workspace itself. The
    // result is null when no such field exists or the chain never reaches the workspace.
    const auto *box = host.workspace()->findChild<QLineEdit *>(QStringLiteral("editField_ch1"));
    QWidget *w = box ? box->parentWidget() : nullptr;
    while (w && w->parentWidget() != host.workspace())
        w = w->parentWidget();
    return w;
}

// The manual's group: an octalink whose first two controls, linked, each drive one output of
// devices 1 and 2, as in the sample project with a group.
constexpr const char *kGroupText =
    "<vdevice id = \"254\" name = \"octalink\" version = \"2.2\" alias = \"Mains\">\r\n\r\n"
    "<channel nr = \"1\" name = \"Tops\"/>\r\n\r\n<channel nr = \"2\" name = \"Subs\"/>\r\n\r\n"
    "<controls link1 = \"1\" visible = \"1\" xpos = \"20\" ypos = \"300\">\r\n"
    "  <gain channel = \"1\" gain = \"-6.0\" mute = \"0\"/>\r\n"
    "  <gain channel = \"2\" gain = \"-4.0\" mute = \"0\"/>\r\n</controls>\r\n\r\n"
    "<config>\r\n <sender channel = \"1\">\r\n"
    "  <receiver id = \"1\" ch1 = \"1\" ch2 = \"0\"/>\r\n  <receiver id = \"2\" ch1 = \"1\" ch2 = \"0\"/>\r\n"
    " </sender>\r\n <sender channel = \"2\">\r\n"
    "  <receiver id = \"1\" ch1 = \"0\" ch2 = \"1\"/>\r\n  <receiver id = \"2\" ch1 = \"0\" ch2 = \"1\"/>\r\n"
    " </sender>\r\n</config>\r\n\r\n</vdevice>\r\n";
// Device id of the group, the last id the clean-up loop below visits.
constexpr int kGroupId = 254;
constexpr QPoint kSendsSwitch{575, 62};  // on the octalink controls window

// Sends a left press, then a release, at a point in widget coordinates. Delivery is synchronous
// and goes to that widget itself, not to a child under the point. The press carries the left
// button in its button state; the release carries none. processEvents then lets whatever the click
// opens show.
void click(QWidget *widget, QPoint at)
{
    for (QEvent::Type type : {QEvent::MouseButtonPress, QEvent::MouseButtonRelease}) {
        QMouseEvent event(type, at, widget->mapToGlobal(at), Qt::LeftButton,
                          type == QEvent::MouseButtonPress ? Qt::LeftButton : Qt::NoButton, Qt::NoModifier);
        QCoreApplication::sendEvent(widget, &event);
    }
    QCoreApplication::processEvents();
}

// The wizard's list of groups, a group driving devices 1 and 2, and its remote sends.
bool takeGroupScreenshots(MainWindow &host, const QString &folder)
{
    // The wizard is prepared for groups, photographed and hidden again before the group device is
    // added.
    host.addDeviceWizard()->prepare(QString::fromLatin1(kKindGroup));
    bool ok = save(host.addDeviceWizard(), folder, "groupwizard.png");
    host.addDeviceWizard()->hide();
    const int module = host.devices().modules().findDeviceModule(QStringLiteral("octalink"), 2);
    // findDeviceModule gives a negative index when the build has no octalink module. Either that
    // or a failed addDevice ends this part with false, whatever the wizard picture gave.
    if (module < 0 || host.devices().addDevice(host.workspace(), kGroupId, module, 0) < 0) {
        say(QStringLiteral("no octalink group: the group pictures are left out"));
        return false;
    }
    const DeviceFunctions &f = host.devices().functionsOf(kGroupId);
    // Loads the group text as a project with layout and data. makeVisible is optional among the
    // functions and is called only when present.
    f.load(kGroupText, kGroupId, ModeProjectLayoutAndData);
    if (f.makeVisible)
        f.makeVisible(kGroupId);
    // A 300 ms pause with events running, so the group's window can open.
    waitFor([] { return false; }, 300);
    QWidget *group = nullptr;
    // The loop keeps the parent of the last line edit named editField_ch8 in the workspace as the
    // group's window.
    for (QLineEdit *box : host.workspace()->findChildren<QLineEdit *>(QStringLiteral("editField_ch8")))
        group = box->parentWidget();
    if (!group) {
        say(QStringLiteral("the group's window did not open"));
        return false;
    }
    // Grabbed without calling show(). The save is written before && ok, so it still runs after an
    // earlier failure.
    ok = group->grab().save(QDir(folder).filePath(QStringLiteral("group.png"))) && ok;
    click(group, kSendsSwitch);
    // After the click, the last visible top-level widget named remoteSends is taken as the sends
    // window.
    QWidget *sends = nullptr;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (w->objectName() == QLatin1String("remoteSends") && w->isVisible())
            sends = w;
    if (!sends) {
        say(QStringLiteral("the remote-sends window did not open"));
        return false;
    }
    // With no current item and no selection, the table shows no highlighted row in the picture.
    if (auto *grid = sends->findChild<QTableWidget *>(QStringLiteral("list1"))) {
        grid->setCurrentItem(nullptr);
        grid->clearSelection();
    }
    return save(sends, folder, "sends.png") && ok;
}

bool takeScreenshots(const QString &dist, const QString &folder)
{
    // The bus lives until this function returns. When it starts, VEXA_RS485_PORT is set to its
    // port before the host is created; when it does not, the pictures are still taken.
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
    // Waits up to 20 seconds for devices 1 and 2 to report online, while device 3 needs only some
    // non-empty status. The next line then waits 1.5 seconds more with events running.
    waitFor([&] { return ids.status(1) == "online" && ids.status(2) == "online" && !ids.status(3).isEmpty(); }, 20000);
    waitFor([] { return false; }, 1500);   // the read-backs fill the windows

    // Side by side rather than in the cascade of the scan, so each shows.
    for (int id = 1; id <= 3; ++id) {
        const DeviceFunctions &f = host.devices().functionsOf(id);
        if (!ids.inUse(id) || !f.bound)
            continue;
        // Each bound device's window is placed by a small controls text: xpos 20, 265 and 510 for
        // ids 1, 2 and 3, all at ypos 20.
        const QByteArray place = QStringLiteral("<controls visible = \"1\" xpos = \"%1\" ypos = \"20\" link = \"1\">  </controls>")
                                     .arg(20 + (id - 1) * 245)
                                     .toLatin1();
        f.load(place.constData(), id, ModeWindowPlacement);
        if (f.makeVisible)
            f.makeVisible(id);
    }
    waitFor([] { return false; }, 300);
    bool ok = save(&host, folder, "main.png");
    // controls.png is written only when the channel-controls window is found; a missing one leaves
    // ok unchanged.
    if (QWidget *controls = controlsWindow(host))
        ok = controls->grab().save(QDir(folder).filePath(QStringLiteral("controls.png"))) && ok;
    host.showDeviceList();
    // Each save comes before && ok, so every picture is still attempted after a failure, while ok
    // stays false.
    ok = save(host.deviceList(), folder, "devicelist.png") && ok;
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
    host.aboutWindow()->hide();
    ok = takeGroupScreenshots(host, folder) && ok;
    // The modules' windows live in the workspace; the process ends without tearing them down.
    for (int id = 1; id <= 254; ++id)
        if (host.devices().ids().inUse(id))
            host.devices().destroyInstance(id);
    return ok;
}

// Pictures no wider than the text.
void fitImages(QTextDocument &doc, qreal maxWidth)
{
    // Every image fragment is resized to at most maxWidth, keeping its aspect ratio: a 1000 by 680
    // picture with maxWidth 634 becomes 634 by 431.12. Images whose resource is missing or null
    // are left as they are, so resources must be added before this runs.
    for (QTextBlock block = doc.begin(); block.isValid(); block = block.next())
        for (auto it = block.begin(); !it.atEnd(); ++it) {
            const QTextFragment fragment = it.fragment();
            if (!fragment.charFormat().isImageFormat())
                continue;
            QTextImageFormat format = fragment.charFormat().toImageFormat();
            // The image is looked up by the format's name, which is the file name written in the
            // Markdown.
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

// Reads the Markdown as UTF-8 and renders it with every PNG of the screenshot folder available by
// its bare file name, printed to an A4 PDF. Success is judged by the output file being non-empty,
// since print() reports nothing.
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

    QPdfWriter pdf(out);
    pdf.setTitle(QString::fromLatin1(kApplicationName) + QStringLiteral(" - User manual"));
    pdf.setCreator(QStringLiteral("vexa_manual"));
    pdf.setPageSize(QPageSize(QPageSize::A4));
    // print() lays the text out 2 cm inside the page and numbers the pages: those 2 cm are the
    // margins, and the text is as wide as the page less them, in the document's 96 dpi.
    pdf.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Millimeter);
    constexpr qreal kDocumentDpi = 96, kMarginInches = 2 / 2.54;
    const qreal pageInches = pdf.pageLayout().paintRect(QPageLayout::Inch).width();
    // A4 is about 8.27 inches wide. Less two margins of about 0.79 inches, that leaves 6.69
    // inches, or 642 pixels at 96 dpi after floor. Subtracting the document margin on both sides,
    // 4 pixels each by QTextDocument's default, leaves 634 as the widest picture.
    fitImages(doc, std::floor((pageInches - 2 * kMarginInches) * kDocumentDpi) - 2 * doc.documentMargin());
    doc.print(&pdf);
    return QFileInfo(out).size() > 0;
}

} // namespace

int main(int argc, char **argv)
{
    // Offscreen unless a platform was already chosen. This and XDG_CONFIG_HOME must be set before
    // QApplication is constructed.
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");
    QTemporaryDir config;
    // Points XDG_CONFIG_HOME at an empty temporary folder, so the run starts from no saved
    // configuration there.
    qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
    QApplication app(argc, argv);
    if (argc != 5) {
        std::fprintf(stderr, "usage: vexa_manual DIST_FOLDER MANUAL.md SCREENSHOT_FOLDER OUT.pdf\n");
        return 2;
    }
    const QString dist = QString::fromLocal8Bit(argv[1]);
    const QString screens = QString::fromLocal8Bit(argv[3]);
    // mkpath creates the screenshot folder and any missing parents; its result is not checked.
    QDir().mkpath(screens);
    platform::DialogAnswerer answerer;
    // Every message box the host would show is printed and answered Ok, so nothing waits for a
    // user in the offscreen run.
    answerer.message = [](platform::MessageKind, const QString &text, platform::MessageButtons) {
        say(QStringLiteral("message: ") + text);
        return platform::MessageResult::Ok;
    };
    platform::setDialogAnswerer(answerer);

    const bool pictures = takeScreenshots(dist, screens);
    // The PDF is rendered even when some pictures failed; pictures that were not written are
    // simply not found as resources.
    const bool written = renderPdf(QString::fromLocal8Bit(argv[2]), screens, QString::fromLocal8Bit(argv[4]));
    // std::_Exit runs no destructors or atexit handlers and does not flush stdio, hence the fflush
    // first. The exit code is 0 only when both steps succeeded.
    std::fflush(nullptr);
    std::_Exit(pictures && written ? 0 : 1);
}
