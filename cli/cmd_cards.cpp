// The card store commands: folders, list, show, add, edit, move, delete.
#include "cli/cardjson.h"
#include "cli/command.h"
#include "editor/cardsaving.h"
#include "platform/paths.h"
#include "store/cardentry.h"
#include "store/cardfolders.h"
#include "store/carduids.h"
#include "store/folderwalk.h"

#include <QIODevice>
#include <QJsonDocument>
#include <QJsonParseError>
#include <QStringDecoder>

namespace velmora::cli {

namespace {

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
        QStringList problems;
        for (const QString& f : walkCardFolders(ctx.store.existingCardsPath(), {}, &problems))
            ctx.out << folderName(ctx, f) << '\n';
        ctx.out.flush();
        for (const QString& p : problems)
            ctx.err << "velmora-cli folders: " << p << '\n';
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
        requireCardInUse(ctx, folder, record);
        const CardRecord card = CardFolder(folder).read(record);
        CardUids uids(folder);
        const QString uid = uids.uid(record, card);
        uids.save();
        ctx.out << QString::fromUtf8(cardToJsonText(card, uid));
        return 0;
    }
};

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
        QStringList args = argsIn;
        const bool strict = args.removeAll(QStringLiteral("--strict")) > 0;
        expectArgs(args, 1, 1, *this);
        const QString folder = folderArgument(ctx, args[0]);
        std::optional<QString> uid;
        const CardRecord card = cardFromInput(ctx, strict, name(), &uid);
        const int record = CardFolder(folder).add(card);
        if (uid)
            giveUid(ctx, folder, record, card, *uid, name());
        ctx.out << record << '\n';
        return 0;
    }

    // The card of the JSON object on standard input; warnings go to standard
    // error. `uid` gets the object's "uid" when it has one.
    static CardRecord cardFromInput(
        Context& ctx, bool strict, const QString& command, std::optional<QString>* uid)
    {
        QByteArray input = readInput(ctx);
        if (!isUtf8(input))
            input = QString::fromUtf8(input).toUtf8(); // the bad bytes become U+FFFD, warned about per field
        QJsonParseError error;
        const QJsonDocument doc = QJsonDocument::fromJson(input, &error);
        if (error.error != QJsonParseError::NoError)
            throw Failure {
                QStringLiteral("JSON 有误（第 %1 个字节处）：%2").arg(error.offset).arg(error.errorString())
            };
        if (!doc.isObject())
            throw Failure { QStringLiteral("名片须是一个 JSON 对象") };
        QStringList warnings;
        const CardRecord card = cardFromJson(doc.object(), &warnings);
        if (strict && !warnings.isEmpty())
            throw Failure { QStringLiteral("名片没有存入（--strict）：")
                + warnings.join(QStringLiteral("；")) };
        for (const QString& w : warnings)
            ctx.err << "velmora-cli " << command << ": 警告：" << w << '\n';
        ctx.err.flush();
        const QJsonValue uidValue = doc.object().value(QStringLiteral("uid"));
        if (!uidValue.isUndefined() && !CardUids::isValidUid(uidValue.toString()))
            throw Failure {
                QStringLiteral("“uid”须是一段不含控制字符、最长 %1 字节的文字").arg(CardUids::MaxLength)
            };
        if (uid && !uidValue.isUndefined())
            *uid = uidValue.toString();
        return card;
    }

    static void giveUid(Context& ctx, const QString& folder, int record, const CardRecord& card,
        const QString& uid, const QString& command)
    {
        CardUids uids(folder);
        if (uids.find(record, card) != uid && !uids.setUid(record, card, uid))
            ctx.err << "velmora-cli " << command << ": 警告：这个名片夹里已有名片用 UID “" << uid
                    << "”，这张名片另得一个\n";
        uids.save();
    }

private:
    // A card is a few kilobytes of JSON; more than this is refused unread.
    static constexpr qint64 MaxInput = 1 << 20;

    static QByteArray readInput(Context& ctx)
    {
        QIODevice* dev = ctx.in.device();
        QByteArray input;
        while (input.size() <= MaxInput) {
            const QByteArray chunk = dev->read(MaxInput + 1 - input.size());
            if (chunk.isEmpty())
                break;
            input += chunk;
        }
        if (input.size() > MaxInput)
            throw Failure { QStringLiteral("输入超过 1 MiB，不像是一张名片") };
        return input;
    }
    static bool isUtf8(const QByteArray& bytes)
    {
        QStringDecoder utf8(QStringDecoder::Utf8);
        const QString decoded = utf8(bytes);
        Q_UNUSED(decoded);
        return !utf8.hasError();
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
        QStringList args = argsIn;
        const bool strict = args.removeAll(QStringLiteral("--strict")) > 0;
        expectArgs(args, 2, 2, *this);
        const QString folder = folderArgument(ctx, args[0]);
        const int record = recordArgument(args[1]);
        requireCardInUse(ctx, folder, record);
        const QString listed = cardListText(CardFolder(folder).read(record));
        std::optional<QString> uid;
        const CardRecord card = AddCommand::cardFromInput(ctx, strict, name(), &uid);
        // The card's UID follows it to its new number; a "uid" in the object replaces it.
        const int stored = storeCard(card, folder, CardRef { folder, record }, listed);
        if (uid)
            AddCommand::giveUid(ctx, folder, stored, card, *uid, name());
        ctx.out << stored << '\n';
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
        // A retry after a move that could not free its source finds the copy already made.
        MoveOptions options;
        options.reuseSame = true;
        ctx.out << moveCard(record, folder, target, options) << '\n';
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
