#include "GeneratorRun.h"

#include "TextOutputStream.h"

namespace CodeCutting {

FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog)
{
    return QMUtils::GetSaveTextDialog(dialog.ext, dialog.title, dialog.prompt, dialog.suggestedName(table),
                                      std::nullopt);
}

bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog, const std::function<QString()>& build)
{
    const FolderItemRef target = AskTargetFile(table, dialog);
    if (!target)
        return false;
    SetupFields(table);
    const QString text = build();
    auto stream = TextOutputStream::Create(*target);
    stream->Write(text);
    stream->Close();
    return true;
}

}  // namespace CodeCutting
