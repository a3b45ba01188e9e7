// The sync command: CardDAV accounts of card folders and their sync.
#include "cli/command.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "store/syncstate.h"
#include "sync/davclient.h"
#include "sync/passwords.h"
#include "sync/syncengine.h"

#include <QCoreApplication>
#include <QFileInfo>
#include <QIODevice>

#include <optional>

namespace velmora::cli {

namespace {

// Takes the first use of an option, with its value, out of args, so that what is left can be
// counted as plain arguments. An absent option and an empty value both give an empty string;
// `given` tells them apart.
QString takeOption(QStringList& args, const QString& name, bool* given = nullptr)
{
    const qsizetype i = args.indexOf(name);
    if (given)
        *given = i >= 0;
    if (i < 0)
        return {};
    if (i + 1 >= args.size())
        throw Failure { QStringLiteral("%1 需要一个值").arg(name) };
    // Copied before the removal, which destroys the element it comes from.
    QString value = args[i + 1];
    args.remove(i, 2);
    return value;
}

// The network needs an event loop, which needs the application object that
// the other commands go without.
class NetworkRuntime
{
public:
    NetworkRuntime()
    {
        // Qt allows one application object at a time. Where the process already has one, it is
        // used and left alone; otherwise the object made here ends with this runtime.
        if (!QCoreApplication::instance())
            m_app.emplace(m_argc, m_argv);
    }

private:
    // QCoreApplication keeps a reference to argc and the argv pointer, so these must outlive it.
    // Members are destroyed in reverse order: m_app has to stay declared last.
    int m_argc = 1;
    // Eleven characters and the closing zero.
    char m_name[12] = "velmora-cli";
    char* m_argv[2] = { m_name, nullptr };
    std::optional<QCoreApplication> m_app;
};

class SyncCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("sync"); }
    QString usage() const override
    {
        return QStringLiteral("add FOLDER URL [--user NAME] [--password-file FILE] [--allow-http] | "
                              "list | remove FOLDER | [FOLDER ...]");
    }
    int run(const QStringList& args, Context& ctx) override
    {
        // value(0) is empty when there are no arguments, which leads to syncFolders() and a sync
        // of all accounts. The three words count only in first place; any other first word is
        // taken as a folder.
        const QString sub = args.value(0);
        if (sub == u"add")
            return add(args.mid(1), ctx);
        if (sub == u"list")
            return list(args.mid(1), ctx);
        if (sub == u"remove")
            return remove(args.mid(1), ctx);
        return syncFolders(args, ctx);
    }

private:
    void usageFailure() const { throw Failure { QStringLiteral("用法：%1 %2").arg(name(), usage()) }; }

    int add(QStringList args, Context& ctx)
    {
        // Taken out before the options with values, and all its uses at once, so that giving it
        // twice does no harm to the count below.
        const bool allowHttp = args.removeAll(QStringLiteral("--allow-http")) > 0;
        const QString user = takeOption(args, QStringLiteral("--user"));
        bool fileGiven = false;
        QString passwordFile = takeOption(args, QStringLiteral("--password-file"), &fileGiven);
        if (args.size() != 2)
            usageFailure();
        const QString folder = folderArgument(ctx, args[0]);
        const QUrl url = QUrl::fromUserInput(args[1]);
        // Checked before any secret or state is touched, so a refused address changes nothing.
        if (const QString problem = sync::urlProblem(url, allowHttp); !problem.isEmpty())
            throw Failure { problem };

        // Starts empty unless the folder already has this address and this user. What is known as
        // synced belongs to one account and would be wrong for another; adding the same one again
        // merely renews its password and settings.
        sync::SyncState state;
        if (std::optional<sync::SyncState> old = sync::loadState(folder);
            old && old->account.url == url.toString() && old->account.user == user)
            state = *old; // the same account again: what is synced stays known
        state.account.folder = folder;
        state.account.url = url.toString();
        state.account.user = user;
        state.account.allowPlainHttp = allowHttp;
        if (fileGiven) {
            // Made absolute because a later sync may be started from another directory.
            passwordFile = QFileInfo(passwordFile).absoluteFilePath();
            sync::readPasswordFile(passwordFile); // refused now rather than at the first sync
            state.account.passwordFile = passwordFile;
        } else {
            const QString password = ctx.in.readLine(4096);
            QString error;
            NetworkRuntime runtime;
            // The old state may carry a file from an earlier add. An empty passwordFile marks the
            // password as kept by the secret service, and remove() goes by that.
            state.account.passwordFile.clear();
            if (!sync::storeSecret(state.account, password, &error))
                throw Failure { QStringLiteral("密钥服务没有应答（%1）；请用 --password-file FILE "
                                               "指定一个只有自己能读的密码文件")
                                    .arg(error) };
        }
        // Saved last: when the password file or the secret service fails, the stored state is
        // still the earlier one.
        sync::saveState(state);
        return 0;
    }

