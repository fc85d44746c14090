#pragma once
// A file chosen by the user: just its absolute path. A "Nil" FolderItem is an
// empty std::optional (see QMUtils and the dialog stand-ins).

#include <QString>
#include <optional>

class FolderItem {
public:
    FolderItem() = default;
    explicit FolderItem(QString nativePath) : mPath(std::move(nativePath)) {}
    const QString& NativePath() const { return mPath; }
    QString Name() const;  // the last path component
    bool Exists() const;

private:
    QString mPath;
};

using FolderItemRef = std::optional<FolderItem>;
