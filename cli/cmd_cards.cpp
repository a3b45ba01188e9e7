// The card store commands: folders, list, show, add, move, delete.
#include "cli/cardjson.h"
#include "cli/command.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "store/cardfolders.h"

#include <QJsonDocument>
#include <QJsonParseError>

namespace velmora::cli {

namespace {

void expectArgs(const QStringList& args, qsizetype min, qsizetype max, const Command& c)
{
    if (args.size() < min || args.size() > max)
        throw Failure{QStringLiteral("usage: %1 %2").arg(c.name(), c.usage())};
}

class FoldersCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("folders"); }
    QString usage() const override { return {}; }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 0, 0, *this);
        const QString cards = ctx.store.cardsPath();
        for (const QString& f : walkCardFolders(cards))
            ctx.out << relationPath(cards, f) << '\n';
        return 0;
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
        const QString folder = folderArgument(ctx, args.value(0));
        CardFolder(folder).forEachCard(
            [&](int n, const CardRecord& card) { ctx.out << n << '\t' << cardListText(card) << '\n'; });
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
        requireCardInUse(ctx, folder, record);
        ctx.out << QString::fromUtf8(cardToJsonText(CardFolder(folder).read(record)));
        return 0;
    }
};

class AddCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("add"); }
    QString usage() const override { return QStringLiteral("FOLDER  (the card as a JSON object on standard input)"); }
    int run(const QStringList& args, Context& ctx) override
    {
        expectArgs(args, 1, 1, *this);
        const QString folder = folderArgument(ctx, args[0]);
        const QByteArray input = ctx.in.readAll().toUtf8();
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(input, &error);
        if (error.error != QJsonParseError::NoError)
            throw Failure{QStringLiteral("malformed JSON at offset %1: %2").arg(error.offset).arg(error.errorString())};
        if (!doc.isObject())
            throw Failure{QStringLiteral("the card must be one JSON object")};
        const CardRecord card = cardFromJson(doc.object());
        ctx.out << CardFolder(folder).add(card) << '\n';
        return 0;
    }
};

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
        ctx.out << moveCard(record, folder, target) << '\n';
        return 0;
    }
};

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
        requireCardInUse(ctx, folder, record);
        CardFolder(folder).free(record);
        return 0;
    }
};

} // namespace

std::unique_ptr<Command> makeFoldersCommand() { return std::make_unique<FoldersCommand>(); }
std::unique_ptr<Command> makeListCommand() { return std::make_unique<ListCommand>(); }
std::unique_ptr<Command> makeShowCommand() { return std::make_unique<ShowCommand>(); }
std::unique_ptr<Command> makeAddCommand() { return std::make_unique<AddCommand>(); }
std::unique_ptr<Command> makeMoveCommand() { return std::make_unique<MoveCommand>(); }
std::unique_ptr<Command> makeDeleteCommand() { return std::make_unique<DeleteCommand>(); }

} // namespace velmora::cli
