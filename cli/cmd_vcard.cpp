// vcard export / vcard import: cards as vCards and back.
#include "cli/command.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "vcard/vcardexport.h"
#include "vcard/vcardimport.h"

#include <QFile>

#include <cerrno>

namespace velmora::cli {

namespace {

class VcardCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("vcard"); }
    QString usage() const override
    {
        return QStringLiteral(
            "export (--all | --folder FOLDER | --record FOLDER RECORD) [--version 3|4] [--out FILE]"
            " | import FILE --into FOLDER [--dry-run] [--with-duplicates]");
    }
    int run(const QStringList& args, Context& ctx) override
    {
        if (args.value(0) == u"export")
            return exportCards(args.mid(1), ctx);
        if (args.value(0) == u"import")
            return importCards(args.mid(1), ctx);
        throw Failure { QStringLiteral("用法：vcard %1").arg(usage()) };
    }

private:
    int exportCards(QStringList args, Context& ctx)
    {
        vcard::Version version = vcard::Version::V40;
        QString out;
        QStringList folders;
        QList<CardRef> cards;
        bool chosen = false;
        auto value = [&](const QString& opt) {
            if (args.isEmpty())
                throw Failure { QStringLiteral("%1 需要一个值").arg(opt) };
            return args.takeFirst();
        };
        auto choose = [&]() {
            if (chosen)
                throw Failure { QStringLiteral("请给出 --all、--folder 和 --record 中的一个") };
            chosen = true;
        };
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            if (opt == u"--all") {
                choose();
                folders = allFoldersToRead(ctx);
            } else if (opt == u"--folder") {
                choose();
                folders = { folderArgument(ctx, value(opt)) };
            } else if (opt == u"--record") {
                choose();
                const QString folder = folderArgument(ctx, value(opt));
                const int record = recordArgument(value(opt));
                requireCardInUse(ctx, folder, record);
                cards = { CardRef { folder, record } };
            } else if (opt == u"--version") {
                const QString v = value(opt);
                if (v == u"3" || v == u"3.0")
                    version = vcard::Version::V30;
                else if (v == u"4" || v == u"4.0")
                    version = vcard::Version::V40;
                else
                    throw Failure { QStringLiteral("--version 的值是 3 或 4，不是“%1”").arg(v) };
            } else if (opt == u"--out") {
                out = value(opt);
            } else {
                throw Failure { QStringLiteral("未知的选项 %1；用法：vcard %2").arg(opt, usage()) };
            }
        }
        if (!chosen)
            throw Failure { QStringLiteral("请给出 --all、--folder 和 --record 中的一个") };
        const QByteArray bytes = cards.isEmpty() ? vcard::exportFolders(ctx.store, folders, version)
                                                 : vcard::exportCards(ctx.store, cards, version);
        if (out.isEmpty())
            ctx.out << QString::fromUtf8(bytes);
        else
            vcard::writeFileBytes(out, bytes);
        return 0;
    }

    int importCards(QStringList args, Context& ctx)
    {
        QString file, into;
        bool dryRun = false, withDuplicates = false, haveInto = false;
        while (!args.isEmpty()) {
            const QString a = args.takeFirst();
            if (a == u"--into") {
                if (args.isEmpty())
                    throw Failure { QStringLiteral("--into 需要一个值") };
                into = args.takeFirst();
                haveInto = true;
            } else if (a == u"--dry-run") {
                dryRun = true;
            } else if (a == u"--with-duplicates") {
                withDuplicates = true;
            } else if (a.startsWith(u"--") || !file.isEmpty()) {
                throw Failure { QStringLiteral("用法：vcard %1").arg(usage()) };
            } else {
                file = a;
            }
        }
        if (file.isEmpty() || !haveInto)
            throw Failure { QStringLiteral("用法：vcard %1").arg(usage()) };
        const QString folder = folderArgument(ctx, into);
        QFile f(file);
        errno = 0;
        if (!f.open(QIODevice::ReadOnly))
            throw Failure {
                QStringLiteral("无法读取 %1：%2").arg(file, errorDescription(errno ? errno : EIO))
            };
        const vcard::ReadResult read = vcard::readVcards(f.readAll());
        if (!read.isVcard)
            throw Failure { QStringLiteral("%1 不是 vCard 文件，什么也没有导入").arg(file) };

        const QList<bool> duplicate = vcard::probableDuplicates(folder, read.cards);
        QList<vcard::ImportedCard> chosen;
        auto taking = [&](qsizetype i) {
            return read.cards[i].refused.isEmpty() && (withDuplicates || !duplicate[i]);
        };
        for (qsizetype i = 0; i < read.cards.size(); ++i)
            if (taking(i))
                chosen << read.cards[i];
        const QList<int> numbers = dryRun ? QList<int>() : vcard::storeCards(ctx.store, folder, chosen);

        qsizetype stored = 0;
        for (qsizetype i = 0; i < read.cards.size(); ++i) {
            const vcard::ImportedCard& c = read.cards[i];
            const bool taken = taking(i);
            QString status = taken ? (dryRun ? QStringLiteral("将导入") : QStringLiteral("已导入"))
                                   : QStringLiteral("跳过");
            if (!c.refused.isEmpty())
                status += u'：' + c.refused;
            else if (duplicate[i])
                status += QStringLiteral("，可能重复");
            const QString number = taken && !dryRun ? QString::number(numbers[stored]) : QStringLiteral("-");
            if (taken)
                ++stored;
            ctx.out << number << '\t' << cardListText(c.card) << '\t' << status << '\n';
            for (const vcard::FieldChange& ch : c.changes)
                ctx.out << "\t改动\t" << ch.field << "：“" << ch.original << "” → “" << ch.stored << "”（"
                        << ch.reason << "）\n";
        }
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeVcardCommand()
{
    return std::make_unique<VcardCommand>();
}

} // namespace velmora::cli
