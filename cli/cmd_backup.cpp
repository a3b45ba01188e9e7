// backup, restore, verify: the card store's copies of the file menu, without
// a window and without questions, so a timer can run them.
#include "cli/command.h"
#include "maintenance/backupmanifest.h"
#include "maintenance/backupuids.h"
#include "maintenance/cardbackup.h"
#include "maintenance/filecopy.h"
#include "platform/errors.h"
#include "platform/paths.h"

#include <QDateTime>
#include <QDir>
#include <QFileInfo>

#include <cerrno>
#include <sys/stat.h>

namespace velmora::cli {

namespace {

QString shown(const QString& path)
{
    return QDir::toNativeSeparators(path);
}

// A relative argument is resolved against the current directory. The ending slash matters: callers
// append names such as datedName() directly.
QString absoluteFolder(const QString& arg)
{
    return withSlash(QDir::fromNativeSeparators(QFileInfo(arg).absoluteFilePath()));
}

// Takes "--name VALUE" out of the arguments; empty when absent.
QString takeValue(QStringList& args, const QString& name, bool* present)
{
    // Only the first occurrence is taken. In "--keep 3 --keep 4 DIR" the second pair stays behind,
    // and the caller's argument count then rejects it.
    const qsizetype at = args.indexOf(name);
    *present = at >= 0;
    if (at < 0)
        return {};
    if (at + 1 >= args.size())
        throw Failure { QStringLiteral("%1 后面要有一个数").arg(name) };
    QString value = args.at(at + 1);
    args.remove(at, 2);
    return value;
}

// Makes a single level with mode 0700, so only the owner can enter it; a missing parent is an
// error. A folder that already exists keeps its permissions.
void makePrivateFolder(const QString& path)
{
    if (isFolder(path))
        return;
    const QByteArray native = QFile::encodeName(stripSlash(path));
    if (::mkdir(native.constData(), 0700) != 0) {
        // errno is saved at once because the calls below may change it. EEXIST here means the name
        // is held by something that isFolder() did not accept, so the message tries to say what it
        // is.
        const int e = errno;
        const QString why = e == EEXIST ? whatHoldsTheName(native) : QString();
        throw FileError((why.isEmpty() ? errorDescription(e) : why) + u' ' + shown(path), e);
    }
}

// Prints what the copy wrote and says why it did not finish; gives the exit code.
int report(const QString& name, const CopyResult& r, Context& ctx)
{
    // The result is 0 only when the copy finished and no link was skipped. A skipped link gives 1
    // even though the files were copied, so that a timer's log shows the gap.
    for (const QString& t : r.written)
        ctx.out << shown(t) << '\n';
    for (const QString& link : r.skippedLinks)
        ctx.err << "velmora-cli " << name << ": 链接没有复制：" << shown(link) << '\n';
    if (!r.ok()) {
        ctx.out.flush();
        ctx.err << "velmora-cli " << name << ": " << r.errorDescription << ' ' << shown(r.failedPath) << '\n';
        return 1;
    }
    ctx.out << "已复制 " << r.copied << " 个文件\n";
    return r.skippedLinks.isEmpty() ? 0 : 1;
}

bool refuseExisting(const QString& name, const CopyPlan& plan, bool replace, Context& ctx)
{
    // Works on the whole plan before copying starts: one existing target without --replace refuses
    // everything, so no half-replaced folder results.
    const QStringList existing = plan.existingTargets();
    if (replace || existing.isEmpty())
        return false;
    ctx.err << "velmora-cli " << name << ": 什么也没有复制；这些文件已经存在（加 --replace 就替换它们）：\n";
    for (const QString& t : existing)
        ctx.err << "  " << shown(t) << '\n';
    return true;
}

// Plans the copy, stops at conflicts, copies under a mark, and only then writes the UIDs and the
// manifest. Old dated backups are pruned last, once the new one is complete.
class BackupCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("backup"); }
    QString usage() const override { return QStringLiteral("DIR [--replace] [--dated [--keep N]]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        QStringList rest = args;
        const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
        const bool dated = rest.removeAll(QStringLiteral("--dated")) > 0;
        bool hasKeep = false;
        // The plain flags are already gone here, so "--keep --replace DIR" takes DIR as the number
        // and then fails for want of a folder.
        const QString keepText = takeValue(rest, QStringLiteral("--keep"), &hasKeep);
        bool keepOk = true;
        const int keep = hasKeep ? keepText.toInt(&keepOk) : 0;
        // --keep makes sense only with --dated. toInt() clears keepOk for text such as "abc",
        // negative numbers are refused, and 0 is let through.
        if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--")) || (hasKeep && !dated)
            || !keepOk || keep < 0)
            throw Failure { QStringLiteral("用法：%1 %2").arg(name(), usage()) };
        const QString folder = absoluteFolder(rest.first());
        const QString cards = ctx.store.existingCardsPath();
        if (!isFolder(cards))
            throw Failure { QStringLiteral("还没有 Cards 目录，没有名片可以备份") };
        // A folder the timer names for the first time is made, when its parent is there.
        if (!isFolder(folder) && isFolder(parentPart(stripSlash(folder), true)))
            makePrivateFolder(folder);
        // Also catches a folder that was not made above because its parent is missing.
        if (!isFolder(folder))
            throw Failure { QStringLiteral("“%1”不是文件夹").arg(shown(rest.first())) };
        // Comes before the plan is drawn up, so the plan lists the cards as they stand after the
        // repair.
        repairInterruptedCopy(cards);
        QString target = folder;
        if (dated) {
            const QDateTime now = QDateTime::currentDateTime();
            target = folder + datedName(now);
            // A second backup with the same dated name gets "_2", the next "_3". The time is read
            // once, so the stem stays fixed during the search. isSymLink() is asked as well
            // because exists() follows links and reports false for a dangling one.
            for (int n = 2; QFileInfo::exists(target) || QFileInfo(target).isSymLink(); ++n)
                target = folder + datedName(now) + QStringLiteral("_%1").arg(n);
            target = withSlash(target);
        }
        const QString photos = findCaseInsensitive(ctx.store.appPath(), QStringLiteral("Photos"));
        // Checked before anything is made: a backup onto the store itself is refused.
        CopyPlan plan = backupPlan(cards, dated ? folder : target, photos);
        if (dated) {
            makePrivateFolder(target);
            plan = backupPlan(cards, target, photos);
        }
        repairInterruptedCopy(target + lastPart(stripSlash(cards)));
        if (refuseExisting(name(), plan, replace, ctx))
            return 1;

        const QString backupCards = target + lastPart(stripSlash(cards));
        makePrivateFolder(backupCards);
        ManifestWriter manifest(target);
        BackupUids uids(cards, target, backupCards);
        CopyCallbacks callbacks;
        // Both helpers hook into the same callbacks, which has to happen before copyFiles so that
        // they can follow the copy.
        manifest.attach(callbacks);
        uids.attach(callbacks);
        CopyResult r;
        {
            // The mark lasts to the end of this inner block, so it covers the UIDs and the
            // manifest as well as the copied files, and it also ends when an exception leaves the
            // block.
            const CopyMark mark(backupCards);
            r = copyFiles(plan, callbacks);
            if (r.ok()) {
                // The UIDs are written first because that step is handed the manifest, which must
                // still be open to additions. After a failed copy neither is written.
                uids.write(&manifest);
                manifest.write();
            }
        }
        const int code = report(name(), r, ctx);
        // A failed copy deletes no old backup. Skipped links do not hold pruning back, although
        // they make the exit code 1.
        if (r.ok() && hasKeep)
            for (const QString& removed : pruneDated(folder, keep))
                ctx.out << "已删除旧备份 " << shown(removed) << '\n';
        return code;
    }
};

