#include "cli/cli.h"

#include "cli/command.h"
#include "platform/datafolder.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"

#include <QDir>
#include <QFile>
#include <QIODevice>
#include <QStringConverter>

#include <dirent.h>
#include <new>
#include <sys/stat.h>

namespace velmora::cli {

namespace {

void printUsage(QTextStream& err)
{
    err << "用法：velmora-cli [--home DIR] [--date YYYY-MM-DD] COMMAND ...\n";
    for (const auto& c : allCommands())
        err << "  " << c->name() << ' ' << c->usage() << '\n';
}

// A name that the "\"-joined relation path cannot give back as it is.
bool needsPlainPath(const QString& name)
{
    return name.contains(u'\\') || name != trimSpaces(name);
}

} // namespace

int run(const QStringList& argsIn, const QString& programDir, QIODevice* inDev, QIODevice* outDev,
    QIODevice* errDev)
{
    QTextStream in(inDev), out(outDev), err(errDev);
    in.setEncoding(QStringConverter::Utf8);
    out.setEncoding(QStringConverter::Utf8);
    err.setEncoding(QStringConverter::Utf8);

    QStringList args = argsIn;
    QString home;
    QDate today = QDate::currentDate();
    while (!args.isEmpty() && args.first().startsWith(QStringLiteral("--"))) {
        const QString opt = args.takeFirst();
        if ((opt == u"--home" || opt == u"--date") && args.isEmpty()) {
            err << "velmora-cli: " << opt << " 需要一个值\n";
            return 2;
        }
        if (opt == u"--home") {
            home = args.takeFirst();
        } else if (opt == u"--date") {
            const QString v = args.takeFirst();
            today = QDate::fromString(v, Qt::ISODate);
            if (!today.isValid()) {
                err << "velmora-cli: --date 的值是 YYYY-MM-DD 形式的日期，不是“" << v << "”\n";
                return 2;
            }
        } else if (opt == u"--help") {
            printUsage(out);
            return 0;
        } else {
            err << "velmora-cli: 未知的选项 " << opt << '\n';
            return 2;
        }
    }
    if (args.isEmpty()) {
        printUsage(err);
        return 2;
    }
    const DataFolders folders
        = home.isEmpty() ? locateDataFolders(programDir) : namedDataFolders(programDir, home);
    QString folderError;
    if (!prepareDataFolder(folders, &folderError)) {
        err << "velmora-cli: " << folderError << '\n';
        return 1;
    }
    home = folders.data;
    if (!isFolder(home)) {
        err << "velmora-cli: 安装文件夹 " << home << " 不存在\n";
        return 2;
    }
    const QString name = args.takeFirst();
    const auto commands = allCommands();
    for (const auto& c : commands) {
        if (c->name() != name)
            continue;
        CardStore store(QDir(home).absolutePath(), folders.shipped);
        Context ctx { store, today, in, out, err };
        try {
            return c->run(args, ctx);
        } catch (const Failure& f) {
            out.flush();
            err << "velmora-cli " << name << ": " << f.message << '\n';
            return 1;
        } catch (const FileError& e) {
            out.flush();
            err << "velmora-cli " << name << ": " << e.description() << '\n';
            return 1;
        } catch (const std::bad_alloc&) {
            out.flush();
            err << "velmora-cli " << name << ": 内存不足，命令没有完成。\n";
            return 1;
        }
    }
    err << "velmora-cli: 未知的命令 " << name << '\n';
    printUsage(err);
    return 2;
}

QStringList allFoldersToRead(const Context& ctx, QStringList* problems)
{
    const QString cards = ctx.store.existingCardsPath();
    if (!isFolder(cards))
        return {};
    QStringList out { withSlash(cards) };
    for (const QString& f : walkCardFolders(withSlash(cards), {}, problems))
        out << withSlash(f);
    return out;
}

QString folderArgument(const Context& ctx, const QString& relation)
{
    const QString cards = ctx.store.existingCardsPath();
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
            throw Failure { QStringLiteral("“%1”不是 Cards 目录下的名片夹").arg(relation) };
        folder += p;
        // Every step below Cards must be a folder of its own, never a link to one elsewhere.
        struct stat st;
        if (::lstat(QFile::encodeName(folder).constData(), &st) == 0 && S_ISLNK(st.st_mode))
            throw Failure { QStringLiteral("名片夹“%1”是一个链接，不予使用").arg(relation) };
        folder += Sep;
    }
    if (!isFolder(folder))
        throw Failure { QStringLiteral("没有名片夹“%1”").arg(relation) };
    return folder;
}

namespace {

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

QString folderName(const Context& ctx, const QString& folder)
{
    const QString cards = ctx.store.existingCardsPath();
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
        throw Failure { QStringLiteral("“%1”不是记录号（从 1 起的整数）").arg(text) };
    return n;
}

void requireCardInUse(const Context& ctx, const QString& folder, int record)
{
    if (!CardFolder(folder).isUsed(record))
        throw Failure {
            QStringLiteral("名片夹“%2”中没有第 %1 号名片").arg(record).arg(folderName(ctx, folder))
        };
}

} // namespace velmora::cli
