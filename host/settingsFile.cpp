// SPDX-License-Identifier: Apache-2.0
#include "settingsFile.h"

#include <QStringDecoder>
#include <algorithm>

#include "atomicFile.h"
#include "userFiles.h"
#include "version.h"
#include "xmlScanner.h"

namespace vexa {
namespace {

// A missing attribute gives a null string; a present one is read byte for byte as Latin-1 and
// trimmed.
QString trimmedAttribute(const platform::XmlScanner &xml, const char *name)
{
    const std::string *value = xml.attribute(name, 4);
    return value ? QString::fromLatin1(value->data(), qsizetype(value->size())).trimmed() : QString();
}

bool isDeviceElement(const std::string &name)
{
    return name == "device" || name == "vdevice";
}

} // namespace

// Every line of the wrapper ends in CR LF; 160 bytes is the room reserved for it beyond the body.
QByteArray settingsFileText(const QByteArray &body)
{
    const QByteArray version = hostVersion().toLatin1();
    QByteArray text;
    text.reserve(body.size() + 160);
    text += "<?xml version=\"1.0\"?>\r\n";
    text += "<!-- KALVO AUDIO DSP CONFIG FILE VERSION " + version + " -->\r\n\r\n";
    text += "<vexa version = \"" + version + "\">\r\n\r\n";
    text += body;
    text += "\r\n</vexa>\r\n";
    return text;
}

std::optional<QByteArray> readSettingsFile(const QString &path)
{
    platform::FileContents file = platform::readUserFile(path, kSettingsFileLimit);
    if (!file.ok())
        return std::nullopt;
    return std::move(file.bytes);
}

QByteArray inDeviceCharacterSet(const QByteArray &fileText, int &unheldCharacters)
{
    unheldCharacters = 0;
    // The encoding an XML declaration names, lower case; empty when none is named.
    QByteArray declared;
    // Only a file that opens with an XML declaration can name an encoding. Its value is taken
    // between the first double quotes after "encoding", or between single quotes when no double
    // quote follows.
    if (fileText.startsWith("<?xml")) {
        const QByteArray declaration = fileText.left(fileText.indexOf("?>"));
        const qsizetype at = declaration.indexOf("encoding");
        if (at >= 0) {
            const qsizetype open = declaration.indexOf('"', at) >= 0 ? declaration.indexOf('"', at) : declaration.indexOf('\'', at);
            const qsizetype close = open >= 0 ? declaration.indexOf(declaration[open], open + 1) : -1;
            if (close > open)
                declared = declaration.mid(open + 1, close - open - 1).trimmed().toLower();
        }
    }
    const bool utf8Declared = declared == "utf-8" || declared == "utf8";
    // A file that names any other encoding is left as it is.
    if (!declared.isEmpty() && !utf8Declared)
        return fileText;
    // Pure ASCII is the same in Latin-1 and UTF-8, so without a UTF-8 declaration it needs no
    // conversion.
    if (!utf8Declared && std::none_of(fileText.begin(), fileText.end(), [](char c) { return uchar(c) > 0x7F; }))
        return fileText;
    // A file declared UTF-8 that fails to decode is also returned unchanged.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = decoder(fileText);
    if (decoder.hasError())
        return fileText;   // not UTF-8: Latin-1 already
    QByteArray latin1;
    latin1.reserve(text.size());
    // Each character up to U+00FF becomes its own byte: "é", bytes C3 A9, becomes E9, while "€"
    // becomes '?' and counts one.
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t u = text[i].unicode();
        if (u <= 0xFF) {
            latin1 += char(u);
            continue;
        }
        // One '?' for a character, also for one beyond the basic plane (two UTF-16 units).
        if (text[i].isHighSurrogate() && i + 1 < text.size() && text[i + 1].isLowSurrogate())
            ++i;
        latin1 += '?';
        ++unheldCharacters;
    }
    return latin1;
}

bool writeSettingsFile(const QString &path, const QByteArray &text)
{
    return platform::writeFileAtomically(path, text);
}

