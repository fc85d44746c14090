#include "GeneratorRun.h"

#include "TextOutputStream.h"

namespace CodeCutting {

FolderItemRef AskTargetFile(const QString& table, const GeneratorDialog& dialog)
{
    return QMUtils::GetSaveTextDialog(dialog.ext, dialog.title, dialog.prompt, dialog.suggestedName(table),
                                      std::nullopt);
}

GeneratorOutput::GeneratorOutput(FolderItem target) : mTarget(std::move(target)) {}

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
    Open();
    mStream->Close();
}

bool RunGenerator(const QString& table, const GeneratorDialog& dialog,
                  const std::function<void(GeneratorOutput&)>& write)
{
    const FolderItemRef target = AskTargetFile(table, dialog);
    if (!target)
        return false;
    SetupFields(table);
    GeneratorOutput output(*target);
    write(output);
    output.Close();
    return true;
}

bool RunTextGenerator(const QString& table, const GeneratorDialog& dialog, const std::function<QString()>& build)
{
    return RunGenerator(table, dialog, [&](GeneratorOutput& output) { output.Write(build()); });
}

}  // namespace CodeCutting
