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

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <functional>
#include <optional>

namespace velmora {

struct CopyItem
{
    enum class Kind { Folder, File, Link };
    Kind kind = Kind::File;
    QString source; // absolute; a folder without trailing separator
    QString target; // absolute path the item gets
    qint64 size = 0; // bytes of a file
    bool targetExists = false; // a file or link that the copy would replace
    // The paths' bytes as the file system has them: names that are not UTF-8
    // (code page 936 ones of older versions) are copied as they are.
    QByteArray nativeSource, nativeTarget;
};

struct CopyPlan
{
    // Each folder comes before what it holds; a folder's entries sorted by name.
    QList<CopyItem> items;
    // What the copy creates is the user's alone (files 0600, folders 0700);
    // otherwise a file keeps its source's permission bits.
    bool privateCopy = false;
    // The sources may change while they are copied (a live card store): each
    // card folder's two files are copied under the folder's lock, and a pair
    // that changed after its copy is copied again once the walk is done.
    bool liveSources = false;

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
// The same with the paths' bytes as the file system has them.
void addNativeToPlan(CopyPlan& plan, const QByteArray& source, const QByteArray& target);

// A card folder's record file or slot map ("card.Crd" / "card.Spc" in any
// case, or an older layout's NAME.crd / NAME.spc) whose partner the plan does
// not hold: copied alone it would pair one copy's records with another's slot
// map. Their targets, in plan order.
QStringList halfCardPairs(const CopyPlan& plan);
// Leaves out the items halfCardPairs() names.
void dropHalfCardPairs(CopyPlan& plan);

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
    // Within a file, after each piece: bytes of it done, its size. Returning
    // false cancels the copy; the file's target stays as it was.
    std::function<bool(qint64 done, qint64 size)> piece;
    // After each file was written (again, when a changed pair is copied once
    // more): the item and the XXH3 checksum of the bytes written.
    std::function<void(const CopyItem& item, quint64 checksum)> copied;
    // A file left as it was by 否.
    std::function<void(const CopyItem& item)> declined;
};

struct CopyResult
{
    enum class Status { Done, Cancelled, Failed };
    Status status = Status::Done;
    int copied = 0; // files and links written
    int declined = 0; // files left as they were by 否 (both files of a card folder)
    // For Failed: the first item that could not be copied (its target when
    // writing failed, its source when reading did), errno and its description.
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

// Where a folder was to be made and the name is taken: what holds it (a link,
// a file), said so that "the file exists" does not read like a fault of the
// copy. Empty when nothing or a folder holds it.
QString whatHoldsTheName(QByteArray nativePath);

// A copy into `root` that a kill may cut short. While the mark stands (a
// hidden file in root) repairInterruptedCopy(root) finishes each card
// folder's pair replacement a kill cut short (or rolls it back when its
// second file was not written yet) and removes the temporary files; it
// does nothing and walks nothing when root carries no mark.
class CopyMark
{
public:
    explicit CopyMark(const QString& root); // throws FileError when the mark cannot be written
    ~CopyMark(); // the copy is over (also when it failed: everything it left is whole)
    CopyMark(const CopyMark&) = delete;
    CopyMark& operator=(const CopyMark&) = delete;

private:
    QByteArray m_path;
};
// True when something was finished, rolled back or removed.
bool repairInterruptedCopy(const QString& root);
// The mark's file name.
QString copyMarkName();

// The XXH3 checksum of a file's bytes, streamed; nullopt when it cannot be read.
std::optional<quint64> fileChecksum(const QByteArray& nativePath, qint64* size = nullptr);

// Test seams: every write of file data into a copy fails with `errnoValue`
// once `afterBytes` were written in that file (0 ends it); the process ends
// at once (as under kill -9) before the second rename of the next
// `passing`+1-th card pair replaced.
void failCopyWrites(int errnoValue, qint64 afterBytes = 0);
void killBeforeSecondRename(int passing = 0);

} // namespace velmora
