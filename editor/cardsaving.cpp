/*
 * Stores an edited card, in its old folder or a new one, and copies its photo file into the photo
 * folder. A move between folders writes the new record first and frees the old one last, so a
 * failure on the way does not lose the card. The photo copy derives a name that fits the card
 * field, checks the source through its open descriptor, and commits the new file after the last
 * block is written.
 */
#include "editor/cardsaving.h"

#include "platform/cp936.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardfolders.h"
#include "store/carduids.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QScopeGuard>

#include <cerrno>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

int storeCard(const CardRecord& card, const QString& folder, const std::optional<CardRef>& replacing,
    const std::optional<QString>& listed)
{
    // Within one folder a single add call gets both the number to replace and the listed text, so
    // no separate free follows.
    if (replacing && replacing->folder == folder)
        return CardFolder(folder).add(card, replacing->record, listed);
    // Across folders the old record is checked before add, so a changed card stops the move with
    // nothing written.
    if (replacing && listed && !CardFolder(replacing->folder).holds(replacing->record, *listed))
        throw CardChanged();
    const int record = CardFolder(folder).add(card);
    if (replacing) {
        // The UID goes with the card before its old record is freed (which drops the UID there).
        cardUidFollows(replacing->folder, replacing->record, folder, record, card);
        try {
            CardFolder(replacing->folder).free(replacing->record, listed);
        } catch (const FileError& e) {
            // The edited card stands in its new folder; the old one stays where it was.
            throw MoveIncomplete(e.description());
        }
    }
    return record;
}

QString photoNameForCard(const QString& fileName)
{
    const int width = fieldInfo(Field::Photo).width;
    QString name;
    for (qsizetype i = 0; i < fileName.size(); ++i) {
        // A surrogate pair is one character.
        const qsizetype length = fileName.at(i).isHighSurrogate() && i + 1 < fileName.size() ? 2 : 1;
        const QString one = fileName.mid(i, length);
        i += length - 1;
        // A character stays if it survives the trip to code page 936 and back. The question mark
        // is replaced even though it would survive.
        const bool kept = one != u"?" && cp936::decode(cp936::encode(one)) == one;
        name += kept ? one : QStringLiteral("_");
    }
    if (cp936::byteLength(name) <= width)
        return name;
    // A dot in first place starts no extension: ".jpg" is all stem.
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = dot > 0 ? name.left(dot) : name;
    // The extension is kept whole and the stem gets the rest. Were the width 20, twelve
    // double-byte characters plus ".jpg" (28 bytes) would leave room for 16 bytes, so eight
    // characters stay.
    const int room = width - int(cp936::byteLength(extension));
    // The extension alone fills the field, so the whole name is cut from its end instead.
    if (room <= 0)
        return name.left(cp936::prefixFitting(name, width));
    return stem.left(cp936::prefixFitting(stem, room)) + extension;
}

QString copyPhotoToFolder(const QString& source, const QString& photosDir)
{
    QString name = photoNameForCard(QFileInfo(source).fileName());
    const QString target = withSlash(photosDir) + name;
    const QString shown = QDir::toNativeSeparators(source);
    // O_NONBLOCK keeps the open from waiting for a writer when the path is a named pipe; the check
    // for a regular file below then refuses it.
    const int in = ::open(QFile::encodeName(source).constData(), O_RDONLY | O_NONBLOCK | O_CLOEXEC);
    if (in < 0) {
        // Kept at once, because the lstat below may overwrite errno.
        const int e = errno;
        struct stat link
        {
        };
        // The open follows links and lstat does not, so ENOENT together with an existing link
        // means that its target is gone.
        if (e == ENOENT && ::lstat(QFile::encodeName(source).constData(), &link) == 0
            && S_ISLNK(link.st_mode))
            throw FileError(QStringLiteral("照片“%1”是一个链接，它指向的文件不存在。").arg(shown), e);
        throw FileError(QStringLiteral("无法读取照片“%1”：%2").arg(shown, errorDescription(e)), e);
    }
    // Closes the source on every way out from here, thrown errors included.
    const auto closeIn = qScopeGuard([in] { ::close(in); });
    struct stat from
    {
    }, to {};
    if (::fstat(in, &from) != 0 || !S_ISREG(from.st_mode))
        throw FileError(QStringLiteral("照片“%1”不是普通文件。").arg(shown), EINVAL);
    // Same device and inode means the source already is the target, even if reached by another
    // path. A stat that fails, as for a target that does not exist yet, leads on to the copy.
    if (::stat(QFile::encodeName(target).constData(), &to) == 0 && to.st_dev == from.st_dev
        && to.st_ino == from.st_ino)
        return name;

    // Written beside the target and renamed, so a full disk never leaves half
    // a photo under the name that other cards use.
    PrivateFileWriter out(target);
    if (!out.open())
        throwErrno(out.error());
    QByteArray block(qsizetype(64) * 1024, Qt::Uninitialized);
    for (;;) {
        const ssize_t n = ::read(in, block.data(), size_t(block.size()));
        // A read interrupted by a signal is tried again and is no error.
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw FileError(
                QStringLiteral("无法读取照片“%1”：%2").arg(shown, errorDescription(errno)), errno);
        if (n == 0)
            break;
        // Writes n bytes, not the whole block: a read may return less, and the rest of the buffer
        // is stale or uninitialized.
        if (!out.write(block.constData(), n))
            throwErrno(out.error());
    }
    if (!out.commit())
        throwErrno(out.error());
    return name;
}

} // namespace velmora
