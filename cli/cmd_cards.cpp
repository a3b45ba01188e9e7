// The card store commands: folders, list, show, add, edit, move, delete.
#include "cli/cardinput.h"
#include "cli/cardjson.h"
#include "cli/command.h"
#include "editor/cardsaving.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "store/cardfolders.h"
#include "store/carduids.h"
#include "store/folderwalk.h"

namespace velmora::cli {

namespace {

// Both bounds are inclusive. Commands call this before indexing args, since args[0] on an empty
// list would be out of range. The command is passed along so that the message shows its own usage.
void expectArgs(const QStringList& args, qsizetype min, qsizetype max, const Command& c)
{
    if (args.size() < min || args.size() > max)
        throw Failure { QStringLiteral("用法：%1 %2").arg(c.name(), c.usage()) };
}

class FoldersCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("folders"); }
    QString usage() const override { return {}; }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 0, 0, *this);
        // Folders that could be read are printed even when others could not. The exit code is then
        // 1, so a script can tell a partial list from a full one.
        QStringList problems;
        for (const QString& f : walkCardFolders(ctx.store.existingCardsPath(), {}, &problems))
            ctx.out << folderName(ctx, f) << '\n';
        ctx.out.flush();
        for (const QString& p : problems)
            ctx.err << "velmora-cli folders: " << p << '\n';
        return problems.isEmpty() ? 0 : 1;
    }
};

class ListCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("list"); }
    QString usage() const override { return QStringLiteral("[FOLDER]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 0, 1, *this);
        // value(0) gives an empty string when FOLDER is left out, where args[0] would be out of
        // range; folderArgument then decides what the empty name means.
        const QString folder = folderArgument(ctx, args.value(0));
        CardFolder(folder).forEachCard([&](int n, const CardRecord& card) {
            ctx.out << n << '\t' << lineField(cardListText(card)) << '\n';
        });
        return 0;
    }
};

class ShowCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("show"); }
    QString usage() const override { return QStringLiteral("FOLDER RECORD --json"); }
    int run(const QStringList& argsIn, Context& ctx) override
    {
        QStringList args = argsIn;
        // JSON is the one output form; the flag is accepted where it stands.
        args.removeAll(QStringLiteral("--json"));
        expectArgs(args, 2, 2, *this);
        const QString folder = folderArgument(ctx, args[0]);
        const int record = recordArgument(args[1]);
        // Comes before the read, so a free number is turned away here and is not shown as a card.
        requireCardInUse(ctx, folder, record);
        const CardRecord card = CardFolder(folder).read(record);
        CardUids uids(folder);
        // The UID is looked up by number and card together, which is why the card is read first.
        const QString uid = uids.uid(record, card);
        // Saved before the card is printed, so that a UID uid() may have just given is on record
        // by the time the reader sees it.
        uids.save();
        ctx.out << QString::fromUtf8(cardToJsonText(card, uid));
        return 0;
    }
};

// `add` and `edit` alike: [--strict], then the folder (and record) arguments.
QStringList cardArguments(const QStringList& argsIn, qsizetype count, const Command& c, bool* strict)
{
    // The flag is removed before counting, so "--strict F" and "F --strict" both leave one
    // argument for add.
    QStringList args = argsIn;
    *strict = args.removeAll(QStringLiteral("--strict")) > 0;
    expectArgs(args, count, count, c);
    return args;
}

// The folder is resolved before standard input is read, so a wrong name fails without waiting for
// a card. The input is then checked in full before a record is taken, which means refused JSON
// uses up no number.
class AddCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("add"); }
    QString usage() const override
    {
        return QStringLiteral("[--strict] FOLDER  （名片是标准输入上的一个 JSON 对象）");
    }
    int run(const QStringList& argsIn, Context& ctx) override
    {
        bool strict = false;
        const QStringList args = cardArguments(argsIn, 1, *this, &strict);
        const QString folder = folderArgument(ctx, args[0]);
        const CardInput input = readCardInput(ctx, strict, name());
        const int record = CardFolder(folder).add(input.card);
        // Comes after add() because the UID is tied to the record number. A UID that another card
        // holds only causes a warning: the card stays stored, its number is printed and the exit
        // code is 0.
        giveInputUid(ctx, folder, record, input, name());
        ctx.out << record << '\n';
        return 0;
    }
};

// Stores the card as the editor's 确定 stores it: whole under the lowest free
// number, the old record given up once it stands.
class EditCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("edit"); }
    QString usage() const override
    {
        return QStringLiteral("[--strict] FOLDER RECORD  （名片是标准输入上的一个 JSON 对象）");
    }
    int run(const QStringList& argsIn, Context& ctx) override
    {
        bool strict = false;
        const QStringList args = cardArguments(argsIn, 2, *this, &strict);
        const QString folder = folderArgument(ctx, args[0]);
        const int record = recordArgument(args[1]);
        requireCardInUse(ctx, folder, record);
        // Taken before standard input is read, which may wait for a long time, so it describes the
        // card as it was when the edit began. storeCard receives it together with the old place.
        const QString listed = cardListText(CardFolder(folder).read(record));
        const CardInput input = readCardInput(ctx, strict, name());
        // The card's UID follows it to its new number; a "uid" in the object replaces it.
        const int stored = storeCard(input.card, folder, CardRef { folder, record }, listed);
        giveInputUid(ctx, folder, stored, input, name());
        // The number can differ from RECORD: with 2 as the lowest free number, editing record 5
        // prints 2. A script has to use the printed number from then on.
        ctx.out << stored << '\n';
        return 0;
    }
};

// Both folders are resolved and the record is checked before moveCard runs, so a mistyped TARGET
// leaves the card where it was.
class MoveCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("move"); }
    QString usage() const override { return QStringLiteral("FOLDER RECORD TARGET"); }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 3, 3, *this);
        const QString folder = folderArgument(ctx, args[0]);
        const int record = recordArgument(args[1]);
        const QString target = folderArgument(ctx, args[2]);
        requireCardInUse(ctx, folder, record);
        // A retry after a move that could not free its source finds the copy already made.
        MoveOptions options;
        options.reuseSame = true;
        ctx.out << moveCard(record, folder, target, options) << '\n';
        return 0;
    }
};

// Prints nothing on success; exit code 0 is the only sign.
class DeleteCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("delete"); }
    QString usage() const override { return QStringLiteral("FOLDER RECORD"); }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 2, 2, *this);
        const QString folder = folderArgument(ctx, args[0]);
        const int record = recordArgument(args[1]);
        // Stands before free(), so that deleting the same record twice is reported the second time
        // and does not pass as a success.
        requireCardInUse(ctx, folder, record);
        CardFolder(folder).free(record);
        return 0;
    }
};

} // namespace

// The command classes are local to this source, so these functions are the way to reach them. Each
// call makes a new object that the caller owns.
std::unique_ptr<Command> makeFoldersCommand()
{
    return std::make_unique<FoldersCommand>();
}
std::unique_ptr<Command> makeListCommand()
{
    return std::make_unique<ListCommand>();
}
std::unique_ptr<Command> makeShowCommand()
{
    return std::make_unique<ShowCommand>();
}
std::unique_ptr<Command> makeAddCommand()
{
    return std::make_unique<AddCommand>();
}
std::unique_ptr<Command> makeEditCommand()
{
    return std::make_unique<EditCommand>();
}
std::unique_ptr<Command> makeMoveCommand()
{
    return std::make_unique<MoveCommand>();
}
std::unique_ptr<Command> makeDeleteCommand()
{
    return std::make_unique<DeleteCommand>();
}

} // namespace velmora::cli
