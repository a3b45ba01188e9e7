// query: the mail client's address query (mutt's and neomutt's
// query_command); fill-pinyin: the pinyin of stored cards from their names.
#include "cli/command.h"
#include "platform/paths.h"
#include "search/pinyin.h"
#include "search/quickfind.h"
#include "store/cardentry.h"
#include "store/cardfolder.h"

#include <QFile>

namespace velmora::cli {

namespace {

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
        if (args.size() != 1)
            throw Failure { QStringLiteral("用法：query %1").arg(usage()) };
        const QString needle = quickFindNeedle(args[0]);
        const QString cards = ctx.store.existingCardsPath();
        QStringList lines;
        for (const QString& folder : allFoldersToRead(ctx)) {
            const QString relation = relationPath(cards, folder);
            CardFolder(folder).forEachCard([&](int, const CardRecord& card) {
                if (!needle.isEmpty() && !quickFindKeysMatch(quickFindKeys(card), needle))
                    return;
                for (Field f : { Field::EMail, Field::ComEMail })
                    for (const QString& mail : card.elements(f))
                        if (!mail.isEmpty())
                            lines << mail + u'\t' + cardListText(card) + u'\t' + relation;
            });
        }
        // The first line is free text for the mail client to show.
        ctx.out << "Velmora：" << lines.size() << " 个地址\n";
        for (const QString& l : lines)
            ctx.out << l << '\n';
        // mutt reads a failing exit as "no match".
        return lines.isEmpty() ? 1 : 0;
    }
};

class FillPinyinCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("fill-pinyin"); }
    QString usage() const override { return QStringLiteral("[FOLDER]    （输出改动了几张名片）"); }
    int run(const QStringList& args, Context& ctx) override
    {
        if (args.size() > 1)
            throw Failure { QStringLiteral("用法：fill-pinyin %1").arg(usage()) };
        const QStringList folders
            = args.isEmpty() ? allFoldersToRead(ctx) : QStringList { folderArgument(ctx, args[0]) };
        int changed = 0;
        for (const QString& folder : folders) {
            CardFolder cards(folder);
            for (int n : cards.usedRecords()) {
                CardRecord card = cards.read(n);
                if (!fillPinyin(card))
                    continue;
                cards.replace(n, card);
                ++changed;
            }
        }
        ctx.out << changed << '\n';
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeQueryCommand()
{
    return std::make_unique<QueryCommand>();
}
std::unique_ptr<Command> makeFillPinyinCommand()
{
    return std::make_unique<FillPinyinCommand>();
}

} // namespace velmora::cli
