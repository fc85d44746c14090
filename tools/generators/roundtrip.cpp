// Every row of a table through its generated class, saved unchanged:
//
//     roundtrip <database> <table> <xml|mbs|swift> [--where <SQL condition>]
//
// xml is the RecordSet class, mbs the MBS class, swift the Swift class. The
// class's own statements run, interpreted as the round-trip test runs them,
// on a scratch copy of the database (the file given is only read). Prints one
// line per changed or failed row, then "rows R, unchanged U, changed C,
// failed F"; exits 0 when nothing changed or failed, 1 otherwise, 2 on wrong
// arguments or an unreadable database, and 3 when the generator refuses the
// table ("refused: <message>").

#include "RoundTrip.h"

#include <QCoreApplication>
#include <cstdio>
#include <exception>

namespace {

int usage()
{
    std::fprintf(stderr, "usage: roundtrip <database> <table> <xml|mbs|swift> [--where <SQL condition>]\n");
    return 2;
}

void print(const QString& line)
{
    std::printf("%s\n", line.toUtf8().constData());
}

}  // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    if (args.size() != 4 && !(args.size() == 6 && args[4] == QLatin1String("--where")))
        return usage();
    classrun::ClassKind kind;
    if (args[3] == QLatin1String("xml"))
        kind = classrun::ClassKind::RecordSet;
    else if (args[3] == QLatin1String("mbs"))
        kind = classrun::ClassKind::MBS;
    else if (args[3] == QLatin1String("swift"))
        kind = classrun::ClassKind::Swift;
    else
        return usage();
    try {
        const classrun::RoundTripReport r = classrun::RoundTrip(args[1], args[2], kind,
                                                                args.size() == 6 ? args[5] : QString());
        if (!r.refused.isEmpty()) {
            print(QStringLiteral("refused: ") + r.refused);
            return 3;
        }
        for (const QString& line : r.lines)
            print(line);
        print(r.summary());
        return r.clean() ? 0 : 1;
    } catch (const std::exception& e) {
        std::fprintf(stderr, "roundtrip: %s\n", e.what());
        return 2;
    }
}
