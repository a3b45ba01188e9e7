/*
 * Puts a progress window and the replace questions around copyFiles. copyWithProgress supplies
 * callbacks that share its local counters by reference, so they are valid only while that call
 * runs; what the progress and piece callbacks return tells the copy whether 取消 was pressed. The
 * questions are noted in lists and take a queued answer before they show a box. The remaining
 * functions turn a CopyResult into text for the caller's own message.
 */
#include "maintenance/ui/copyprogress.h"

#include <QAbstractButton>
#include <QApplication>
#include <QDir>
#include <QFileInfo>
#include <QMessageBox>
#include <QProgressDialog>
#include <QQueue>

namespace velmora {

namespace {

QQueue<ReplaceAnswer>& queuedAnswers()
{
    static QQueue<ReplaceAnswer> q;
    return q;
}

QStringList& asked()
{
    static QStringList l;
    return l;
}

QStringList& notes()
{
    static QStringList l;
    return l;
}

QString progressText(int done, int total, const QString& name)
{
    return QStringLiteral("已复制 %1 / %2 个文件\n%3").arg(done).arg(total).arg(name);
}

ReplaceAnswer askWithBox(QWidget* owner, const QString& text)
{
    QMessageBox box(QMessageBox::Question, QStringLiteral("确认文件替换"), text,
        QMessageBox::Yes | QMessageBox::YesToAll | QMessageBox::No | QMessageBox::Cancel, owner);
    box.button(QMessageBox::Yes)->setText(QStringLiteral("是(&Y)"));
    box.button(QMessageBox::YesToAll)->setText(QStringLiteral("全部是(&A)"));
    box.button(QMessageBox::No)->setText(QStringLiteral("否(&N)"));
    box.button(QMessageBox::Cancel)->setText(QStringLiteral("取消"));
    box.setDefaultButton(QMessageBox::Yes);
    // Escape and closing the box count as 取消, so dismissing the question never replaces a file.
    box.setEscapeButton(QMessageBox::Cancel);
    switch (box.exec()) {
    case QMessageBox::Yes:
        return ReplaceAnswer::Yes;
    case QMessageBox::YesToAll:
        return ReplaceAnswer::YesToAll;
    case QMessageBox::No:
        return ReplaceAnswer::No;
    default:
        return ReplaceAnswer::Cancel;
    }
}

} // namespace

ReplaceAnswer askReplace(QWidget* owner, const QString& target)
{
    // Noted before the queue is looked at, so questions answered from the queue are listed too.
    asked() << target;
    if (!queuedAnswers().isEmpty())
        return queuedAnswers().dequeue();
    const QFileInfo info(target);
    return askWithBox(owner,
        QStringLiteral("此文件夹已包含一个名为“%1”的文件：\n%2\n\n要用正在复制的文件替换它吗？")
            .arg(info.fileName(), QDir::toNativeSeparators(info.absolutePath())));
}

ReplaceAnswer askReplaceCard(
    QWidget* owner, const QString& records, const QString& slotMap, const QString& note)
{
    asked() << records;
    // Added even when empty, to keep one entry for each card question. askReplace adds none, so
    // positions here match those in asked() only while no single-file question came between.
    notes() << note;
    if (!queuedAnswers().isEmpty())
        return queuedAnswers().dequeue();
    const QFileInfo info(records);
    QString text = QStringLiteral("此文件夹已有名片文件：\n%1\n\n名片记录“%2”和名片位置表“%3”只能一起替换。\n"
                                  "要用正在复制的这两个文件替换它们吗？")
                       .arg(QDir::toNativeSeparators(info.absolutePath()), info.fileName(),
                           QFileInfo(slotMap).fileName());
    if (!note.isEmpty())
        text += QStringLiteral("\n\n") + note;
    return askWithBox(owner, text);
}

CopyResult copyWithProgress(QWidget* owner, const CopyPlan& plan, ReplaceMode mode, const QString& title,
    const CopyCallbacks& extra, const ReplaceNote& note)
{
    QProgressDialog progress(owner);
    progress.setObjectName(QStringLiteral("CopyProgress"));
    progress.setWindowTitle(title);
    progress.setCancelButtonText(QStringLiteral("取消"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);
    // Otherwise the dialog would close or reset itself at its maximum, while copyFiles may still
    // be running.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(420);
    // The bar follows the bytes, each file counting as a page of them, so
    // it moves within a big file as well.
    constexpr qint64 PerFile = 4096;
    constexpr int Steps = 1000;
    // For two files of 1048576 and 0 bytes this is 1056768. Halfway through the first the bar
    // stands at 524288 * 1000 / 1056768 = 496, and with that file done at 996. The minimum of 1
    // keeps an empty plan from dividing by zero.
    const qint64 all = std::max<qint64>(1, plan.totalBytes() + PerFile * plan.fileCount());
    progress.setRange(0, Steps);
    progress.setValue(0);
    qint64 bytesBefore = 0; // of the files done
    qint64 currentSize = 0;
    // No real count equals -1, so the first progress call works out the sizes even with 0 files
    // done.
    int currentDone = -1;
    QString currentName;
    auto show = [&](int done, int total, qint64 inFile) {
        // The line in MB appears only within a file; the shift by 20 rounds down, so 1572864 bytes
        // show as 1.
        progress.setLabelText(progressText(done, total, currentName)
            + (inFile > 0 ? QStringLiteral("\n%1 / %2 MB").arg(inFile >> 20).arg(currentSize >> 20)
                          : QString()));
        // Held one step below the end, so the bar is not full before the copy returns.
        progress.setValue(
            int(std::min<qint64>(Steps - 1, (bytesBefore + inFile + PerFile * done) * Steps / all)));
        // The progress window runs the events itself only once it showed
        // itself, not when the replace question showed it: a 取消 within a
        // big file must still be seen.
        QCoreApplication::processEvents();
        return !progress.wasCanceled();
    };

    // Starts from the caller's callbacks, so its copied and declined ones stay in place; progress
    // and piece are replaced here. In the silent mode askReplace and askReplaceCard stay as the
    // caller gave them.
    CopyCallbacks callbacks = extra;
    int total = plan.fileCount();
    callbacks.progress = [&](int done, int totalFiles, const QString& name) {
        total = totalFiles;
        // The plan is walked only when the count changes, not on each call for the same file.
        if (done != currentDone) {
            // The files done so far, from the plan's order.
            bytesBefore = 0;
            int files = 0;
            currentSize = 0;
            for (const CopyItem& i : plan.items) {
                if (i.kind == CopyItem::Kind::Folder)
                    continue;
                // With 2 files done, the first two file entries are added up and the search for
                // the current name begins at the third. If no source ends in that name, the size
                // stays 0 until a piece reports it.
                if (files++ < done)
                    bytesBefore += i.size;
                else if (i.source.endsWith(name)) {
                    currentSize = i.size;
                    break;
                }
            }
            currentDone = done;
        }
        currentName = name;
        return show(done, totalFiles, 0);
    };
    callbacks.piece = [&](qint64 inFile, qint64 size) {
        // The size the copy reports replaces the planned one, which may be out of date by now.
        currentSize = size;
        // A piece that comes before any progress call finds -1 here and is shown as 0 files done.
        return show(std::max(0, currentDone), total, inFile);
    };
    if (mode == ReplaceMode::Ask) {
        callbacks.askReplace = [&](const QString& target) {
            // The progress window shows itself after a moment, even while the
            // question is open, and would then cover it: show it first and
            // put the question on it.
            progress.show();
            return askReplace(&progress, target);
        };
        callbacks.askReplaceCard = [&](const QString& records, const QString& slotMap) {
            // Shown first for the same reason as above. The note is worked out only now, so its
            // counting is spared when no question comes up.
            progress.show();
            return askReplaceCard(&progress, records, slotMap, note ? note(records) : QString());
        };
    }
    CopyResult result = copyFiles(plan, callbacks);
    // Closed by hand, since closing at the end of the range is turned off above.
    progress.close();
    return result;
}

QString copyFailureText(const CopyResult& result)
{
    QString text = QStringLiteral("没成功！！！");
    // Any other unfinished copy, such as a cancelled one, has no error or path to show and keeps
    // the first line alone.
    if (result.status == CopyResult::Status::Failed)
        text += QStringLiteral("\n\n%1\n%2")
                    .arg(result.errorDescription, QDir::toNativeSeparators(result.failedPath));
    return text;
}

QString skippedLinksText(const CopyResult& result)
{
    // Empty text leaves the caller's message as it is; otherwise the text brings its own blank
    // line, as it is appended directly.
    if (result.skippedLinks.isEmpty())
        return {};
    QString text = QStringLiteral("\n\n以下链接在目标位置无法建立，没有复制：");
    for (const QString& link : result.skippedLinks)
        text += u'\n' + QDir::toNativeSeparators(link);
    return text;
}

void setNextReplaceAnswer(ReplaceAnswer answer)
{
    // Each answer serves one question, in the order queued; once they run out, the box is shown
    // again.
    queuedAnswers().enqueue(answer);
}
const QStringList& replaceQuestions()
{
    return asked();
}
const QStringList& replaceNotes()
{
    return notes();
}
void clearReplaceQuestions()
{
    asked().clear();
    notes().clear();
    // Answers not yet used go as well, so they cannot reply to a later question.
    queuedAnswers().clear();
}

} // namespace velmora
