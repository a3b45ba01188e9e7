#include "store/cardarguments.h"

#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"

#include <QFile>
#include <QStringList>

#include <dirent.h>
#include <sys/stat.h>

namespace velmora {

QString folderArgument(const CardStore& store, const QString& relation)
{
    const QString cards = store.existingCardsPath();
    QStringList parts;
    if (relation.startsWith(QStringLiteral("./"))) {
        // The plain form that `folders` prints for names holding "\" or surrounding spaces.
        parts = relation.mid(2).split(Sep, Qt::SkipEmptyParts);
    } else {
        QString rel = relation;
        rel.replace(u'\\', Sep);
        parts = rel.split(Sep, Qt::SkipEmptyParts);
    }
    QString folder = cards;
    for (const QString& p : parts) {
        if (p == u"." || p == u"..")
            throw ArgumentError { QStringLiteral("“%1”不是 Cards 目录下的名片夹").arg(relation) };
        folder += p;
        // Every step below Cards must be a folder of its own, never a link to one elsewhere.
        struct stat st;
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            throw ArgumentError { QStringLiteral("名片夹“%1”是一个链接，不予使用").arg(relation) };
        folder += Sep;
    }
    if (!isFolder(folder))
        throw ArgumentError { QStringLiteral("没有名片夹“%1”").arg(relation) };
    return folder;
}

namespace {

// A name that the "\"-joined relation path cannot give back as it is.
bool needsPlainPath(const QString& name)
{
    return name.contains(u'\\') || name != trimSpaces(name);
}

void escapeInto(QString& out, char32_t c)
{
    if (c == u'\t')
        out += QStringLiteral("\\t");
    else if (c == u'\n')
        out += QStringLiteral("\\n");
    else if (c == u'\r')
        out += QStringLiteral("\\r");
    else if (c < 0x20 || c == 0x7F)
        out += QStringLiteral("\\x%1").arg(uint(c), 2, 16, QLatin1Char('0'));
    else
        out += QString::fromUcs4(&c, 1);
}

// The length of the UTF-8 sequence at `p` (of `left` bytes); 0 when it is none.
int utf8Length(const unsigned char* p, qsizetype left)
{
    const unsigned char b = p[0];
    int n = b < 0x80 ? 1 : (b >> 5) == 0x6 ? 2 : (b >> 4) == 0xE ? 3 : (b >> 3) == 0x1E ? 4 : 0;
    if (n == 0 || n > left)
        return 0;
    for (int i = 1; i < n; ++i)
        if ((p[i] & 0xC0) != 0x80)
            return 0;
    // Overlong forms, surrogates and values past U+10FFFF are no UTF-8.
    if ((n == 2 && b < 0xC2) || (n == 3 && b == 0xE0 && p[1] < 0xA0) || (n == 3 && b == 0xED && p[1] >= 0xA0)
        || (n == 4 && b == 0xF0 && p[1] < 0x90) || (n == 4 && (b > 0xF4 || (b == 0xF4 && p[1] >= 0x90))))
        return 0;
    return n;
}

// The bytes of `dir`'s entry whose decoded name is `name`: names that are not
// UTF-8 decode to U+FFFD and are told apart by their bytes alone.
QByteArray rawEntryName(const QString& dir, const QString& name)
{
    QByteArray found;
    if (DIR* d = ::opendir(QFile::encodeName(dir).constData())) {
        while (const dirent* e = ::readdir(d))
            if (QFile::decodeName(QByteArray(e->d_name)) == name) {
                found = e->d_name;
                break;
            }
        ::closedir(d);
    }
    return found;
}

} // namespace

QString lineField(const QString& text)
{
    QString out;
    out.reserve(text.size());
    for (char32_t c : text.toUcs4())
        escapeInto(out, c);
    return out;
}

QString lineField(const QByteArray& rawName)
{
    QString out;
    const auto* p = reinterpret_cast<const unsigned char*>(rawName.constData());
    for (qsizetype i = 0; i < rawName.size();) {
        const int n = utf8Length(p + i, rawName.size() - i);
        if (n == 0) {
            out += QStringLiteral("\\x%1").arg(uint(p[i]), 2, 16, QLatin1Char('0'));
            ++i;
            continue;
        }
        out += lineField(QString::fromUtf8(rawName.constData() + i, n));
        i += n;
    }
    return out;
}

QString folderName(const CardStore& store, const QString& folder)
{
    const QString cards = store.existingCardsPath();
    const QString rel = withSlash(folder).mid(cards.size());
    const QStringList parts = rel.split(Sep, Qt::SkipEmptyParts);
    QStringList shown;
    QString at = cards;
    for (const QString& p : parts) {
        const QByteArray raw
            = p.contains(QChar(QChar::ReplacementCharacter)) ? rawEntryName(at, p) : QByteArray();
        shown << (raw.isEmpty() ? lineField(p) : lineField(raw));
        at += p + Sep;
    }
    for (const QString& p : parts)
        if (needsPlainPath(p))
            return QStringLiteral("./") + shown.join(Sep);
    return shown.join(u'\\');
}

int recordArgument(const QString& text)
{
    bool ok = false;
    const int n = text.toInt(&ok);
    if (!ok || n < 1)
        throw ArgumentError { QStringLiteral("“%1”不是记录号（从 1 起的整数）").arg(text) };
    return n;
}

void requireCardInUse(const CardStore& store, const QString& folder, int record)
{
    if (!CardFolder(folder).isUsed(record))
        throw ArgumentError {
            QStringLiteral("名片夹“%2”中没有第 %1 号名片").arg(record).arg(folderName(store, folder))
        };
}

} // namespace velmora
