/*
 * Resolves a text to a ShellRequest and hands it over. shellEx() stops with false when
 * shellRequest() finds nothing to open; otherwise the installed opener takes the request, or
 * openOnDesktop() does when the opener is empty.
 */
#include "contact/shellex.h"

#include "platform/urlopener.h"

#include <QDir>
#include <QFileInfo>
#include <QProcess>
#include <QRegularExpression>

namespace velmora {

namespace {

// A local static, so a call made during static initialization still finds it constructed.
ShellOpener& opener()
{
    static ShellOpener o;
    return o;
}

// "scheme:" at the start. At least two characters, so that a drive letter is
// no scheme, and without a dot, so that "www.host.cn:8080" is a web address.
bool hasScheme(const QString& text)
{
    static const QRegularExpression re(QStringLiteral("^[A-Za-z][A-Za-z0-9+\\-]+:"));
    return re.match(text).hasMatch();
}

bool openOnDesktop(const ShellRequest& r)
{
    if (r.kind == ShellRequest::Kind::Program)
        return QProcess::startDetached(r.program, r.arguments, QString());
    return openUrl(r.url);
}

} // namespace

std::optional<ShellRequest> shellRequest(const QString& target)
{
    if (target.trimmed().isEmpty())
        return std::nullopt;
    ShellRequest r;
    // The disk is asked before the text is read as an address. Programs must be regular files,
    // since directories often have execute permission too and belong in the URL branch.
    if (QDir::isAbsolutePath(target) && QFileInfo::exists(target)) {
        const QFileInfo info(target);
        if (info.isFile() && info.isExecutable()) {
            r.kind = ShellRequest::Kind::Program;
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

bool shellEx(const QString& target)
{
    const std::optional<ShellRequest> r = shellRequest(target);
    if (!r)
        return false;
    if (opener())
        return opener()(*r);
    return openOnDesktop(*r);
}

void setShellOpener(ShellOpener o) { opener() = std::move(o); }

} // namespace velmora
