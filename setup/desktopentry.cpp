/*
 * Builds the text of a menu entry and puts it on disk together with its icons. Values pass through
 * escapeValue, and the program path on the Exec line goes through execArgument first. Each file is
 * written through QSaveFile, so a failed write leaves an earlier file of that name as it was.
 * Icons go first and the entry last, so the entry never appears before its icons are in place.
 */
#include "setup/desktopentry.h"

#include "platform/durablefile.h"
#include "platform/errors.h"

#include <QDir>
#include <QFile>
#include <QSaveFile>

#include <cerrno>

namespace velmora {

namespace {

// The escapes of a string value: backslash, line breaks, tabs.
QString escapeValue(const QString& value)
{
    // An unescaped line break would end the value and start a new line of the entry.
    QString out;
    for (QChar c : value) {
        switch (c.unicode()) {
        case u'\\':
            out += QStringLiteral("\\\\");
            break;
        case u'\n':
            out += QStringLiteral("\\n");
            break;
        case u'\r':
            out += QStringLiteral("\\r");
            break;
        case u'\t':
            out += QStringLiteral("\\t");
            break;
        default:
            out += c;
        }
    }
    return out;
}

bool writeFile(const QString& path, const QByteArray& bytes, QString* error)
{
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || f.write(bytes) != bytes.size() || !commitDurably(f)) {
        *error = path + QStringLiteral("：") + f.errorString();
        return false;
    }
    return true;
}

// When errno is 0, EACCES stands in, so the message still gives a reason.
bool makeFolder(const QString& path, QString* error)
{
    if (QDir().mkpath(path))
        return true;
    *error = path + QStringLiteral("：") + errorDescription(errno ? errno : EACCES);
    return false;
}

} // namespace

// The path /opt/a b$/100% becomes "/opt/a b\$/100%%", quotes included: the blank asks for the
// quotes, and inside them the dollar sign needs a backslash.
QString execArgument(const QString& argument)
{
    static const QString reserved = QStringLiteral(" \t\n\"'\\><~|&;$*?#()`");
    // An empty argument is quoted as well, or it would vanish from the command line.
    bool quote = argument.isEmpty();
    for (QChar c : argument)
        quote = quote || reserved.contains(c);
    QString out;
    for (QChar c : argument) {
        if (quote && (c == u'"' || c == u'`' || c == u'$' || c == u'\\'))
            out += u'\\';
        out += c;
        // A single percent sign would start a field code, quoted or not.
        if (c == u'%')
            out += u'%';
    }
    return quote ? u'"' + out + u'"' : out;
}

QString desktopEntryText(const DesktopEntry& e)
{
    QStringList lines { QStringLiteral("[Desktop Entry]"), QStringLiteral("Type=Application"),
        QStringLiteral("Version=1.0"), QStringLiteral("Name=") + escapeValue(e.name) };
    if (!e.genericName.isEmpty())
        lines << QStringLiteral("GenericName=") + escapeValue(e.genericName);
    if (!e.comment.isEmpty())
        lines << QStringLiteral("Comment=") + escapeValue(e.comment);
    // Quoting comes before escaping because a reader undoes them in reverse; a backslash added by
    // the quoting is thus doubled in the file. TryExec is a plain path, so it gets neither quotes
    // nor doubled percent signs.
    lines << QStringLiteral("Exec=") + escapeValue(execArgument(e.program));
    lines << QStringLiteral("TryExec=") + escapeValue(e.program);
    if (!e.workingDir.isEmpty())
        lines << QStringLiteral("Path=") + escapeValue(e.workingDir);
    lines << QStringLiteral("Icon=") + escapeValue(e.id) << QStringLiteral("Terminal=false");
    if (!e.categories.isEmpty())
        lines << QStringLiteral("Categories=") + escapeValue(e.categories);
    return lines.join(u'\n') + u'\n';
}

bool installDesktopEntry(const DesktopEntry& entry, const QString& dataHome,
    const QMap<int, QString>& iconFiles, QStringList* written, QString* error)
{
    const QString apps = dataHome + QStringLiteral("/applications");
    if (!makeFolder(apps, error))
        return false;
    for (auto it = iconFiles.cbegin(); it != iconFiles.cend(); ++it) {
        QFile in(it.value());
        if (!in.open(QIODevice::ReadOnly)) {
            *error = it.value() + QStringLiteral("：") + in.errorString();
            return false;
        }
        const QString size = QString::number(it.key());
        const QString dir
            = dataHome + QStringLiteral("/icons/hicolor/") + size + u'x' + size + QStringLiteral("/apps");
        const QString target = dir + u'/' + entry.id + QStringLiteral(".png");
        if (!makeFolder(dir, error) || !writeFile(target, in.readAll(), error))
            return false;
        // Listed only once committed: after a failure, `written` still names the files already in
        // place.
        written->append(target);
    }
    const QString file = apps + u'/' + entry.id + QStringLiteral(".desktop");
    if (!writeFile(file, desktopEntryText(entry).toUtf8(), error))
        return false;
    written->append(file);
    return true;
}

} // namespace velmora
