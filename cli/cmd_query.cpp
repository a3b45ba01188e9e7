// query: the mail client's address query (mutt's and neomutt's
// query_command); fill-pinyin: the pinyin of stored cards from their names.
#include "cli/cli.h"
#include "cli/command.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/pinyin.h"
#include "search/quickfind.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"

#include <QFile>

#include <vector>

namespace velmora::cli {

namespace {

// Holds the one pause of the process. It is returned by reference so that setFillPinyinPause() can
// replace what FillPinyinCommand::run() calls; until then the function is empty and run() passes
// it by.
std::function<void(const QString&)>& fillPinyinPause()
{
    static std::function<void(const QString&)> pause;
    return pause;
}

class QueryCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("query"); }
    QString usage() const override
    {
        return QStringLiteral("TEXT    （每行一个：地址 TAB 姓名 TAB 关系路径）");
    }
    int run(const QStringList& args, Context& ctx) override
    {
        // TEXT is a single argument, so a text with spaces has to be quoted in the shell.
        if (args.size() != 1)
            throw Failure { QStringLiteral("用法：query %1").arg(usage()) };
        // Worked out once for all folders. An empty needle skips the match below, so every card
        // with an address is listed.
        const QString needle = quickFindNeedle(args[0]);
        const QString cards = ctx.store.existingCardsPath();
        QStringList lines;
        QStringList problems;
        for (const QString& folder : allFoldersToRead(ctx, &problems)) {
            const QString relation = lineField(relationPath(cards, folder));
            // Lines are added while the folder is being read, so an error halfway leaves some of
            // its addresses behind. With 5 lines before and 3 added, the catch goes back to 5, and
            // the folder counts as wholly unread.
            const qsizetype before = lines.size();
            try {
                CardFolder(folder).forEachCard([&](int, const CardRecord& card) {
                    if (!needle.isEmpty() && !quickFindKeysMatch(quickFindKeys(card), needle))
                        return;
                    // One card gives a line for each address that is not empty, the Email ones
                    // first: two there and one under CompanyEmail make three lines. An address
                    // held in both fields is listed twice.
                    for (Field f : { Field::Email, Field::CompanyEmail })
                        for (const QString& mail : card.elements(f))
                            if (!mail.isEmpty())
                                lines << lineField(mail) + u'\t' + lineField(cardListText(card)) + u'\t'
                                        + relation;
                });
            } catch (const FileError& e) {
                // One folder that cannot be read hides no address of the others.
                lines.resize(before);
                problems
                    << QStringLiteral("无法读取名片夹“%1”：%2").arg(folderName(ctx, folder), e.description());
            }
        }
        // The first line is free text for the mail client to show.
        ctx.out << "Velmora：" << lines.size() << " 个地址\n";
        for (const QString& l : lines)
            ctx.out << l << '\n';
        // Flushed before the problems are written, so that on a shared terminal the addresses come
        // first.
        ctx.out.flush();
        for (const QString& p : problems)
            ctx.err << "velmora-cli query: " << p << '\n';
        // mutt reads a failing exit as "no match", yet shows the lines it got:
        // a folder passed over fails the run too.
        return lines.isEmpty() || !problems.isEmpty() ? 1 : 0;
    }
};

// Works folder by folder in two steps: read all cards and note the changed ones, then store those.
// Standard output gets just the count; what was passed over goes to standard error.
class FillPinyinCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("fill-pinyin"); }
    QString usage() const override { return QStringLiteral("[FOLDER]    （输出改动了几张名片）"); }
    int run(const QStringList& args, Context& ctx) override
    {
        if (args.size() > 1)
            throw Failure { QStringLiteral("用法：fill-pinyin %1").arg(usage()) };
        // Filled only by the walk over all folders. With FOLDER given it stays empty, and a folder
        // that cannot be found ends the run in folderArgument().
        QStringList unlisted;
        const QStringList folders = args.isEmpty() ? allFoldersToRead(ctx, &unlisted)
                                                   : QStringList { folderArgument(ctx, args[0]) };
        int changed = 0;
        qsizetype skipped = unlisted.size();
        for (const QString& p : std::as_const(unlisted))
            ctx.err << p << '\n';
        for (const QString& folder : folders) {
            CardFolder cards(folder);
            struct Change
            {
                int record;
                QString listed;
                CardRecord card;
            };
            // Gathered first and stored after the walk, so the folder is not written to while
            // forEachCard() is going through it. A read error drops the whole list: such a folder
            // is left as it was.
            std::vector<Change> changes;
            try {
                cards.forEachCard([&](int n, const CardRecord& stored) {
                    // The filling is done on a copy. The listed text is taken from the stored
                    // card, since that is what the record should still hold when add() compares.
                    CardRecord card = stored;
                    if (fillPinyin(card))
                        changes.push_back({ n, cardListText(stored), card });
                });
            } catch (const FileError& e) {
                ++skipped;
                ctx.err
                    << QStringLiteral("跳过名片夹“%1”：%2\n").arg(folderName(ctx, folder), e.description());
                continue;
            }
            // Called between reading and storing, once for each folder that could be read, even
            // one without changes. A card altered here is what the CardChanged branch below is
            // for.
            if (fillPinyinPause())
                fillPinyinPause()(folder);
            // Stored as the editor stores a card: only while the record still
            // holds the card that was read, under the folder's lock.
            for (const Change& c : changes) {
                // The try stands inside the loop so that a changed card costs only itself; the
                // cards after it are still stored.
                try {
                    cards.add(c.card, c.record, c.listed);
                    ++changed;
                } catch (const CardChanged&) {
                    ++skipped;
                    ctx.err << QStringLiteral("跳过 %1 的第 %2 号名片“%3”：它在读出后已被改动或删除。\n")
                                   .arg(folderName(ctx, folder))
                                   .arg(c.record)
                                   .arg(c.listed);
                }
            }
        }
        // Skipped folders and skipped cards share one counter: 7 cards stored and 1 skipped prints
        // 7 and gives exit code 1.
        ctx.out << changed << '\n';
        return skipped ? 1 : 0;
    }
};

} // namespace

// The pause holds for every later fill-pinyin run in the process until it is set again; an empty
// function takes it away.
void setFillPinyinPause(std::function<void(const QString& folder)> pause)
{
    fillPinyinPause() = std::move(pause);
}

std::unique_ptr<Command> makeQueryCommand()
{
    return std::make_unique<QueryCommand>();
}
std::unique_ptr<Command> makeFillPinyinCommand()
{
    return std::make_unique<FillPinyinCommand>();
}

} // namespace velmora::cli
