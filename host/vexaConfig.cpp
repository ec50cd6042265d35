#include "vexaConfig.h"

#include <QFile>
#include <QSaveFile>

#include "version.h"
#include "xmlScanner.h"

namespace vexa {
namespace {

void readInt(const platform::XmlScanner &xml, const char *name, int limit, int &value)
{
    const std::string *text = xml.attribute(name, limit);
    if (!text)
        return;
    bool ok = false;
    const int parsed = QString::fromStdString(*text).toInt(&ok, 10);
    if (ok)
        value = parsed;
}

QString trimmedAttribute(const platform::XmlScanner &xml, const char *name, int limit)
{
    const std::string *text = xml.attribute(name, limit);
    return text ? QString::fromStdString(*text).trimmed() : QString();
}

} // namespace

void parseConfig(const QByteArray &text, VexaConfig &config)
{
    platform::XmlScanner xml;
    xml.setNormalize(false);
    xml.load(std::string_view(text.constData(), size_t(text.size())));
    platform::XmlPart previous = platform::XmlPart::None;
    while (xml.scan()) {
        const platform::XmlPart part = xml.part();
        const bool afterTag = previous == platform::XmlPart::StartTag || previous == platform::XmlPart::EmptyTag;
        previous = part;
        if (part != platform::XmlPart::CharData || !afterTag)
            continue;
        if (xml.name() == "range") {
            WindowGeometry &g = config.geometry;
            readInt(xml, "top", 5, g.top);
            readInt(xml, "left", 5, g.left);
            readInt(xml, "width", 5, g.width);
            readInt(xml, "height", 5, g.height);
            if (const std::string *state = xml.attribute("state", 5))
                g.maximized = *state == "maximized";
        } else if (xml.name() == "communication") {
            config.communication.moduleName = trimmedAttribute(xml, "plugin", 2);
            config.communication.version = trimmedAttribute(xml, "version", 2);
        }
    }
}

bool readConfigFile(const QString &path, VexaConfig &config)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly) || file.size() > kConfigFileLimit)
        return false;
    const QByteArray text = file.read(kConfigFileLimit + 1);
    if (text.size() > kConfigFileLimit)
        return false;
    parseConfig(text, config);
    return true;
}

void correctGeometry(WindowGeometry &g, QSize screen)
{
    const int64_t screenWidth = screen.width();
    const int64_t screenHeight = screen.height();
    if (g.top > screenHeight - 100 || g.left > screenWidth - 100) {
        g.left = 10;
        g.top = 10;
        g.width = 700;
        g.height = 500;
    }
    // In 64 bits: stored values may be anything a 32-bit integer holds.
    if (int64_t(g.left) + g.width > screenWidth)
        g.width = int(screenWidth - g.left);
    if (int64_t(g.top) + g.height > screenHeight)
        g.height = int(screenHeight - g.top);
}

QByteArray configText(const VexaConfig &config)
{
    const WindowGeometry &g = config.geometry;
    QByteArray t;
    t += "<?xml version=\"1.0\"?>\r\n";
    t += "<!-- KALVO AUDIO CONFIG FILE -->\r\n";
    t += "\r\n";
    t += "<vexaconfig version = \"" + hostVersion().toUtf8() + "\">\r\n";
    t += "\r\n";
    t += QStringLiteral("  <range top = \"%1\" left = \"%2\" width = \"%3\" height = \"%4\" state = \"%5\" />\r\n")
             .arg(g.top).arg(g.left).arg(g.width).arg(g.height)
             .arg(g.maximized ? "maximized" : "normal")
             .toUtf8();
    t += "\r\n";
    const CommunicationModuleChoice &c = config.communication;
    if (!c.moduleName.isEmpty() && !c.version.isEmpty()) {
        t += "  <communication plugin = \"" + c.moduleName.toHtmlEscaped().toUtf8() + "\" version = \""
             + c.version.toHtmlEscaped().toUtf8() + "\" />\r\n";
    }
    t += "\r\n";
    t += "</vexaconfig>\r\n";
    return t;
}

bool writeConfigFile(const QString &path, const VexaConfig &config)
{
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return false;
    file.write(configText(config));
    return file.commit();
}

} // namespace vexa