// The order protects the present cards: check the backup, plan, refuse conflicts, take a snapshot,
// and only then copy. UIDs and unmatched halves are handled after the copy and can still turn a
// good exit code into 1.
class RestoreCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("restore"); }
    QString usage() const override { return QStringLiteral("DIR [--replace] [--unchecked]"); }
    int run(const QStringList& args, Context& ctx) override
    {
        QStringList rest = args;
        const bool replace = rest.removeAll(QStringLiteral("--replace")) > 0;
        const bool unchecked = rest.removeAll(QStringLiteral("--unchecked")) > 0;
        if (rest.size() != 1 || rest.first().startsWith(QStringLiteral("--")))
            throw Failure { QStringLiteral("用法：%1 %2").arg(name(), usage()) };
        const QString folder = absoluteFolder(rest.first());
        if (!isFolder(folder))
            throw Failure { QStringLiteral("“%1”不是文件夹").arg(shown(rest.first())) };

        const RestoreSource source = findRestoreSource(folder, ctx.store.existingCardsPath());
        // A backup without a manifest is restored with no check. With one, the check runs even
        // under --unchecked, which only lets the restore go on after a bad result.
        if (QFileInfo::exists(source.backup + manifestName())) {
            const BackupCheck check = verifyBackup(source.backup);
            if (!check.ok() && !unchecked) {
                ctx.err << "velmora-cli " << name()
                        << ": 备份已损坏，什么也没有恢复（加 --unchecked 仍然恢复）：\n"
                        << backupCheckText(check) << '\n';
                return 1;
            }
        }
        const QString cards = ctx.store.existingCardsPath();
        const QString photos = findCaseInsensitive(ctx.store.appPath(), QStringLiteral("Photos"));
        // Both repairs come before the plan, whose list of existing targets decides on refusal and
        // on the snapshot.
        repairInterruptedCopy(cards);
        repairInterruptedCopy(photos);
        QStringList halfPairs;
        const CopyPlan plan = restorePlan(source, cards, photos, &halfPairs);
        if (refuseExisting(name(), plan, replace, ctx))
            return 1;
        // Whatever is replaced stays in a snapshot first.
        if (!plan.existingTargets().isEmpty())
            ctx.out << safetySnapshotText(makeSafetySnapshot(ctx.store)) << '\n';
        // A restore into an installation without cards makes the Cards directory
        // only now that there is something to put in it.
        CopyResult r;
        // Declared outside the block below because restore() is called on it even when the plan is
        // empty.
        BackupUids uids(cards, source.backup, source.cards);
        if (!plan.items.isEmpty()) {
            // Called for its effect, not its result. An empty plan never gets here, so it creates
            // nothing.
            ctx.store.cardsPath();
            ctx.store.photosPath();
            const CopyMark cardsMark(cards);
            const CopyMark photosMark(ctx.store.photosPath());
            CopyCallbacks callbacks;
            uids.attach(callbacks);
            r = copyFiles(plan, callbacks);
        }
        int code = report(name(), r, ctx);
        // Also after a failure: the card folders restored so far get their UIDs.
        try {
            // The error is caught here and not left to the caller, so that the unmatched halves
            // below are still reported.
            uids.restore();
        } catch (const FileError& e) {
            ctx.err << "velmora-cli " << name() << ": 名片的 UID 没有恢复，这些名片会有新的 UID："
                    << e.description() << '\n';
            code = 1;
        }
        for (const QString& half : halfPairs) {
            ctx.err << "velmora-cli " << name()
                    << ": 名片文件缺少另一半（card.Crd 和 card.Spc 只能一起恢复），没有恢复：" << shown(half)
                    << '\n';
            code = 1;
        }
        return code;
    }
};

