// SPDX-License-Identifier: Apache-2.0
#include "vexaConfig.h"

#include <algorithm>

#include "atomicFile.h"
#include "userFiles.h"
#include "version.h"
#include "xmlScanner.h"

namespace vexa {
namespace {

// Leaves value unchanged when the attribute is missing or is not a base-10 integer, so the
// caller's defaults survive a damaged file.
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
    // A missing attribute gives an empty string. Surrounding whitespace is dropped.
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
        // An element is read at the char data right after its start or empty tag. previous is
        // updated before the skip, so every part counts as the one before the next.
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
            // Only the exact text "maximized" maximizes; any other state counts as normal, and a
            // missing state leaves the default.
            if (const std::string *state = xml.attribute("state", 5))
                g.maximized = *state == "maximized";
        } else if (xml.name() == "communication") {
            // Both fields are overwritten, possibly with empty strings when the attributes are
            // missing.
            config.communication.moduleName = trimmedAttribute(xml, "plugin", 2);
            config.communication.version = trimmedAttribute(xml, "version", 2);
        }
    }
}

bool readConfigFile(const QString &path, VexaConfig &config)
{
    const platform::FileContents file = platform::readUserFile(path, kConfigFileLimit);
    // On a read failure the config keeps what it held. Parsing itself cannot fail, so a readable
    // file always returns true.
    if (!file.ok())
        return false;
    parseConfig(file.bytes, config);
    return true;
}

namespace {

// Area of the window on the screen, in 64 bits: stored values may be anything a 32-bit
// integer holds.
int64_t overlap(const WindowGeometry &g, const QRect &screen)
{
    // The width of the intersection. 64 bits keep left + width from overflowing, for example a
    // stored left of 2147483000 with width 1000.
    const int64_t width = std::min<int64_t>(int64_t(g.left) + g.width, int64_t(screen.left()) + screen.width())
                          - std::max<int64_t>(g.left, screen.left());
    const int64_t height = std::min<int64_t>(int64_t(g.top) + g.height, int64_t(screen.top()) + screen.height())
                           - std::max<int64_t>(g.top, screen.top());
    // Disjoint rectangles give 0, not a negative area.
    return width > 0 && height > 0 ? width * height : 0;
}

} // namespace

void correctGeometry(WindowGeometry &g, const QList<QRect> &screens)
{
    // With no screens, the geometry is kept as stored.
    if (screens.isEmpty())
        return;
    // The screen that shows most of the window; none shows any of it when its monitor is gone.
    QRect screen = screens.first();
    bool onScreen = false;
    int64_t best = 0;
    for (const QRect &s : screens) {
        const int64_t area = overlap(g, s);
        if (area > best) {
            best = area;
            screen = s;
            onScreen = true;
        }
    }
    const int64_t screenWidth = screen.width();
    const int64_t screenHeight = screen.height();
    // The window is reset when it is on no screen, or when its top-left corner lies within 100
    // pixels of the right or bottom edge: on a 1920-wide screen at 0, a left of 1850 exceeds 1820
    // and gives (10, 10) with size 700 × 500.
    if (!onScreen || int64_t(g.top) - screen.top() > screenHeight - 100
        || int64_t(g.left) - screen.left() > screenWidth - 100) {
        g.left = screen.left() + 10;
        g.top = screen.top() + 10;
        g.width = 700;
        g.height = 500;
    }
    // A title bar above the screen cannot be grabbed to move the window back.
    if (g.top < screen.top())
        g.top = screen.top();
    const int64_t left = int64_t(g.left) - screen.left();
    const int64_t top = int64_t(g.top) - screen.top();
    // Width and height shrink to end at the screen edge: a left of 1500 with width 700 on a
    // 1920-wide screen gives a width of 420.
    if (left + g.width > screenWidth)
        g.width = int(screenWidth - left);
    if (top + g.height > screenHeight)
        g.height = int(screenHeight - top);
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
    // The state is written as "maximized" or "normal", the values parseConfig reads back.
    t += QStringLiteral("  <range top = \"%1\" left = \"%2\" width = \"%3\" height = \"%4\" state = \"%5\" />\r\n")
             .arg(g.top).arg(g.left).arg(g.width).arg(g.height)
             .arg(g.maximized ? "maximized" : "normal")
             .toUtf8();
    t += "\r\n";
    const CommunicationModuleChoice &c = config.communication;
    // The communication element is written only when both name and version are set. Both are
    // HTML-escaped so quotes cannot break the attribute.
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
    // The text is written through writeFileAtomically.
    return platform::writeFileAtomically(path, configText(config));
}

} // namespace vexa
