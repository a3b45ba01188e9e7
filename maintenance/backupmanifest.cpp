/*
 * Records the checksum and size of each file in a backup and later checks the folder against that
 * record. ManifestWriter hooks into a copy's callbacks, gathers one entry per path below the
 * backup root, and puts them on disk when write() is called after the copy. verifyBackup parses
 * the same line format and hashes the files again, and backupCheckText turns its result into text
 * for the user. The writer and the verifier share rootOf and the escaping pair, so a change to the
 * format must be made on both sides.
 */
#include "maintenance/backupmanifest.h"

#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posixfile.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <algorithm>
#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

// A line end inside a file name would split its manifest line in two. Backslashes are doubled so
// that a real one is not taken for an escape.
QByteArray escaped(const QByteArray& path)
{
    QByteArray out;
    for (char c : path) {
        if (c == '\\')
            out += "\\\\";
        else if (c == '\n')
            out += "\\n";
        else if (c == '\r')
            out += "\\r";
        else
            out += c;
    }
    return out;
}

QByteArray unescaped(const QByteArray& text)
{
    QByteArray out;
    for (qsizetype i = 0; i < text.size(); ++i) {
        // A lone backslash at the end is kept as it is. Elsewhere the pair is consumed together,
        // so an escaped backslash followed by "n" stays those two characters and does not become a
        // line end.
        if (text[i] != '\\' || i + 1 == text.size()) {
            out += text[i];
            continue;
        }
        const char c = text[++i];
        out += c == 'n' ? '\n' : c == 'r' ? '\r' : c;
    }
    return out;
}

// The root ends in a single slash, "/b//" becoming "/b/", because callers match it as a prefix and
// cut paths by its length. The slash also keeps "/b2/x" from matching "/b/".
QByteArray rootOf(const QString& backupFolder)
{
    QByteArray root = QFile::encodeName(withSlash(backupFolder));
    while (root.endsWith("//"))
        root.chop(1);
    return root;
}

const QByteArray Header = "# velmora backup: XXH3-64 checksum, size in bytes, path\n";

} // namespace

QString manifestName()
{
    return QStringLiteral("manifest.txt");
}

ManifestWriter::ManifestWriter(const QString& backupFolder)
    : m_root(rootOf(backupFolder))
{
}

// The callbacks capture this, so the writer must outlive them. Handlers already set are kept and
// run first.
void ManifestWriter::attach(CopyCallbacks& callbacks)
{
    auto copied = callbacks.copied;
    callbacks.copied = [this, copied](const CopyItem& item, quint64 checksum) {
        if (copied)
            copied(item, checksum);
        add(item, checksum);
    };
    auto declined = callbacks.declined;
    callbacks.declined = [this, declined](const CopyItem& item) {
        if (declined)
            declined(item);
        addExisting(item);
    };
}

void ManifestWriter::add(const CopyItem& item, quint64 checksum)
{
    if (!item.nativeTarget.startsWith(m_root) || item.kind != CopyItem::Kind::File)
        return;
    struct stat st;
    // The size on disk is preferred, since that is what verifyBackup will compare; the item's own
    // size serves only if stat fails.
    const qint64 size = ::stat(item.nativeTarget.constData(), &st) == 0 ? qint64(st.st_size) : item.size;
    m_lines.insert(item.nativeTarget.mid(m_root.size()), { checksum, size });
}

void ManifestWriter::addExisting(const CopyItem& item)
{
    if (!item.nativeTarget.startsWith(m_root) || item.kind != CopyItem::Kind::File)
        return;
    qint64 size = 0;
    // A declined file keeps its old target, so that content is hashed. If it can't be read, it
    // gets no line.
    if (const std::optional<quint64> sum = fileChecksum(item.nativeTarget, &size))
        m_lines.insert(item.nativeTarget.mid(m_root.size()), { *sum, size });
}

