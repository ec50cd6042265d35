// SPDX-License-Identifier: Apache-2.0
// The German translation: every text the sources mark has a finished translation that keeps
// its placeholders and mnemonics, and the programs speak the language the system names.
#include <gtest/gtest.h>

#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QSet>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <map>
#include <optional>
#include <set>

namespace {

struct Message {
    QString context;
    QString source;
    QString translation;
    bool finished = false;
};

std::vector<Message> readMessages(const QString &path)
{
    std::vector<Message> messages;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return messages;
    QXmlStreamReader xml(&file);
    QString context;
    while (!xml.atEnd()) {
        if (xml.readNext() != QXmlStreamReader::StartElement)
            continue;
        if (xml.name() == u"name") {
            context = xml.readElementText();
        } else if (xml.name() == u"message") {
            messages.push_back({context, {}, {}, false});
        } else if (xml.name() == u"source" && !messages.empty()) {
            // a carriage return is written as an element of its own, <byte value="xd"/>
            messages.back().source = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        } else if (xml.name() == u"translation" && !messages.empty()) {
            // unfinished, vanished and obsolete entries carry a type
            messages.back().finished = !xml.attributes().hasAttribute(QStringLiteral("type"));
            messages.back().translation = xml.readElementText(QXmlStreamReader::IncludeChildElements);
        }
    }
    EXPECT_FALSE(xml.hasError()) << path.toStdString() << ": " << xml.errorString().toStdString();
    return messages;
}

QSet<QString> placeholders(const QString &text)
{
    static const QRegularExpression placeholder(QStringLiteral("%L?[0-9]{1,2}"));
    QSet<QString> found;
    for (const QRegularExpressionMatch &m : placeholder.globalMatch(text))
        found << m.captured();
    return found;
}

int mnemonics(QString text)
{
    return int(text.remove(QStringLiteral("&&")).count(u'&'));
}

// What the programs print, started as a user starts them with the given language settings.
struct LanguageCase {
    const char *what;
    const char *lang;
    const char *language;   // LANGUAGE, the list of languages; empty: unset
};

QProcessEnvironment environmentFor(const LanguageCase &c, const QString &home)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const char *name : {"LC_ALL", "LC_MESSAGES", "LANGUAGE"})
        environment.remove(name);
    environment.insert("LANG", c.lang);
    if (*c.language)
        environment.insert("LANGUAGE", c.language);
    environment.insert("QT_QPA_PLATFORM", "offscreen");
    environment.insert("VEXA_DIALOGS", "auto");
    environment.insert("XDG_CONFIG_HOME", home + "/config");
    environment.insert("HOME", home);
    return environment;
}

const LanguageCase kGerman[] = {
    {"a German system", "de_DE.UTF-8", ""},
    {"German named first in LANGUAGE", "en_US.UTF-8", "de_DE:en"},
};
const LanguageCase kEnglish[] = {
    {"the C locale", "C", ""},
    {"the C locale, whatever LANGUAGE lists", "C.UTF-8", "de"},
    {"English named before German", "de_DE.UTF-8", "en_GB:de"},
    {"a language without a translation", "fr_FR.UTF-8", ""},
};

// The menus of the real program: each title followed by its entries, which begin with a tab.
QStringList menuLines(const LanguageCase &c)
{
    QTemporaryDir home;
    QProcess vexa;
    QProcessEnvironment environment = environmentFor(c, home.path());
    environment.insert("LD_PRELOAD", VEXA_MENU_TITLES_PROBE);
    // The sanitizer build's runtime would refuse a library loaded ahead of it.
    const QString asan = environment.value("ASAN_OPTIONS");
    environment.insert("ASAN_OPTIONS", (asan.isEmpty() ? asan : asan + ':') + "verify_asan_link_order=0");
    vexa.setProcessEnvironment(environment);
    vexa.start(VEXA_DIST_DIR "/vexa", {});
    if (!vexa.waitForFinished(60000)) {
        vexa.kill();
        vexa.waitForFinished();
    }
    EXPECT_EQ(vexa.exitCode(), 0) << c.what << ": " << vexa.readAllStandardError().toStdString();
    return QString::fromUtf8(vexa.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
}

QStringList menuTitles(const LanguageCase &c)
{
    QStringList titles;
    for (const QString &line : menuLines(c))
        if (!line.startsWith('\t'))
            titles << line;
    return titles;
}

// The key a menu text opens with Alt, or nothing when it marks none or more than one.
std::optional<QChar> mnemonicKey(const QString &text)
{
    const QString marks = QString(text).remove(QStringLiteral("&&"));
    const qsizetype at = marks.indexOf(u'&');
    if (at < 0 || at + 1 >= marks.size() || marks.indexOf(u'&', at + 1) >= 0)
        return std::nullopt;
    return marks[at + 1].toLower();
}

std::string portprepReport(const LanguageCase &c)
{
    QTemporaryDir home;
    QProcess portprep;
    portprep.setProcessEnvironment(environmentFor(c, home.path()));
    portprep.start(VEXA_DIST_DIR "/portprep", {});
    EXPECT_TRUE(portprep.waitForFinished(20000)) << c.what;
    return portprep.readAllStandardOutput().toStdString();
}

} // namespace

