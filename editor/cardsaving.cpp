#include "editor/cardsaving.h"

#include "platform/cp936.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolders.h"
#include "store/carduids.h"

#include <QFile>
#include <QFileInfo>

#include <filesystem>

namespace velmora {

int storeCard(const CardRecord& card, const QString& folder, const std::optional<CardRef>& replacing,
    const std::optional<QString>& listed)
{
    if (replacing && replacing->folder == folder)
        return CardFolder(folder).add(card, replacing->record, listed);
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
        const bool kept = one != u"?" && cp936::decode(cp936::encode(one)) == one;
        name += kept ? one : QStringLiteral("_");
    }
    if (cp936::byteLength(name) <= width)
        return name;
    const qsizetype dot = name.lastIndexOf(u'.');
    const QString extension = dot > 0 ? name.mid(dot) : QString();
    const QString stem = dot > 0 ? name.left(dot) : name;
    const int room = width - int(cp936::byteLength(extension));
    if (room <= 0)
        return name.left(cp936::prefixFitting(name, width));
    return stem.left(cp936::prefixFitting(stem, room)) + extension;
}

QString copyPhotoToFolder(const QString& source, const QString& photosDir)
{
    namespace fs = std::filesystem;
    const QString name = photoNameForCard(QFileInfo(source).fileName());
    const QString target = withSlash(photosDir) + name;
    const fs::path from(QFile::encodeName(source).toStdString());
    const fs::path to(QFile::encodeName(target).toStdString());

    std::error_code ec;
    if (fs::exists(to, ec) && fs::equivalent(from, to, ec))
        return name;
    if (!fs::is_regular_file(from, ec))
        throwError(ec ? ec : std::make_error_code(std::errc::no_such_file_or_directory));

    // Copy beside the target first, so a full disk never leaves half a photo
    // under the name that other cards use.
    fs::path temp = to;
    temp += ".part";
    if (!fs::copy_file(from, temp, fs::copy_options::overwrite_existing, ec)) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throwError(ec);
    }
    fs::rename(temp, to, ec);
    if (ec) {
        std::error_code ignored;
        fs::remove(temp, ignored);
        throwError(ec);
    }
    return name;
}

} // namespace velmora
