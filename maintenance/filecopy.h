#pragma once
// The program's own copy of files and folder trees, used by backup, restore,
// import and the installer. A copy is planned first (what goes where, which
// targets exist already) and then carried out file by file, with callbacks for
// progress, cancellation and the question before an existing file is replaced.
//
// - A folder merges with an existing folder of the same name; nothing at the
//   target is ever deleted or emptied.
// - Every file is written under a temporary name in its target folder and then
//   renamed onto its name, so an interrupted copy leaves the old file whole
//   and never a half-written file under the real name.
// - A card folder's record file and slot map (card.Crd and card.Spc in any
//   case, or an older layout's NAME.crd and NAME.spc side by side) are one
//   unit: one question covers both, and they are replaced together or not at
//   all, also when the copy is cancelled or fails between them. A folder with
//   the records of one copy over the slot map of another would show cards
//   that are not there and lose others.
// - Links are never followed: a link is copied as a link; where the target's
//   file system cannot hold one it is skipped and reported as a notice. A
//   target folder that is a link is not written through (a failure).
//
// Usage:
//     CopyPlan plan = planCopy({cardsDir}, backupFolder);  // may throw FileError
//     CopyCallbacks cb;
//     cb.progress = [](int done, int total, const QString& name) { ...; return !cancelled; };
//     cb.askReplace = [](const QString& target) { return ReplaceAnswer::Yes; };
//     CopyResult r = copyFiles(plan, cb);
// ui/copyprogress.h runs the same with the progress window and the question box.

#include <QList>
#include <QString>
#include <QStringList>

#include <functional>

namespace velmora {

struct CopyItem
{
    enum class Kind { Folder, File, Link };
    Kind kind = Kind::File;
    QString source; // absolute; a folder without trailing separator
    QString target; // absolute path the item gets
    qint64 size = 0; // bytes of a file
    bool targetExists = false; // a file or link that the copy would replace
};

struct CopyPlan
{
    // Each folder comes before what it holds; a folder's entries sorted by name.
    QList<CopyItem> items;

    // Files and links to copy (folders are not counted).
    int fileCount() const;
    qint64 totalBytes() const;
    // The targets of files and links that exist already, in plan order.
    QStringList existingTargets() const;
};

// Plans copying each source (a file, a folder with everything below it, or a
// link) into `destination` under the source's own name; special files
// (sockets, pipes, devices) are left out. Throws FileError when a source cannot
// be read, or (code EINVAL) when the destination lies inside a source folder,
// which would copy the copy again without end.
CopyPlan planCopy(const QStringList& sources, const QString& destination);
// Adds one source to a plan under an explicit target path (for a copy that
// gets another name, or a folder reached through a link that is to be copied
// as the folder it points at). Same failures as planCopy.
void addToPlan(CopyPlan& plan, const QString& source, const QString& target);

enum class ReplaceAnswer { Yes, YesToAll, No, Cancel };

struct CopyCallbacks
{
    // Before each file or link: files done so far, all files, the item's file
    // name. Returning false cancels the copy before that file.
    std::function<bool(int done, int total, const QString& name)> progress;
    // Asked before an existing file or link is replaced. Without it (and
    // without askReplaceCard) every existing target is replaced without a question.
    std::function<ReplaceAnswer(const QString& target)> askReplace;
    // Asked once for a card folder's two files when either exists; the answer
    // covers both. Without it askReplace is asked with the record file.
    std::function<ReplaceAnswer(const QString& records, const QString& slotMap)> askReplaceCard;
};

struct CopyResult
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Done;
    int copied = 0; // files and links written
    int declined = 0; // files left as they were by 否 (both files of a card folder)
    // For Failed: the first item that could not be copied, errno and its description.
    QString failedPath;
    int errorCode = 0;
    QString errorDescription;
    // Links that could not be created at the target, left out.
    QStringList skippedLinks;
    // The targets written, in order (for a report of what was copied).
    QStringList written;

    bool ok() const { return status == Status::Done; }
};

// Carries the plan out; stops at the first failure or a cancel. What was
// copied before stays copied.
CopyResult copyFiles(const CopyPlan& plan, const CopyCallbacks& callbacks = {});

} // namespace velmora