    int list(const QStringList& args, Context& ctx)
    {
        if (!args.isEmpty())
            usageFailure();
        // The closing slash matters for the prefix test: without it /x/Cards would also match
        // /x/Cards2/A. Accounts outside this store's Cards directory are left out.
        const QString cards = withSlash(ctx.store.existingCardsPath());
        for (const sync::SyncState& s : sync::loadAllStates()) {
            if (!s.account.folder.startsWith(cards))
                continue;
            const QString last = s.account.lastSync.isValid()
                ? s.account.lastSync.toLocalTime().toString(QStringLiteral("yyyy-MM-dd HH:mm"))
                : QStringLiteral("从未");
            ctx.out << folderName(ctx, s.account.folder) << '\t' << s.account.url << '\t' << s.account.user
                    << '\t' << last << '\n';
        }
        return 0;
    }

    int remove(const QStringList& args, Context& ctx)
    {
        if (args.size() != 1)
            usageFailure();
        const QString folder = folderArgument(ctx, args[0]);
        const std::optional<sync::SyncState> state = sync::loadState(folder);
        if (!state)
            throw Failure { QStringLiteral("名片夹“%1”没有同步帐户").arg(args[0]) };
        // Only an account without a password file has a secret to forget. It goes before the
        // state, so that a throw here leaves the account on record for another try.
        if (state->account.passwordFile.isEmpty()) {
            NetworkRuntime runtime;
            sync::forgetSecret(state->account);
        }
        sync::removeState(folder);
        return 0;
    }

    int syncFolders(const QStringList& args, Context& ctx)
    {
        QList<sync::SyncState> states;
        if (args.isEmpty()) {
            const QString cards = withSlash(ctx.store.existingCardsPath());
            for (const sync::SyncState& s : sync::loadAllStates())
                if (s.account.folder.startsWith(cards))
                    states << s;
        } else {
            // All folders are looked up before the first one is synced, so a wrong name at the end
            // of the list stops the run with nothing sent.
            for (const QString& a : args) {
                const QString folder = folderArgument(ctx, a);
                std::optional<sync::SyncState> s = sync::loadState(folder);
                if (!s)
                    throw Failure { QStringLiteral("名片夹“%1”没有同步帐户（先用 sync add）").arg(a) };
                states << *s;
            }
        }
        // One runtime serves the whole loop. With no accounts the loop is empty and the run
        // succeeds.
        NetworkRuntime runtime;
        bool allOk = true;
        for (sync::SyncState& s : states) {
            const QString name = folderName(ctx, s.account.folder);
            // New for each folder. The two failing branches set just the error text, so they count
            // on a fresh outcome not being ok.
            sync::SyncOutcome outcome;
            if (!isFolder(s.account.folder)) {
                outcome.error = QStringLiteral("名片夹已不存在");
            } else {
                // Caught for each folder, so that one with a file error does not keep the next
                // from being synced.
                try {
                    outcome = sync::syncFolder(ctx.store, s, sync::accountPassword(s.account));
                } catch (const FileError& e) {
                    outcome.error = e.description();
                }
            }
            ctx.out << name << "\t上传 " << outcome.counts.up << "\t下载 " << outcome.counts.down << "\t删除 "
                    << outcome.counts.deleted << "\t冲突 " << outcome.counts.conflicts << '\n';
            // Both streams are flushed in each round, which keeps a folder's error right below its
            // counts. The counts are printed for a failed folder too.
            ctx.out.flush();
            if (!outcome.ok) {
                allOk = false;
                ctx.err << "velmora-cli sync: 名片夹“" << name << "”没有同步完：" << outcome.error << '\n';
                ctx.err.flush();
            }
        }
        return allOk ? 0 : 1;
    }
};

} // namespace

std::unique_ptr<Command> makeSyncCommand()
{
    return std::make_unique<SyncCommand>();
}

} // namespace velmora::cli