SettingsFileContent parseSettingsFile(const QByteArray &text)
{
    using platform::XmlPart;
    SettingsFileContent content;
    platform::XmlScanner xml;
    xml.setNormalize(false);
    xml.load(std::string_view(text.constData(), size_t(text.size())));

    // depth counts the elements open before the current part, so the root's children start at
    // depth 1.
    int depth = 0;
    bool rootSeen = false;
    // The device element open at depth 1, and whether character data followed its start tag.
    std::optional<DeviceElement> open;
    bool recognised = false;
    XmlPart previous = XmlPart::None;
    // The offset where the current part begins, which is the end of the one before; it becomes a
    // device element's begin.
    size_t partStart = 0;
    while (xml.scan()) {
        const XmlPart part = xml.part();
        switch (part) {
        case XmlPart::StartTag:
            if (depth == 0) {
                // A second root, or a root of another name, ends the reading with what was
                // gathered, and complete stays false.
                if (rootSeen || xml.name() != "vexa")
                    return content;   // not one of our files, or something after its root
                rootSeen = true;
            } else if (depth > 1 && isDeviceElement(xml.name())) {
                ++content.deeperElements;
            } else if (depth == 1 && isDeviceElement(xml.name())) {
                DeviceElement e;
                e.group = xml.name() == "vdevice";
                if (const std::string *id = xml.attribute("id", 4))
                    e.idText = QByteArray(id->data(), qsizetype(id->size()));
                bool ok = false;
                // Blanks around the decimal ID are allowed: " 17 " gives 17, while "0x11" or an
                // absent ID gives -1.
                const int id = e.idText.trimmed().toInt(&ok, 10);
                e.id = ok ? id : -1;
                e.version = trimmedAttribute(xml, "version");
                e.moduleName = moduleNameFor(trimmedAttribute(xml, "name"), e.version);
                e.major = majorVersion(e.version);
                e.begin = qsizetype(partStart);
                // A new device element at depth 1 replaces any open one. It is not recognised
                // until character data follows its start tag.
                open = e;
                recognised = false;
            }
            ++depth;
            break;
        case XmlPart::EmptyTag:
            // An empty tag at the top ends the reading. An empty device tag is never recorded,
            // because only a StartTag opens one.
            if (depth == 0)
                return content;
            break;
        case XmlPart::CharData:
            // Only the device's own start tag can come right before character data at depth 2.
            if (open && depth == 2 && previous == XmlPart::StartTag)
                recognised = true;
            break;
        case XmlPart::EndTag:
            --depth;
            // Depth 1 after the decrement means a child of the root closed. With a device open,
            // that child is the device, and it ends at the offset after its end tag.
            if (depth == 1 && open) {
                open->end = qsizetype(xml.offset());
                if (recognised)
                    content.elements.push_back(*open);
                open.reset();
            } else if (depth == 0) {
                content.complete = xml.name() == "vexa";
                return content;
            }
            break;
        default:
            break;
        }
        previous = part;
        partStart = xml.offset();
    }
    return content;
}

QByteArray projectTextFor(int id, const QByteArray &text, const SettingsFileContent &content)
{
    // Only the first element with the ID is taken, followed by CR LF as settingsFileText expects.
    // With no match the instance gets an empty wrapper.
    for (const DeviceElement &e : content.elements)
        if (e.id == id)
            return settingsFileText(text.mid(e.begin, e.end - e.begin) + "\r\n");
    return settingsFileText(QByteArray());
}

int majorVersion(const QString &version)
{
    const qsizetype dot = version.indexOf('.');
    if (dot < 0)
        return -1;
    // The dot is kept and blanked along with every non-digit, so "v2.10" gives " 2 " and so 2,
    // while ".5" gives -1.
    QString digits = version.left(dot + 1);
    for (QChar &c : digits)
        if (c < '0' || c > '9')
            c = ' ';
    bool ok = false;
    const int major = digits.trimmed().toInt(&ok, 10);
    return ok ? major : -1;
}

QString moduleNameFor(const QString &name, const QString &version)
{
    // Only a qm40 element whose version starts with '2' is served by the qseries module; any other
    // name passes unchanged.
    if (name == QLatin1String("qm40") && version.startsWith('2'))
        return QStringLiteral("qseries");
    return name;
}

QString proposedFileName(const QByteArray &presetLabel)
{
    QString name;
    // Each of the first 49 bytes gives one character, so a byte above 0x7F also becomes "_":
    // "Live/Hall 2" gives "Live_Hall 2".
    for (const char c : presetLabel.left(49)) {
        const bool safe = (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == ' '
                          || c == '-' || c == '_';
        name += safe ? QChar(c) : QChar('_');
    }
    return name;
}

} // namespace vexa
