#pragma once
// The platform's HTML viewer, on QTextBrowser, for the update window's
// release notes. It shows a page that it is given as text and nothing else:
// it fetches no resource, remote or local (images and style sheets named by
// the page stay empty), runs no script and never follows a link by itself.
//
// Every load goes through CancelLoad first, the page given to LoadPage as
// well, so the owner decides what may be shown. A click on a link asks
// CancelLoad about the link's address; a click on a link that names a target
// frame other than the page's own ("_blank", a name) asks NewWindow for a
// viewer and hands the address to that one's LoadURL instead. An address that
// CancelLoad lets through is not fetched either: Error reports it.
//
// ShowURL opens a web address in the user's default browser (and refuses
// every other address); tests replace the browser.

#include "FolderItem.h"

#include <QSet>
#include <QString>
#include <QTextBrowser>
#include <QUrl>
#include <QVariant>
#include <functional>

class HTMLViewer : public QTextBrowser {
    Q_OBJECT
public:
    // Error codes.
    static constexpr int kErrorNotLoaded = -1;  // an address: this viewer shows given pages only

    explicit HTMLViewer(QWidget* parent = nullptr);

    // Shows html as a page whose location is the file location (its links
    // are resolved against it), unless CancelLoad refuses the location.
    void LoadPage(const QString& html, const FolderItem& location);
    // Asks CancelLoad about url; reports Error when it is let through.
    void LoadURL(const QString& url);

signals:
    // Before any load: a handler that sets cancel refuses it.
    void CancelLoad(const QString& url, bool& cancel);
    // A link asks for a new window: a handler sets viewer to the viewer that
    // takes the address (none: the click does nothing).
    void NewWindow(HTMLViewer*& viewer);
    void Error(int errorNumber, const QString& errorMessage);

protected:
    // Nothing is fetched, whatever the page names.
    QVariant loadResource(int type, const QUrl& name) override;

private:
    void linkClicked(const QUrl& url);
    bool askCancelLoad(const QString& url);

    // Addresses of the page's links that name a target frame of their own.
    QSet<QUrl> mNewWindowLinks;
};

namespace platform {

// Whether url is an absolute http or https address with a host.
bool IsWebAddress(const QString& url);

// Opens url in the user's default web browser when it is a web address
// (IsWebAddress); refuses any other, relative ones included, and then answers
// false.
bool ShowURL(const QString& url);

// Replaces what ShowURL does (empty: the default browser again); returns the previous one.
using ShowURLHandler = std::function<void(const QString& url)>;
ShowURLHandler SetShowURLHandler(ShowURLHandler handler);

}  // namespace platform
