#pragma once
// The copy of maintenance/filecopy.h with its windows: a progress window
// (files done of all, the file being copied, "取消") and the question before
// an existing file is replaced (是 / 全部是 / 否 / 取消).
//
//     CopyPlan plan = planCopy(sources, destination);      // may throw FileError
//     CopyResult r = copyWithProgress(this, plan);          // asks before replacing
//     CopyResult r = copyWithProgress(this, plan, ReplaceMode::Silently);
//     if (!r.ok()) messages::information(this, copyFailureText(r));
//
// Tests queue the answers to the replace question with setNextReplaceAnswer();
// while one is queued no box is shown.

#include "maintenance/filecopy.h"

#include <QString>
#include <QStringList>

#include <functional>

class QWidget;

namespace velmora {

enum class ReplaceMode { Ask, Silently };

// A line for the card folder question, given its record file's target.
using ReplaceNote = std::function<QString(const QString& records)>;

// Copies the plan; the progress window shows once the copy takes a moment
// (also within one big file, which is copied in pieces, 取消 taking effect
// between two). `extra` brings the copied and declined callbacks.
CopyResult copyWithProgress(QWidget* owner, const CopyPlan& plan, ReplaceMode mode = ReplaceMode::Ask,
    const QString& title = QStringLiteral("正在复制..."), const CopyCallbacks& extra = {},
    const ReplaceNote& note = {});

// The replace question for one target file.
ReplaceAnswer askReplace(QWidget* owner, const QString& target);
// The one question for a card folder's record file and slot map together,
// with `note` as its last line when there is one.
ReplaceAnswer askReplaceCard(
    QWidget* owner, const QString& records, const QString& slotMap, const QString& note = {});

// What to tell the user about a copy that was not finished: "没成功！！！", and
// for a failure the error's description and the file that failed.
QString copyFailureText(const CopyResult& result);
// The lines to add to a completion message for links that were left out; empty when none.
QString skippedLinksText(const CopyResult& result);

// Test seams.
void setNextReplaceAnswer(ReplaceAnswer answer);
// The targets asked about, oldest first (a card folder's record file for its
// two files); cleared by clearReplaceQuestions().
const QStringList& replaceQuestions();
// The card folder questions' notes, in the same order (empty for none).
const QStringList& replaceNotes();
void clearReplaceQuestions();

} // namespace velmora
