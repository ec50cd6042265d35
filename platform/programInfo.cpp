// SPDX-License-Identifier: Apache-2.0
#include "programInfo.h"

#include <cstdio>

namespace vexa::platform {
namespace {

// Reads every program's command line the same way. parseCommandLine adds -h/--help and --version
// and, for GUI programs, Qt's own options hidden from help so that they are not refused. It
// answers help before any parse error, then the version, then refuses surplus positional arguments
// with kUsageExitCode. Text goes out through print, and helpText swaps the executable's name in
// the usage line for the program's and appends an optional epilogue.
void print(std::FILE *stream, const QString &text)
{
    std::fputs(text.toLocal8Bit().constData(), stream);
    // Flushed at once so the text is out before the program returns its exit code or writes to the
    // other stream.
    std::fflush(stream);
}

// Qt's own options of QGuiApplication and QApplication, which they take out of the argument list
// themselves, with whether they carry a value.
void addQtOptions(QCommandLineParser &parser)
{
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowicon", "qwindowtitle", "style", "stylesheet", "session", "display",
                             "geometry", "title", "name", "qmljsdebugger"}) {
        // Naming a value makes the option take one, so "-style fusion" consumes "fusion" instead
        // of leaving it as a positional argument.
        QCommandLineOption option(QString::fromLatin1(name), {}, QStringLiteral("value"));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
    for (const char *name : {"reverse", "widgetcount", "nograb", "dograb", "sync"}) {
        QCommandLineOption option(QString::fromLatin1(name));
        option.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(option);
    }
}

// The generated help names the executable as it was called; ours names the program.
QString helpText(const QCommandLineParser &parser, const CommandLineRules &rules)
{
    QString text = parser.helpText();
    const QString usage = QStringLiteral("Usage: ");
    if (text.startsWith(usage)) {
        const qsizetype end = text.indexOf(QLatin1Char(' '), usage.size());
        const qsizetype lineEnd = text.indexOf(QLatin1Char('\n'));
        // The name ends at the first space after "Usage: ", or at the line end when that comes
        // first or no space follows. For example, "Usage: ./prog [options]\n" has "./prog"
        // replaced.
        const qsizetype nameEnd = end < 0 || (lineEnd >= 0 && lineEnd < end) ? lineEnd : end;
        if (nameEnd > 0)
            text.replace(usage.size(), nameEnd - usage.size(), QString::fromUtf8(rules.program));
    }
    if (rules.helpEpilogue) {
        const QString epilogue = rules.helpEpilogue();
        if (!epilogue.isEmpty())
            text += QLatin1Char('\n') + epilogue;
    }
    return text;
}

} // namespace

const char *packageVersion()
{
    return VEXA_PACKAGE_VERSION;
}

std::string versionLine(std::string_view program)
{
    return std::string(program) + ' ' + packageVersion();
}

std::optional<int> parseCommandLine(QCommandLineParser &parser, const QStringList &arguments,
                                    const CommandLineRules &rules)
{
    const QString program = QString::fromUtf8(rules.program);
    const QCommandLineOption help({QStringLiteral("h"), QStringLiteral("help")},
                                  QStringLiteral("show this help and exit"));
    const QCommandLineOption version(QStringLiteral("version"), QStringLiteral("show the version and exit"));
    parser.addOption(help);
    parser.addOption(version);
    if (rules.takesQtOptions) {
        // Qt's options begin with one dash and are words, not letters run together.
        parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
        addQtOptions(parser);
    }
    // Prints "program: reason" and a pointer to --help on standard error and yields the usage exit
    // code.
    auto refuse = [&program](const QString &reason) {
        print(stderr, program + QStringLiteral(": ") + reason + QStringLiteral("\nTry '") + program +
                          QStringLiteral(" --help' for more information.\n"));
        return kUsageExitCode;
    };
    // parse() is used rather than process(), so Qt neither prints nor exits on a mistake; errors
    // are reported below.
    const bool parsed = parser.parse(arguments);
    // Help wins over a mistake elsewhere on the line: it is what the user asked for.
    if (parser.isSet(help)) {
        print(stdout, helpText(parser, rules));
        return 0;
    }
    if (!parsed)
        return refuse(parser.errorText());
    if (parser.isSet(version)) {
        print(stdout, QString::fromStdString(versionLine(rules.program)) + QLatin1Char('\n'));
        return 0;
    }
    const QStringList positionals = parser.positionalArguments();
    // With maxPositionals 1 and the arguments "a b", there are two positionals and "b", at index
    // 1, is named as unexpected.
    if (positionals.size() > rules.maxPositionals)
        return refuse(QStringLiteral("unexpected argument '%1'.").arg(positionals.at(rules.maxPositionals)));
    return std::nullopt;
}

QStringList argumentList(int argc, char **argv)
{
    QStringList list;
    // Also stops early at a null entry.
    for (int i = 0; i < argc && argv[i] != nullptr; ++i)
        list << QString::fromLocal8Bit(argv[i]);
    return list;
}

} // namespace vexa::platform
