#pragma once
// The header lines of one HTTP response, in the order the server sent them.
// Header names compare without regard to letter case, as HTTP has it; values
// are kept as the server wrote them (decoded as UTF-8).

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>

class InternetHeaders {
public:
    InternetHeaders() = default;
    explicit InternetHeaders(const QList<QPair<QByteArray, QByteArray>>& raw)
    {
        for (const auto& [name, value] : raw)
            mLines.append({QString::fromLatin1(name), QString::fromUtf8(value)});
    }

    // The value of the first header of that name; empty when there is none.
    QString Value(const QString& name) const
    {
        for (const auto& line : mLines)
            if (line.first.compare(name, Qt::CaseInsensitive) == 0)
                return line.second;
        return {};
    }
    int Count() const { return int(mLines.size()); }
    QString Name(int index) const { return mLines.at(index).first; }
    QString ValueAt(int index) const { return mLines.at(index).second; }

private:
    QList<QPair<QString, QString>> mLines;
};