void ManifestWriter::write() const
{
    QList<QByteArray> paths = m_lines.keys();
    // Sorting by bytes makes the same entries give the same file.
    std::sort(paths.begin(), paths.end());
    QByteArray text = Header;
    for (const QByteArray& p : paths) {
        const Line& l = m_lines[p];
        // The checksum is padded to 16 hex digits, so 0xab is written as 00000000000000ab.
        text += QByteArray::number(l.checksum, 16).rightJustified(16, '0') + "  " + QByteArray::number(l.size)
            + "  " + escaped(p) + '\n';
    }
    const QByteArray target = m_root + QFile::encodeName(manifestName());
    const QByteArray temp = m_root + ".~" + QFile::encodeName(manifestName()) + ".tmp";
    PosixFile file;
    // The data is synced under a temporary name in the same folder before the rename, so a failed
    // write leaves an earlier manifest in place.
    if (!file.open(temp, O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, PrivateFileMode) || !file.writeAll(text)
        || !file.sync() || !file.close()) {
        const int e = file.error();
        ::unlink(temp.constData());
        throwErrno(e);
    }
    if (::rename(temp.constData(), target.constData()) != 0) {
        // errno is saved first because unlink may overwrite it.
        const int e = errno;
        ::unlink(temp.constData());
        throwErrno(e);
    }
}

BackupCheck verifyBackup(const QString& backupFolder)
{
    BackupCheck check;
    const QByteArray root = rootOf(backupFolder);
    QFile manifest(QFile::decodeName(root) + manifestName());
    if (!manifest.open(QIODevice::ReadOnly))
        return check;
    check.hasManifest = true;
    const QString cards = findCaseInsensitive(QFile::decodeName(root), QStringLiteral("Cards"));
    check.unfinished = QFileInfo::exists(withSlash(cards) + copyMarkName());
    while (!manifest.atEnd()) {
        QByteArray line = manifest.readLine(qint64(64) * 1024);
        if (line.endsWith('\n'))
            line.chop(1);
        if (line.isEmpty() || line.startsWith('#'))
            continue;
        // Only the first two double spaces separate fields, so a path such as "a  b.crd" comes
        // through whole.
        const qsizetype a = line.indexOf("  ");
        const qsizetype b = a < 0 ? -1 : line.indexOf("  ", a + 2);
        bool sumOk = false, sizeOk = false;
        const quint64 sum = b < 0 ? 0 : line.left(a).toULongLong(&sumOk, 16);
        const qint64 size = b < 0 ? 0 : line.mid(a + 2, b - a - 2).toLongLong(&sizeOk);
        if (!sumOk || !sizeOk) {
            // An unparsable line is reported under the manifest's name instead of being dropped,
            // so damage to the manifest itself shows.
            check.damaged << QStringLiteral("%1 (%2)").arg(manifestName(), QString::fromUtf8(line.left(80)));
            continue;
        }
        const QByteArray rel = unescaped(line.mid(b + 2));
        const QString shown = QFile::decodeName(rel);
        qint64 actual = 0;
        struct stat st;
        // lstat doesn't follow links, so a link standing where a file was recorded counts as
        // damaged, not as its target.
        if (::lstat((root + rel).constData(), &st) != 0) {
            check.missing << shown;
            continue;
        }
        const std::optional<quint64> got
            = S_ISREG(st.st_mode) ? fileChecksum(root + rel, &actual) : std::nullopt;
        if (!got || actual != size || *got != sum)
            check.damaged << shown;
    }
    return check;
}

QString backupCheckText(const BackupCheck& check)
{
    if (check.ok())
        return QStringLiteral("完好");
    // The findings add up: an unfinished backup can also list missing and damaged files, each on
    // its own line.
    QStringList lines;
    if (!check.hasManifest)
        lines << QStringLiteral("没有备份清单（%1）：无法检查").arg(manifestName());
    if (check.unfinished)
        lines << QStringLiteral("这个备份没有做完");
    for (const QString& p : check.missing)
        lines << QStringLiteral("缺少：%1").arg(QDir::toNativeSeparators(p));
    for (const QString& p : check.damaged)
        lines << QStringLiteral("损坏：%1").arg(QDir::toNativeSeparators(p));
    return lines.join(u'\n');
}

} // namespace velmora
