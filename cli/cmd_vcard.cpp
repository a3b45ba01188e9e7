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
        // value(0) gives an empty string when there are no arguments, so a bare "vcard" ends in
        // the usage error.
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
        QStringList problems;
        bool chosen = false;
        // Takes the next argument as the value of opt. The arguments are used up from the left, so
        // the order of the calls is the order on the command line.
        auto value = [&](const QString& opt) {
            if (args.isEmpty())
                throw Failure { QStringLiteral("%1 需要一个值").arg(opt) };
            return args.takeFirst();
        };
        // Lets one choice through and refuses a second, even the same one again. A flag is needed
        // because --all may rightly give an empty list of folders.
        auto choose = [&]() {
            if (chosen)
                throw Failure { QStringLiteral("请给出 --all、--folder 和 --record 中的一个") };
            chosen = true;
        };
        while (!args.isEmpty()) {
            const QString opt = args.takeFirst();
            if (opt == u"--all") {
                choose();
                folders = allFoldersToRead(ctx, &problems);
            } else if (opt == u"--folder") {
                choose();
                folders = { folderArgument(ctx, value(opt)) };
            } else if (opt == u"--record") {
                choose();
                // Two statements, not two calls inside one argument list, where C++ leaves the
                // order open and the record could be taken for the folder.
                const QString folder = folderArgument(ctx, value(opt));
                const int record = recordArgument(value(opt));
                requireCardInUse(ctx, folder, record);
                cards = { CardRef { folder, record } };
            } else if (opt == u"--version") {
                const QString v = value(opt);
                // For this option the last use counts: --version 3 --version 4 writes version 4.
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
        // Only --record fills cards, with exactly one. An empty list therefore means --all or
        // --folder, whose folders may be none at all. Either call adds to the problems that the
        // walk for --all may have left.
        const QByteArray bytes = cards.isEmpty()
            ? vcard::exportFolders(ctx.store, folders, version, nullptr, &problems)
            : vcard::exportCards(ctx.store, cards, version, nullptr, &problems);
        // The text stream takes text, so the bytes are decoded for it; a file gets them unchanged.
        // An empty --out value counts as no file.
        if (out.isEmpty())
            ctx.out << QString::fromUtf8(bytes);
        else
            vcard::writeFileBytes(out, bytes);
        // The cards go out before the problems, so the two do not mix on a terminal.
        ctx.out.flush();
        // The readable folders are written; the others are named, and the run fails.
        for (const QString& p : problems)
            ctx.err << "velmora-cli vcard: " << p << '\n';
        return problems.isEmpty() ? 0 : 1;
    }

    // Reads the arguments from the left, then hands the whole file to vcard::importVcards(), which
    // calls back for the report. Options and FILE may come in any order.
    int importCards(QStringList args, Context& ctx)
    {
        QString file, into;
        // haveInto is kept apart from the folder text because --into may be given an empty string,
        // which is still left for folderArgument() to judge.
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
                // Catches an unknown option and a second file name alike. An empty file name
                // leaves file empty and is refused after the loop.
                throw Failure { QStringLiteral("用法：vcard %1").arg(usage()) };
            } else {
                file = a;
            }
        }
        if (file.isEmpty() || !haveInto)
            throw Failure { QStringLiteral("用法：vcard %1").arg(usage()) };
        // Looked up before the file is read, so a wrong folder is reported first.
        const QString folder = folderArgument(ctx, into);
        const QByteArray bytes = vcard::readImportFile(file);
        // The cards are stored as they are read; what is said of them waits
        // until all are stored, so that no line claims a card the end refused.
        QString report;
        // Turns one card into report lines. A refused card is skipped with its reason. A likely
        // duplicate is skipped too, unless --with-duplicates is given; then it reads as imported
        // with the duplicate remark. The test for `taken` has to agree with what importVcards()
        // does with the same two flags.
        const auto seen = [&](const vcard::ImportedCard& c, bool duplicate, int record) {
            const bool taken = c.refused.isEmpty() && (withDuplicates || !duplicate);
            QString status = taken ? (dryRun ? QStringLiteral("将导入") : QStringLiteral("已导入"))
                                   : QStringLiteral("跳过");
            if (!c.refused.isEmpty())
                status += u'：' + c.refused;
            else if (duplicate)
                status += QStringLiteral("，可能重复");
            // A record of 0 or less has no number to show and gives "-".
            report += (record > 0 ? QString::number(record) : QStringLiteral("-")) + u'\t'
                + cardListText(c.card) + u'\t' + status + u'\n';
            // These lines start with a tab, so their first column is empty and a reader can tell
            // them from card lines. The four texts go to one arg() call, which fills them in
            // together: a "%1" inside a card's own text stays as it is.
            for (const vcard::FieldChange& ch : c.changes)
                report += QStringLiteral("\t改动\t%1：“%2” → “%3”（%4）\n")
                              .arg(ch.field, ch.original, ch.stored, ch.reason);
        };
        // A false result or an exception leaves before the report is printed, so its lines are
        // dropped.
        if (!vcard::importVcards(ctx.store, folder, bytes, withDuplicates, dryRun, seen))
            throw Failure { QStringLiteral("%1 不是 vCard 文件，什么也没有导入").arg(file) };
        ctx.out << report;
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeVcardCommand()
{
    return std::make_unique<VcardCommand>();
}

} // namespace velmora::cli
