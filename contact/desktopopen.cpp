/*
 * Sorts a text into a program, a file URL or another URL, and then carries the request out.
 * openOnDesktop(QString) gets the request from desktopRequest() and passes it to the installed
 * opener, or to the local overload when none is set. desktopRequest() itself opens nothing.
 */
#include "contact/desktopopen.h"

#include "platform/urlopener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace velmora {

namespace {

// Built on first use, so it does not depend on the order in which static objects are initialized.
DesktopOpener& opener()
{
    static DesktopOpener o;
    return o;
}

// "scheme:" at the start. At least two characters, so that a drive letter is
// no scheme, and without a dot, so that "www.host.cn:8080" is a web address.
bool hasScheme(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+\\-]+:"));
    return re.match(text).hasMatch();
}

bool openOnDesktop(const DesktopRequest& r)
{
    if (r.kind == DesktopRequest::Kind::Program)
        return QProcess::startDetached(r.program, r.arguments, QString());
    return openUrl(r.url);
}

} // namespace

std::optional<DesktopRequest> desktopRequest(const QString& target)
{
    if (target.trimmed().isEmpty())
        return std::nullopt;
    DesktopRequest r;
    if (QDir::isAbsolutePath(target) && QFileInfo::exists(target)) {
        const QFileInfo info(target);
        // The isFile() test matters because directories usually carry execute permission on Unix;
        // they have to be opened as URLs.
        if (info.isFile() && info.isExecutable()) {
            r.kind = DesktopRequest::Kind::Program;
            r.program = info.absoluteFilePath();
        } else {
            r.url = QUrl::fromLocalFile(info.absoluteFilePath());
        }
        return r;
    }
    if (hasScheme(target))
        r.url = QUrl(target, QUrl::TolerantMode);
    else
        r.url = QUrl(QStringLiteral("http://") + target, QUrl::TolerantMode);
    if (!r.url.isValid())
        return std::nullopt;
    return r;
}

bool openOnDesktop(const QString& target)
{
    const std::optional<DesktopRequest> r = desktopRequest(target);
    if (!r)
        return false;
    if (opener())
        return opener()(*r);
    return openOnDesktop(*r);
}

void setDesktopOpener(DesktopOpener o)
{
    opener() = std::move(o);
}

} // namespace velmora