class VerifyCommand final : public Command
{
public:
    QString name() const override { return QStringLiteral("verify"); }
    QString usage() const override { return QStringLiteral("DIR"); }
    int run(const QStringList& args, Context& ctx) override
    {
        if (args.size() != 1 || args.first().startsWith(QStringLiteral("--")))
            throw Failure { QStringLiteral("用法：%1 %2").arg(name(), usage()) };
        // May move up to the parent below: "/b/cards/" without its own manifest is checked as
        // "/b/", in any letter case. A folder that has a manifest is taken as given, even when it
        // is called Cards.
        QString folder = absoluteFolder(args.first());
        if (!isFolder(folder))
            throw Failure { QStringLiteral("“%1”不是文件夹").arg(shown(args.first())) };
        // The backup's Cards folder stands for the backup.
        if (!QFileInfo::exists(folder + manifestName())
            && lastPart(stripSlash(folder)).compare(QStringLiteral("Cards"), Qt::CaseInsensitive) == 0)
            folder = parentPart(stripSlash(folder), true);
        // The exit code follows the check alone, and a bad result goes to the error stream, so
        // normal output stays empty.
        const BackupCheck check = verifyBackup(folder);
        (check.ok() ? ctx.out : ctx.err) << backupCheckText(check) << '\n';
        return check.ok() ? 0 : 1;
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
std::unique_ptr<Command> makeVerifyCommand()
{
    return std::make_unique<VerifyCommand>();
}

} // namespace velmora::cli
