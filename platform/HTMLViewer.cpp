#include "HTMLViewer.h"

#include <QDesktopServices>
#include <QImage>
#include <QRegularExpression>
#include <QTextDocument>
#include <QTextDocumentFragment>

namespace {

// An attribute's value as the page's parser reads it (entities decoded).
QString decodedAttribute(const QString& raw)
{
    return QTextDocumentFragment::fromHtml(raw).toPlainText();
}

// The link addresses of html whose <a> names a target frame of its own: any
// target but the page's own frame ("_self", "_parent", "_top" are the one
// frame of a page shown alone).
QSet<QUrl> newWindowLinks(const QString& html)
{
    static const QRegularExpression anchor(QStringLiteral("<a\\b([^>]*)>"), QRegularExpression::CaseInsensitiveOption);
    static const QRegularExpression attribute(
        QStringLiteral("([A-Za-z_:][-A-Za-z0-9_:.]*)\\s*=\\s*(?:\"([^\"]*)\"|'([^']*)'|([^\\s\"'>]+))"));
    QSet<QUrl> links;
    for (const QRegularExpressionMatch& tag : anchor.globalMatch(html)) {
        QString href;
        QString target;
        bool hasHref = false;
        for (const QRegularExpressionMatch& attr : attribute.globalMatch(tag.captured(1))) {
            QString value = attr.captured(2);
            if (value.isEmpty())
                value = attr.captured(3);
            if (value.isEmpty())
                value = attr.captured(4);
            const QString name = attr.captured(1).toLower();
            if (name == QLatin1String("href") && !hasHref) {
                href = decodedAttribute(value);
                hasHref = true;
            } else if (name == QLatin1String("target")) {
                target = decodedAttribute(value).trimmed().toLower();
            }
        }
        if (!hasHref || target.isEmpty() || target == QLatin1String("_self") || target == QLatin1String("_parent")
            || target == QLatin1String("_top"))
            continue;
        links.insert(QUrl(href));
    }
    return links;
}

platform::ShowURLHandler& showURLHandler()
{
    static platform::ShowURLHandler handler;
    return handler;
}

}  // namespace

HTMLViewer::HTMLViewer(QWidget* parent) : QTextBrowser(parent)
{
    setOpenLinks(false);
    setOpenExternalLinks(false);
    setReadOnly(true);
    connect(this, &QTextBrowser::anchorClicked, this, &HTMLViewer::linkClicked);
}

void HTMLViewer::LoadPage(const QString& html, const FolderItem& location)
{
    const QUrl page = QUrl::fromLocalFile(location.NativePath());
    // A refusal leaves the page shown before and its link set untouched.
    if (askCancelLoad(page.toString()))
        return;
    mNewWindowLinks = newWindowLinks(html);
    document()->setBaseUrl(page);
    setHtml(html);
    // linkClicked resolves against the document's base address, so it must be the page's location
    // once setHtml has replaced the content.
    document()->setBaseUrl(page);
}

void HTMLViewer::LoadURL(const QString& url)
{
    if (askCancelLoad(url))
        return;
    emit Error(kErrorNotLoaded, QStringLiteral("This viewer shows only pages it is given: %1").arg(url));
}

// An empty answer rather than none: with none, the document would read a
// local file by itself.
QVariant HTMLViewer::loadResource(int type, const QUrl&)
{
    // A picture that is not loaded takes its place and shows nothing: left
    // without one, the toolkit would draw its broken-picture icon there.
    if (type == QTextDocument::ImageResource) {
        QImage nothing(1, 1, QImage::Format_ARGB32_Premultiplied);
        nothing.fill(Qt::transparent);
        return nothing;
    }
    return QVariant(QByteArray());
}

void HTMLViewer::linkClicked(const QUrl& url)
{
    const QUrl base = document()->baseUrl();
    bool newWindow = false;
    for (const QUrl& link : mNewWindowLinks) {
        if (link == url || base.resolved(link) == url) {
            newWindow = true;
            break;
        }
    }
    if (!newWindow) {
        LoadURL(url.toString());
        return;
    }
    HTMLViewer* viewer = nullptr;
    emit NewWindow(viewer);
    // The other viewer has its own base address, so it gets an absolute one.
    if (viewer)
        viewer->LoadURL(base.resolved(url).toString());
}

bool HTMLViewer::askCancelLoad(const QString& url)
{
    // Stays false when no handler is connected, so the load is then let through.
    bool cancel = false;
    emit CancelLoad(url, cancel);
    return cancel;
}

namespace platform {

bool IsWebAddress(const QString& url)
{
    const QUrl address(url, QUrl::StrictMode);
    const QString scheme = address.scheme().toLower();
    return address.isValid() && !address.isRelative() && !address.host().isEmpty()
           && (scheme == QLatin1String("http") || scheme == QLatin1String("https"));
}

bool ShowURL(const QString& url)
{
    // The desktop's opener would hand any other scheme to whatever program
    // claims it, and a local address to the file manager.
    if (!IsWebAddress(url))
        return false;
    if (const ShowURLHandler& handler = showURLHandler())
        handler(url);
    else
        QDesktopServices::openUrl(QUrl(url, QUrl::StrictMode));
    return true;
}

ShowURLHandler SetShowURLHandler(ShowURLHandler handler)
{
    ShowURLHandler previous = std::move(showURLHandler());
    showURLHandler() = std::move(handler);
    return previous;
}

}  // namespace platform
