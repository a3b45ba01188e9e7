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

class CopyCommand : public Command
{
public:
    QString usage() const override { return QStringLiteral("DIR [--replace]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        QStringList rest = args;
        const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
        if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--")))
            throw Failure { QStringLiteral("usage: %1 %2").arg(name(), usage()) };
        const QString folder
            = withSlash(QDir::fromNativeSeparators(QFileInfo(rest.first()).absoluteFilePath()));
        if (!isFolder(folder))
            throw Failure {
                QStringLiteral("%1 is not a folder").arg(QDir::toNativeSeparators(rest.first()))
            };

        const CopyPlan plan = makePlan(ctx, folder);
        const QStringList existing = plan.existingTargets();
        if (!replace && !existing.isEmpty()) {
            ctx.err << "velmora-cli " << name()
                    << ": nothing copied; these files exist (--replace replaces them):\n";
            for (const QString& t : existing)
                ctx.err << "  " << QDir::toNativeSeparators(t) << '\n';
            return 1;
        }
        const CopyResult r = copyFiles(plan);
        for (const QString& t : r.written)
            ctx.out << QDir::toNativeSeparators(t) << '\n';
        for (const QString& link : r.skippedLinks)
            ctx.err << "velmora-cli " << name() << ": link not copied: " << QDir::toNativeSeparators(link)
                    << '\n';
        if (!r.ok()) {
            ctx.out.flush();
            ctx.err << "velmora-cli " << name() << ": " << r.errorDescription << ' '
                    << QDir::toNativeSeparators(r.failedPath) << '\n';
            return 1;
        }
        ctx.out << r.copied << " files copied\n";
        return r.skippedLinks.isEmpty() ? 0 : 1;
    }

protected:
    virtual CopyPlan makePlan(Context& ctx, const QString& folder) const = 0;
};

class BackupCommand final : public CopyCommand
{
public:
    QString name() const override { return QStringLiteral("backup"); }

protected:
    CopyPlan makePlan(Context& ctx, const QString& folder) const override
    {
        return backupPlan(ctx.store.cardsPath(), folder);
    }
};

class RestoreCommand final : public CopyCommand
{
public:
    QString name() const override { return QStringLiteral("restore"); }

protected:
    CopyPlan makePlan(Context& ctx, const QString& folder) const override
    {
        return planCopy(restoreSources(folder), stripSlash(ctx.store.cardsPath()));
    }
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
