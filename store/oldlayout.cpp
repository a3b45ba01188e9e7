#include "store/oldlayout.h"

#include "platform/cp936.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/privatefiles.h"
#include "store/cardentry.h"
#include "store/cardfolders.h"
#include "store/cardrecord.h"
#include "store/folderwalk.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <dirent.h>
#include <fcntl.h>
#include <optional>
#include <sys/stat.h>
#include <unistd.h>

namespace velmora {

namespace {

QByteArray nativeName(const QString& p)
{
    return QFile::encodeName(p);
}

const QString ConvertPrefix = QStringLiteral(".convert-");
const QString DeletedPrefix = QStringLiteral(".deleted-");

bool isRegularFile(const QString& path)
{
    struct stat st;
    return ::lstat(nativeName(path).constData(), &st) == 0 && S_ISREG(st.st_mode);
}

bool renamePath(const QString& from, const QString& to)
{
    return ::rename(nativeName(from).constData(), nativeName(to).constData()) == 0;
}

bool syncPath(const QString& path)
{
    const int fd = ::open(nativeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return false;
    const bool ok = ::fsync(fd) == 0;
    ::close(fd);
    return ok;
}

// A slot map for a record file that has none: a record is in use when it holds a name.
bool buildSlotMap(const QString& crd, const QString& spc, int* cards)
{
    QFile in(crd);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QByteArray map;
    CardRecord card;
    *cards = 0;
    for (;;) {
        card.clear();
        const qint64 got = in.read(card.bytes().data(), RecordSize);
        if (got <= 0)
            break;
        const bool used = !cardListText(card).isEmpty();
        map.append(used ? char(0xFF) : char(0));
        *cards += used;
    }
    QFile out(spc);
    if (!out.open(QIODevice::WriteOnly | QIODevice::NewOnly) || out.write(map) != map.size() || !out.flush())
        return false;
    out.close();
    return syncPath(spc);
}

// The last steps of converting `name`: its files are in the hidden folder
// `work`; the slot map joins them (or is built), then the folder takes its name.
bool finishConversion(const QString& dir, const QString& name, const QString& work, QStringList& notices)
{
    const QString crd = work + QStringLiteral("/card.crd");
    const QString spc = work + QStringLiteral("/card.spc");
    if (!isRegularFile(spc)) {
        const QString oldSpc = findCaseInsensitive(dir, name + QStringLiteral(".spc"));
        if (isRegularFile(oldSpc)) {
            if (!renamePath(oldSpc, spc))
                return false;
        } else {
            int cards = 0;
            if (!isRegularFile(crd) || !buildSlotMap(crd, spc, &cards))
                return false;
            notices << QStringLiteral(
                "旧名片文件 %1.crd 没有名片位置表（.spc）：已按记录中的姓名重建，找到 %2 张名片。")
                           .arg(name)
                           .arg(cards);
        }
    }
    if (!existingName(dir, name).isEmpty() || !renamePath(work, dir + name))
        return false;
    syncPath(dir);
    return true;
}

// The name's bytes read as code page 936, when they are that and not UTF-8.
std::optional<QString> codePageName(const QByteArray& raw)
{
    if (isUtf8(raw))
        return std::nullopt;
    const QString decoded = cp936::decode(raw);
    if (decoded.contains(QChar::ReplacementCharacter) || decoded.contains(u'/'))
        return QString();
    return decoded;
}

QString shownBytes(const QByteArray& raw)
{
    QString out;
    for (char c : raw) {
        const auto u = static_cast<unsigned char>(c);
        out += u < 0x80 && u >= 0x20 ? QString(QLatin1Char(char(u)))
                                     : QStringLiteral("\\x%1").arg(u, 2, 16, QChar(u'0'));
    }
    return out;
}

// Renames folders (and, in the Cards directory, old card files) whose names are
// code page 936 bytes to the UTF-8 form of that name, below `dir` at every level.
void fixNames(const QByteArray& dir, bool topLevel, QStringList& notices)
{
    // Below the top only sub-folders are renamed: a folder holding none has
    // nothing to rename, and most folders only hold cards.
    if (!topLevel && surelyLeaf(dir, nullptr))
        return;
    DIR* d = ::opendir(dir.constData());
    if (!d)
        return;
    QList<QByteArray> entries, subdirs;
    while (const dirent* e = ::readdir(d)) {
        if (e->d_name[0] == '.')
            continue;
        const QByteArray name(e->d_name);
        bool isDir = e->d_type == DT_DIR;
        if (e->d_type == DT_UNKNOWN) {
            struct stat st;
            isDir = ::fstatat(::dirfd(d), e->d_name, &st, AT_SYMLINK_NOFOLLOW) == 0 && S_ISDIR(st.st_mode);
        }
        const bool oldFile
            = topLevel && !isDir && (name.toLower().endsWith(".crd") || name.toLower().endsWith(".spc"));
        if (isDir || oldFile)
            entries << name;
        if (isDir)
            subdirs << name;
    }
    ::closedir(d);
    for (const QByteArray& raw : entries) {
        const std::optional<QString> name = codePageName(raw);
        if (!name)
            continue;
        const QString where = QFile::decodeName(dir);
        if (name->isEmpty()) {
            notices << QStringLiteral(
                "名片夹“%1”的名称既不是 UTF-8 也不是 GBK 编码，无法打开；请在文件管理器中给它改名。")
                           .arg(shownBytes(raw));
            continue;
        }
        if (!existingName(where, *name).isEmpty()) {
            notices
                << QStringLiteral("“%1”已存在，GBK 编码的同名项目“%2”没有改名。").arg(*name, shownBytes(raw));
            continue;
        }
        if (::rename((dir + raw).constData(), (dir + QFile::encodeName(*name)).constData()) == 0) {
            // Old card files are renamed too but are no folders to walk into.
            if (const qsizetype at = subdirs.indexOf(raw); at >= 0)
                subdirs.replace(at, QFile::encodeName(*name));
        }
    }
    for (const QByteArray& sub : subdirs)
        fixNames(dir + sub + '/', false, notices);
}

} // namespace

QStringList convertOldCardFiles(const QString& cardsDir)
{
    QStringList notices;
    const QString dir = withSlash(cardsDir);
    fixNames(nativeName(dir), true, notices);

    QDir d(dir);
    // What an interrupted run left: folders being deleted, conversions half done.
    for (const QString& e : d.entryList(QDir::Dirs | QDir::Hidden | QDir::NoDotAndDotDot)) {
        if (e.startsWith(DeletedPrefix)) {
            int err = 0;
            deleteFolderTree(dir + e, &err);
        } else if (e.startsWith(ConvertPrefix)) {
            finishConversion(dir, e.mid(ConvertPrefix.size()), dir + e, notices);
        }
    }

    const QStringList files
        = d.entryList(QDir::Files | QDir::Hidden | QDir::System, QDir::Name | QDir::IgnoreCase);
    // One pair that cannot be converted is named and passed over; the others still are.
    for (const QString& f : files) {
        if (!f.endsWith(QStringLiteral(".crd"), Qt::CaseInsensitive))
            continue;
        // The root folder's own records.
        if (trimSpaces(f).compare(QStringLiteral("card.crd"), Qt::CaseInsensitive) == 0)
            continue;
        const QString b = trimSpaces(f.left(f.size() - 4));
        if (b.isEmpty() || b.startsWith(u'.')) {
            notices << QStringLiteral("旧名片文件 %1 的名称不能作名片夹的名称（空的或以“.”开头）：没有转换，"
                                      "请在文件管理器中给它和它的 .spc 文件改名。")
                           .arg(f);
            continue;
        }
        // Both files are checked before anything moves: plain files.
        const QString spc = findCaseInsensitive(dir, f.left(f.size() - 4) + QStringLiteral(".spc"));
        const bool hasSpc = QFileInfo::exists(spc) || QFileInfo(spc).isSymLink();
        if (!isRegularFile(dir + f) || (hasSpc && !isRegularFile(spc))) {
            notices << QStringLiteral("旧名片文件 %1 或它的 .spc 不是普通文件：没有转换。").arg(f);
            continue;
        }
        // A name taken by a folder (in any letter case) gets the first free "NAME (n)".
        QString name = b;
        for (int n = 2; !existingName(dir, name).isEmpty() || QFileInfo::exists(dir + ConvertPrefix + name);
             ++n)
            name = QStringLiteral("%1 (%2)").arg(b).arg(n);
        const QString work = dir + ConvertPrefix + name;
        bool converted = ::mkdir(nativeName(work).constData(), PrivateFolderMode) == 0;
        converted = converted && renamePath(dir + f, work + QStringLiteral("/card.crd"));
        if (converted && hasSpc)
            converted = renamePath(spc, work + QStringLiteral("/card.spc"));
        converted = converted && finishConversion(dir, name, work, notices);
        if (!converted)
            notices << QStringLiteral("旧名片文件 %1 没能转换：%2").arg(f, errorDescription(errno));
        else if (name != b)
            notices << QStringLiteral("名片夹“%1”已存在：旧名片文件 %2 转换成了名片夹“%3”。").arg(b, f, name);
    }
    return notices;
}

} // namespace velmora
