#include "maintenance/backupuids.h"

#include "maintenance/backupmanifest.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/posixfile.h"
#include "platform/privatefiles.h"
#include "store/carduids.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>

#include <cerrno>
#include <fcntl.h>
#include <optional>
#include <unistd.h>

namespace velmora {

namespace {

// The card folder of a card file the copy handled, as its path below `root`;
// nothing for any other item.
std::optional<QString> cardFolderBelow(const QString& root, const CopyItem& item)
{
    if (item.kind != CopyItem::Kind::File || !item.target.startsWith(root))
        return std::nullopt;
    const QString extension = item.target.right(4).toLower();
    if (extension != QStringLiteral(".crd") && extension != QStringLiteral(".spc"))
        return std::nullopt;
    return parentPart(item.target, true).mid(root.size());
}

// How a backup names a card folder: its path within the backup.
QString nameOf(const QString& folder)
{
    return QStringLiteral("Cards/") + folder;
}

// A few hundred bytes per card: a file far beyond any card folder's is not one of these.
constexpr qint64 MaxUidsFile = qint64(1) << 26;

} // namespace

QString backupUidsName()
{
    return QStringLiteral("UIDs");
}

BackupUids::BackupUids(const QString& cardsDir, const QString& backupFolder, const QString& backupCards)
    : m_cards(withSlash(cardsDir))
    , m_backup(withSlash(backupFolder))
    , m_backupCards(withSlash(backupCards))
{
}

void BackupUids::attach(CopyCallbacks& callbacks)
{
    auto copied = callbacks.copied;
    callbacks.copied = [this, copied](const CopyItem& item, quint64 checksum) {
        if (copied)
            copied(item, checksum);
        for (const QString& root : { m_cards, m_backupCards })
            if (const std::optional<QString> folder = cardFolderBelow(root, item))
                m_written.insert(*folder);
    };
    auto declined = callbacks.declined;
    callbacks.declined = [this, declined](const CopyItem& item) {
        if (declined)
            declined(item);
        for (const QString& root : { m_cards, m_backupCards })
            if (const std::optional<QString> folder = cardFolderBelow(root, item))
                m_declined.insert(*folder);
    };
}

QString BackupUids::fileFor(const QString& name) const
{
    const QByteArray key = QCryptographicHash::hash(name.toUtf8(), QCryptographicHash::Sha1).toHex();
    return m_backup + backupUidsName() + u'/' + QString::fromLatin1(key) + QStringLiteral(".uids");
}

void BackupUids::write(ManifestWriter* manifest) const
{
    auto list = [&](const QString& path) {
        CopyItem item;
        item.nativeTarget = QFile::encodeName(path);
        if (manifest && QFile::exists(path))
            manifest->addExisting(item);
    };
    for (const QString& folder : m_written) {
        const QString path = fileFor(nameOf(folder));
        const QByteArray bytes = cardUidsForBackup(m_cards + folder, nameOf(folder));
        if (bytes.isEmpty()) {
            // An earlier backup's file would give these cards UIDs they no longer have.
            if (::unlink(QFile::encodeName(path).constData()) != 0 && errno != ENOENT) {
                const int e = errno;
                throw FileError(errorDescription(e) + u'\n' + QDir::toNativeSeparators(path), e);
            }
            continue;
        }
        if (!makePrivateFolder(m_backup + backupUidsName()))
            throwErrno(errno);
        if (const int e = writePrivateFile(path, bytes))
            throw FileError(errorDescription(e) + u'\n' + QDir::toNativeSeparators(path), e);
        list(path);
    }
    for (const QString& folder : m_declined)
        if (!m_written.contains(folder))
            list(fileFor(nameOf(folder)));
}

void BackupUids::restore() const
{
    // Each folder as far as it goes: one that fails keeps no other from its UIDs.
    std::optional<FileError> failure;
    for (const QString& folder : m_written) {
        const QString path = fileFor(nameOf(folder));
        PosixFile file;
        QByteArray bytes;
        const bool read = file.openRegular(QFile::encodeName(path), O_RDONLY | O_NOFOLLOW)
            && file.readAll(&bytes, MaxUidsFile);
        if (!read && file.error() == ENOENT)
            continue; // the backup carries none for the folder: new UIDs, as before
        if (!read && file.error() == EFBIG)
            continue; // far beyond any card folder's: not one of these files
        try {
            if (!read)
                throw FileError(
                    errorDescription(file.error()) + u'\n' + QDir::toNativeSeparators(path), file.error());
            restoreCardUids(m_cards + folder, nameOf(folder), bytes);
        } catch (const FileError& e) {
            if (!failure)
                failure = e;
        }
    }
    if (failure)
        throw *failure;
}

} // namespace velmora
