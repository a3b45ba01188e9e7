/*
 * Takes the user through backing up, restoring and importing cards: each command asks for a
 * folder, plans the copy, runs it through runCopy() and reports the outcome. Restore and import
 * also need an OK before anything is copied, and they restart the program only after a complete
 * copy. A FileError thrown on the way ends the command with its description in a message box.
 */
#include "maintenance/ui/backupcommands.h"

#include "maintenance/cardbackup.h"
#include "maintenance/ui/choosefolder.h"
#include "maintenance/ui/copyprogress.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QCoreApplication>
#include <QProcess>

namespace velmora {

namespace {

// Holds the function called instead of a restart, empty until setRestartHandler() fills it. Being
// a function-local static, it is built on first use, whatever the initialisation order of other
// files.
std::function<void()>& restartHandler()
{
    static std::function<void()> h;
    return h;
}

// Copies and tells the user when not everything was copied.
bool runCopy(QWidget* owner, const CopyPlan& plan, CopyResult* result = nullptr)
{
    const CopyResult r = copyWithProgress(owner, plan);
    // A cancelled copy is not ok() either, so it gets the message too, without the error details
    // that a failure adds.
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

// A FileError from planCopy() is not caught here but passes on to the caller.
bool shellCopy(QWidget* owner, const QString& sourceList, const QString& destination)
{
    return runCopy(owner, planCopy(splitPathList(sourceList), destination));
}

void backupAllCards(QWidget* owner, const CardStore& store)
{
    const QString folder = trimSpaces(chooseFolder(owner, QStringLiteral("要保存名片备份的文件夹")));
    if (folder.isEmpty())
        return;
    try {
        CopyResult r;
        if (runCopy(owner, backupPlan(store.cardsPath(), folder), &r))
            done(owner, QStringLiteral("备份完毕........"), r);
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void restoreAllCards(QWidget* owner, const CardStore& store)
{
    const QString folder = chooseFolder(owner, QStringLiteral("备份名片所在目录"));
    if (folder.isEmpty())
        return;
    if (!confirmed(owner, QStringLiteral("真的要恢复吗？")))
        return;
    try {
        const QString list = joinPathList(restoreSources(folder));
        CopyResult r;
        // False stands for a cancel as well as a failure; runCopy() has told the user by then, so
        // the command just ends.
        if (!runCopy(owner, planCopy(splitPathList(list), stripSlash(store.cardsPath())), &r))
            return;
        // The message comes before the restart because restartProgram() ends this instance and
        // would take the box with it.
        done(owner, QStringLiteral("恢复完毕........"), r);
        restartProgram();
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void importOldCards(QWidget* owner, const CardStore& store)
{
    const QString folder = chooseFolder(owner, QStringLiteral("维墨拉所在目录"));
    if (folder.isEmpty())
        return;
    try {
        const QStringList files = importSources(folder);
        // Checked before the confirmation, so the user is not asked to approve an import that has
        // nothing to copy.
        if (files.isEmpty()) {
            messages::information(owner, QStringLiteral("此文件夹中没有名片文件"));
            return;
        }
        const QString list = joinPathList(files);
        if (!confirmed(owner, QStringLiteral("真的要导入吗？")))
            return;
        CopyResult r;
        if (!runCopy(owner, planCopy(splitPathList(list), stripSlash(store.cardsPath())), &r))
            return;
        done(owner, QStringLiteral("导入完毕........"), r);
        restartProgram();
    } catch (const FileError& e) {
        showError(owner, e.description());
    }
}

void restartProgram()
{
    // The handler replaces both the new process and the exit, so a test's own process keeps
    // running.
    if (restartHandler()) {
        restartHandler()();
        return;
    }
    // Detached, the new process outlives this one. The exit() after it only asks the event loop to
    // end: control still returns to the caller, whose remaining code runs.
    QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
    // Leaves the event loop: the window goes without its close handling.
    QCoreApplication::exit(0);
}

void setRestartHandler(std::function<void()> handler)
{
    restartHandler() = std::move(handler);
}

} // namespace velmora
