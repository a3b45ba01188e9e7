/*
 * Runs the backup, restore and import commands from the folder question to the closing message.
 * Each plans its copy first and then hands the plan to copyWithProgress, and a FileError thrown on
 * the way is shown to the user instead of leaving the command. Backup and restore first repair
 * what an interrupted copy left behind, then hold a CopyMark on the folders being written while
 * the copy runs. The manifest and the card UIDs hook into the copy through its callbacks. A
 * completed restore or import ends in restartProgram, so nothing may follow that call that counts
 * on the program staying open.
 */
#include "maintenance/ui/backupcommands.h"

#include "maintenance/backupmanifest.h"
#include "maintenance/backupuids.h"
#include "maintenance/cardbackup.h"
#include "maintenance/ui/choosefolder.h"
#include "maintenance/ui/copyprogress.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QProcess>

#include <cerrno>
#include <sys/stat.h>

namespace velmora {

namespace {

// A local static exists from its first use on, so the handler can be set without regard to the
// order in which globals are built.
std::function<void()>& restartHandler()
{
    static std::function<void()> h;
    return h;
}

// Copies and tells the user when not everything was copied.
bool runCopy(QWidget* owner, const CopyPlan& plan, CopyResult* result = nullptr)
{
    // Runs in the default mode, which asks before a file is replaced. A cancel is not ok() either,
    // so it brings the message as well.
    const CopyResult r = copyWithProgress(owner, plan);
    if (!r.ok())
        messages::information(owner, copyFailureText(r));
    if (result)
        *result = r;
    return r.ok();
}

void done(QWidget* owner, const QString& text, const CopyResult& r)
{
    messages::information(owner, text + skippedLinksText(r));
}

bool confirmed(QWidget* owner, const QString& question)
{
    return messages::show(owner, messages::Icon::None, question, {}, QMessageBox::Ok | QMessageBox::Cancel)
        == QMessageBox::Ok;
}

void showError(QWidget* owner, const QString& description)
{
    messages::show(owner, messages::Icon::None, description);
}

} // namespace

// Has no try of its own: a FileError from planCopy reaches the caller.
bool copyPathList(QWidget* owner, const QString& sourceList, const QString& destination)
{
    return runCopy(owner, planCopy(splitPathList(sourceList), destination));
}

void backupAllCards(QWidget* owner, const CardStore& store)
{
    const QString folder = trimSpaces(chooseFolder(owner, QStringLiteral("要保存名片备份的文件夹")));
    if (folder.isEmpty())
        return;
    try {
        const QString cards = store.cardsPath();
        repairInterruptedCopy(cards);
        const CopyPlan plan = backupPlan(cards, folder, store.photosPath());
        // The backup holds the card folder under its own last name, inside the chosen folder.
        const QString backupCards = withSlash(folder) + lastPart(stripSlash(cards));
        repairInterruptedCopy(backupCards);
        // Made before the mark is set on it, and open to its owner alone.
        if (!isFolder(backupCards)
            && ::mkdir(QFile::encodeName(stripSlash(backupCards)).constData(), 0700) != 0) {
            // A failed mkdir is put into a CopyResult, so the user reads it in the same form as a
            // failed copy.
            CopyResult r;
            r.status = CopyResult::Status::Failed;
            r.errorDescription = errorDescription(errno);
            r.failedPath = stripSlash(backupCards);
            messages::information(owner, copyFailureText(r));
            return;
        }
        ManifestWriter manifest(folder);
        BackupUids uids(cards, folder, backupCards);
        CopyCallbacks extra;
        // Both must be attached before the copy starts and live until it ends, as the callbacks in
        // `extra` report to them.
        manifest.attach(extra);
        uids.attach(extra);
        CopyResult r;
        {
            // The mark outlives the writing of UIDs and manifest, so a backup stays marked until
            // these are there too.
            const CopyMark mark(backupCards);
            r = copyWithProgress(owner, plan, ReplaceMode::Ask, QStringLiteral("正在复制..."), extra);
            if (r.ok()) {
                // The UIDs come first because they are given the manifest, which is written out
                // last.
                uids.write(&manifest);
                manifest.write();
            }
        }
        if (!r.ok()) {
            messages::information(owner, copyFailureText(r));
            return;
        }
        done(owner, QStringLiteral("备份完毕........"), r);
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void restoreAllCards(QWidget* owner, const CardStore& store, const std::function<void()>& reload)
{
    const QString folder = chooseFolder(owner, QStringLiteral("备份名片所在目录"));
    if (folder.isEmpty())
        return;
    if (!confirmed(owner, QStringLiteral("真的要恢复吗？")))
        return;
    try {
        const RestoreSource source = findRestoreSource(folder, store.existingCardsPath());
        // A backup without a manifest is restored unchecked; one that fails its check is restored
        // only after a second yes.
        if (QFileInfo::exists(source.backup + manifestName())) {
            const BackupCheck check = verifyBackup(source.backup);
            if (!check.ok()
                && !confirmed(owner,
                    QStringLiteral("这个备份已损坏：\n%1\n\n仍要恢复吗？").arg(backupCheckText(check))))
                return;
        }
        const QString cards = store.cardsPath();
        const QString photos = store.photosPath();
        // Repaired before the plan is made, so that the plan and its list of existing targets rest
        // on the repaired folders.
        repairInterruptedCopy(cards);
        repairInterruptedCopy(photos);
        QStringList halfPairs;
        const CopyPlan plan = restorePlan(source, cards, photos, &halfPairs);
        // Stays empty when the plan meets no existing file; the messages below then do not mention
        // a safety copy.
        QString snapshot;
        if (!plan.existingTargets().isEmpty())
            snapshot = makeSafetySnapshot(store);
        // The question over a card folder says what the backup lacks of it.
        const ReplaceNote note = [&](const QString& records) {
            // Looks up the item that writes this record file: the parent of its target is the
            // present card folder, the parent of its source the one in the backup. A record file
            // not in the plan gives an empty note.
            for (const CopyItem& i : plan.items)
                if (i.target == records)
                    return QStringLiteral("备份中缺少此名片夹现有的 %1 张名片%2。")
                        .arg(cardsLacking(parentPart(records, true), parentPart(i.source, true)))
                        .arg(snapshot.isEmpty()
                                ? QString()
                                : QStringLiteral("（替换前的名片都保存在恢复前的安全副本中）"));
            return QString();
        };
        CopyResult r;
        BackupUids uids(cards, source.backup, source.cards);
        {
            // Both marks end with this block, before the UIDs are restored.
            const CopyMark cardsMark(cards);
            const CopyMark photosMark(photos);
            CopyCallbacks extra;
            uids.attach(extra);
            r = copyWithProgress(owner, plan, ReplaceMode::Ask, QStringLiteral("正在复制..."), extra, note);
        }
        // Also after a failure: the card folders restored so far get their UIDs.
        QString uidsLost;
        // Caught here so that lost UIDs become one more line in the result message. The outer
        // catch would skip the report on the copied files and the restart.
        try {
            uids.restore();
        } catch (const FileError& e) {
            uidsLost = QStringLiteral("\n\n名片的 UID 没有恢复，这些名片会有新的 UID：") + e.description();
        }
        const QString kept
            = snapshot.isEmpty() ? QString() : QStringLiteral("\n\n") + safetySnapshotText(snapshot);
        if (!r.ok()) {
            // What was copied stays: the window shows the store as it is now.
            if (reload)
                reload();
            messages::information(owner,
                copyFailureText(r)
                    + QStringLiteral("\n\n恢复没有做完：已恢复 %1 个文件，其余的名片没有变。").arg(r.copied)
                    + kept + halfPairsText(halfPairs) + uidsLost);
            return;
        }
        messages::information(owner,
            QStringLiteral("恢复完毕........") + skippedLinksText(r) + halfPairsText(halfPairs) + uidsLost
                + kept);
        restartProgram();
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void restoreAllCards(QWidget* owner, const CardStore& store)
{
    restoreAllCards(owner, store, {});
}

void importOldCards(QWidget* owner, const CardStore& store)
{
    const QString folder = chooseFolder(owner, QStringLiteral("维墨拉所在目录"));
    if (folder.isEmpty())
        return;
    try {
        // This first plan only serves to find out whether there is anything to import. After the
        // yes it is made again with cardsPath(), and that second plan is the one copied.
        const CopyPlan plan = importPlan(folder, stripSlash(store.existingCardsPath()));
        if (plan.items.isEmpty()) {
            messages::information(owner, QStringLiteral("此文件夹中没有名片文件"));
            return;
        }
        if (!confirmed(owner, QStringLiteral("真的要导入吗？")))
            return;
        store.cardsPath();
        CopyResult r;
        if (!runCopy(owner, importPlan(folder, stripSlash(store.cardsPath())), &r))
            return;
        done(owner, QStringLiteral("导入完毕........"), r);
        restartProgram();
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void restartProgram()
{
    // A handler replaces the whole restart, the exit included.
    if (restartHandler()) {
        restartHandler()();
        return;
    }
    // Detached, so the new process lives on when this one ends. It gets no arguments.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    // Leaves the event loop: the window goes without its close handling.
    QCoreApplication::exit(0);
}

void setRestartHandler(std::function<void()> handler)
{
    restartHandler() = std::move(handler);
}

} // namespace velmora
