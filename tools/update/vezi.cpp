// The update engine from the shell, one subcommand per engine service:
//
//     vezi version STRING    prints the version number of STRING
//     vezi unpack ZIP DIR    unpacks ZIP into DIR with the archive shell
//     vezi check URL [--key HEX] [--stage N] [--app-version V] [--prefs DIR]
//                            the update check against URL, without dialogs
//
// Exit status: 0 done, 1 the engine refused the input (the reason is on
// stderr), 2 wrong usage. A new subcommand is one function and one row of
// kCommands.

#include "VeziCommands.h"
#include "VersionStrings.h"
#include "VeziException.h"

#include <QCoreApplication>
#include <QStringList>
#include <charconv>
#include <cstdio>
#include <exception>

void PrintLine(std::FILE* out, const QString& text)
{
    std::fprintf(out, "%s\n", text.toUtf8().constData());
}

namespace {

constexpr int kRefused = 1;
constexpr int kUsage = 2;

struct Command {
    const char* name;
    const char* arguments;  // for the usage text
    int minArguments;
    int maxArguments;
    int (*run)(const QStringList& arguments);
};

// The shortest decimal text that reads back as exactly the same double.
QString shortestText(double value)
{
    char buffer[64];
    const auto result = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, result.ptr - buffer);
}

int versionCommand(const QStringList& arguments)
{
    PrintLine(stdout, shortestText(Vezi::VersionToDouble(arguments[0])));
    return 0;
}

const Command kCommands[] = {
    {"version", "STRING", 1, 1, versionCommand},
    {"unpack", "ZIP DIR", 2, 2, UnpackCommand},
    {"check", "URL [--key HEX] [--stage N] [--app-version V] [--prefs DIR]", 1, 9, CheckCommand},
};

int usage()
{
    std::fprintf(stderr, "usage:\n");
    for (const Command& command : kCommands)
        std::fprintf(stderr, "  vezi %s %s\n", command.name, command.arguments);
    return kUsage;
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments().mid(1);
    if (args.isEmpty())
        return usage();
    for (const Command& command : kCommands) {
        if (args[0] != QLatin1String(command.name))
            continue;
        if (args.size() - 1 < command.minArguments || args.size() - 1 > command.maxArguments)
            return usage();
        try {
            return command.run(args.mid(1));
        } catch (const Vezi::VeziException& e) {
            PrintLine(stderr, QStringLiteral("vezi: ") + e.Message());
            return kRefused;
        } catch (const std::exception& e) {
            std::fprintf(stderr, "vezi: %s\n", e.what());
            return kRefused;
        }
    }
    return usage();
}
