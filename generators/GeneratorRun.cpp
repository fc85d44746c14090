#include "GeneratorRun.h"

#include "SQLConnectionMBS.h"
#include "TextOutputStream.h"

#include <QDir>
#include <QFileInfo>
#include <stdexcept>

namespace CodeCutting {

namespace {

// Where a file that may not exist yet would be: symbolic links resolved, those
// of its folders as well as a link that is the file itself (also one whose
// target does not exist yet).
QString realPath(const QString& path)
{
    QFileInfo info(QFileInfo(path).absoluteFilePath());
    // Follows links one hop at a time, because canonicalFilePath gives an empty string for a link
    // whose target does not exist. The limit of 40 ends the loop when links form a cycle.
    for (int hops = 0; info.isSymLink() && hops < 40; ++hops)
        info = QFileInfo(info.symLinkTarget());
    if (info.exists())
        return info.canonicalFilePath();
    // The file itself is missing here, so only its folder can be resolved and the name is appended
    // again. If the folder is missing too, the unresolved absolute path is used.
    const QString folder = QFileInfo(info.absolutePath()).canonicalFilePath();
    return (folder.isEmpty() ? info.absolutePath() : folder) + QLatin1Char('/') + info.fileName();
}

// PRAGMA table_info answers a name the database does not hold with no
// columns, which would give a class of no columns for a table that is not
// there. Names are matched as SQLite matches them (ASCII letters without case).
void RefuseMissingTable(const QString& table)
{
    QString literal = table;
    literal.replace(QLatin1Char('\''), QStringLiteral("''"));
    SQLCommandMBS
        cmd(Common::CurrentDB.get(),
            QStringLiteral("SELECT count(*) FROM pragma_table_list WHERE name = '%1' COLLATE NOCASE").arg(literal), 0);
    cmd.Execute();
    if (cmd.FetchNext() && cmd.Field(0).asInt64() > 0)
        return;
    throw SQLErrorExceptionMBS::Explained(QStringLiteral("The database holds no table named \"%1\", so there is "
                                                         "nothing to generate from it. Nothing was written.")
                                              .arg(table));
}

}  // namespace

bool IsOpenDatabaseFile(const QString& path)
{
    if (!Common::CurrentDB || Common::CurrentDB->DatabasePath().isEmpty())
        return false;
    // SQLite keeps its journals beside the database's real file.
    const QString database = realPath(Common::CurrentDB->DatabasePath());
    const QString target = realPath(path);
    return target == database || target == database + QStringLiteral("-wal")
           || target == database + QStringLiteral("-shm") || target == database + QStringLiteral("-journal");
}

FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog)
{
    FolderItemRef target = QMUtils::GetSaveTextDialog(dialog.ext, dialog.title, dialog.prompt,
                                                      dialog.suggestedName(table), std::nullopt);
    if (target && IsOpenDatabaseFile(target->NativePath())) {
        throw std::runtime_error(QStringLiteral("\"%1\" is the open database or one of its own files, so it cannot "
                                                "take the generated text. Choose another file; the database was "
                                                "left as it is.")
                                     .arg(QDir::toNativeSeparators(target->NativePath()))
                                     .toStdString());
    }
    return target;
}

GeneratorOutput::GeneratorOutput(FolderItem target) : mTarget(std::move(target)) {}

// Defined here because the header only forward-declares TextOutputStream, and unique_ptr needs the
// complete type to delete it.
GeneratorOutput::~GeneratorOutput() = default;

void GeneratorOutput::Open()
{
    if (!mStream)
        mStream = TextOutputStream::Create(mTarget);
}

void GeneratorOutput::Write(const QString& text)
{
    Open();
    mStream->Write(text);
}

void GeneratorOutput::WriteUtf8(std::string_view bytes)
{
    Open();
    mStream->WriteUtf8(bytes);
}

void GeneratorOutput::Close()
{
    // Ensures that mStream is not null, so a callback that wrote nothing still yields a file.
    Open();
    mStream->Close();
}

bool RunGenerator(const QString& table, const GeneratorDialog& dialog,
                  const std::function<void(GeneratorOutput&)>& write)
{
    const FolderItemRef target = AskTargetFile(table, dialog);
    if (!target)
        return false;
    RefuseMissingTable(table);
    SetupFields(table);
    GeneratorOutput output(*target);
    write(output);
    output.Close();
    return true;
}

bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog, const std::function<QString()>& build)
{
    // build() is evaluated before Write opens the stream, so if it throws, no stream has been
    // created.
    return RunGenerator(table, dialog, [&](GeneratorOutput& output) { output.Write(build()); });
}

}  // namespace CodeCutting
