// backup, restore: the card store's copies of the file menu, without a window
// and without questions, so a timer can run them.
#include "cli/command.h"
#include "maintenance/cardbackup.h"
#include "maintenance/filecopy.h"
#include "platform/paths.h"

#include <QDir>
#include <QFileInfo>

namespace velmora::cli {

namespace {

// Holds the whole course of a copy; the subclasses supply the plan and, where needed, the target.
// The order matters: the plan is made and checked for existing files first, then the target is
// prepared, then copying starts. A refused run therefore leaves the target as it was.
class CopyCommand : public Command
{
public:
    QString usage() const override { return QStringLiteral("DIR [--replace]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        QStringList rest = args;
        // The flag may stand before or after DIR, since it is taken out before the remaining
        // arguments are counted.
        const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
        // A leading "--" is treated as a mistyped option and not as a folder; a folder with such a
        // name can be given as "./--name".
        if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--")))
            throw Failure { QStringLiteral("用法：%1 %2").arg(name(), usage()) };
        // A relative DIR is resolved against the current directory, not against the installation
        // folder.
        const QString folder
            = withSlash(QDir::fromNativeSeparators(QFileInfo(rest.first()).absoluteFilePath()));
        if (!isFolder(folder))
            throw Failure { QStringLiteral("“%1”不是文件夹").arg(QDir::toNativeSeparators(rest.first())) };

        const CopyPlan plan = makePlan(ctx, folder);
        const QStringList existing = plan.existingTargets();
        // One existing target stops the whole run, so there is no partial copy of just the new
        // files.
        if (!replace && !existing.isEmpty()) {
            ctx.err << "velmora-cli " << name()
                    << ": 什么也没有复制；这些文件已经存在（加 --replace 就替换它们）：\n";
            for (const QString& t : existing)
                ctx.err << "  " << QDir::toNativeSeparators(t) << '\n';
            return 1;
        }
        // A restore into an installation without cards makes the Cards directory
        // only now that there is something to put in it.
        if (!plan.items.isEmpty())
            prepareTarget(ctx);
        const CopyResult r = copyFiles(plan);
        // Printed before the result is checked, so after a failure the user still sees which files
        // were already written.
        for (const QString& t : r.written)
            ctx.out << QDir::toNativeSeparators(t) << '\n';
        for (const QString& link : r.skippedLinks)
            ctx.err << "velmora-cli " << name() << ": 链接没有复制：" << QDir::toNativeSeparators(link)
                    << '\n';
        if (!r.ok()) {
            ctx.out.flush();
            ctx.err << "velmora-cli " << name() << ": " << r.errorDescription << ' '
                    << QDir::toNativeSeparators(r.failedPath) << '\n';
            return 1;
        }
        ctx.out << "已复制 " << r.copied << " 个文件\n";
        // Skipped links make the status 1 even though the other files were copied, so a timer can
        // notice that the copy is incomplete.
        return r.skippedLinks.isEmpty() ? 0 : 1;
    }

protected:
    // Called before the check for existing targets, so an implementation should only work out
    // sources and targets and write nothing.
    virtual CopyPlan makePlan(Context& ctx, const QString& folder) const = 0;
    // Does nothing by default, which suits a backup, whose target folder was already checked in
    // run().
    virtual void prepareTarget(Context&) const { }
};

class BackupCommand final : public CopyCommand
{
public:
    QString name() const override { return QStringLiteral("backup"); }

protected:
    CopyPlan makePlan(Context& ctx, const QString& folder) const override
    {
        const QString cards = ctx.store.existingCardsPath();
        if (!isFolder(cards))
            throw Failure { QStringLiteral("还没有 Cards 目录，没有名片可以备份") };
        return backupPlan(cards, folder);
    }
};

class RestoreCommand final : public CopyCommand
{
public:
    QString name() const override { return QStringLiteral("restore"); }

protected:
    CopyPlan makePlan(Context& ctx, const QString& folder) const override
    {
        // The target comes from existingCardsPath(), so planning a restore that is then refused
        // creates no Cards directory.
        return planCopy(restoreSources(folder), stripSlash(ctx.store.existingCardsPath()));
    }
    // Called for its side effect; the returned path is not needed, because the plan already holds
    // the targets.
    void prepareTarget(Context& ctx) const override { ctx.store.cardsPath(); }
};

} // namespace

std::unique_ptr<Command> makeBackupCommand()
{
    return std::make_unique<BackupCommand>();
}
std::unique_ptr<Command> makeRestoreCommand()
{
    return std::make_unique<RestoreCommand>();
}

} // namespace velmora::cli