TEST(GermanTranslation, HasAFinishedTranslationOfEveryTextTheSourcesMark)
{
    // lupdate over today's sources into a copy, so a text added without its translation fails
    // here even when nobody refreshed the repository's file.
    QTemporaryDir dir;
    const QString copy = dir.filePath("vexa_de.ts");
    ASSERT_TRUE(QFile::copy(VEXA_GERMAN_TRANSLATION, copy));
    QFile::setPermissions(copy, QFile::ReadOwner | QFile::WriteOwner);
    QProcess lupdate;
    lupdate.setProcessChannelMode(QProcess::MergedChannels);
    lupdate.start(VEXA_LUPDATE, {"-no-obsolete", "-locations", "none", "@" VEXA_TRANSLATED_SOURCES, "-ts", copy});
    ASSERT_TRUE(lupdate.waitForFinished(120000));
    ASSERT_EQ(lupdate.exitCode(), 0) << lupdate.readAll().toStdString();

    const std::vector<Message> messages = readMessages(copy);
    ASSERT_GT(messages.size(), 100u);
    for (const Message &m : messages) {
        const std::string where = m.context.toStdString() + ": \"" + m.source.toStdString() + "\"";
        EXPECT_TRUE(m.finished && !m.translation.isEmpty()) << where << " has no finished German translation";
        EXPECT_EQ(placeholders(m.translation), placeholders(m.source)) << where << " -> " << m.translation.toStdString();
        EXPECT_EQ(mnemonics(m.translation), mnemonics(m.source)) << where << " -> " << m.translation.toStdString();
    }
}

TEST(GermanTranslation, TheHostsMenusFollowTheSystemsLanguage)
{
    const QStringList german = {"&Datei", "&Bearbeiten", "&Geräte", "G&ruppen", "&Erweitert", "&?"};
    const QStringList english = {"&File", "&Edit", "&Devices", "&Groups", "&Advanced", "&?"};
    for (const LanguageCase &c : kGerman)
        EXPECT_EQ(menuTitles(c), german) << c.what;
    for (const LanguageCase &c : kEnglish)
        EXPECT_EQ(menuTitles(c), english) << c.what;
}

// In either language every menu title and every entry has one key of its own for Alt (or for
// the key alone once its menu is open), none shared within the menu bar or within a menu.
TEST(GermanTranslation, EveryMenuAndEntryHasItsOwnKeyInBothLanguages)
{
    for (const LanguageCase &c : {kGerman[0], kEnglish[0]}) {
        const QStringList lines = menuLines(c);
        ASSERT_GT(lines.size(), 20) << c.what;
        std::map<QString, std::set<QChar>> keysOf;   // "" for the menu bar, else the menu's title
        QString menu;
        for (const QString &line : lines) {
            const bool entry = line.startsWith('\t');
            if (!entry)
                menu = line;
            const QString text = entry ? line.mid(1) : line;
            const std::optional<QChar> key = mnemonicKey(text);
            EXPECT_TRUE(key.has_value()) << c.what << ": \"" << text.toStdString() << "\" marks no single key";
            if (key)
                EXPECT_TRUE(keysOf[entry ? menu : QString()].insert(*key).second)
                    << c.what << ": \"" << text.toStdString() << "\" shares its key in " << (entry ? menu : QStringLiteral("the menu bar")).toStdString();
        }
    }
}

TEST(GermanTranslation, PortprepReportsInTheSystemsLanguage)
{
    for (const LanguageCase &c : kGerman)
        EXPECT_NE(portprepReport(c).find("Treiber ftdi_sio: "), std::string::npos) << c.what;
    for (const LanguageCase &c : kEnglish)
        EXPECT_NE(portprepReport(c).find("Driver ftdi_sio: "), std::string::npos) << c.what;
}
