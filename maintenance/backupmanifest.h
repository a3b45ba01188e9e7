#pragma once
// The manifest a backup writes beside its "Cards" folder: each file's size and
// XXH3 checksum, one line per file ("checksum  size  path", the path relative
// to the backup folder, "\" before "\", a newline or a CR escaped as "\\", "\n",
// "\r"). It is written last, under a temporary name and renamed, so a backup
// with a manifest was finished; verifyBackup() checks a backup against it.

#include "maintenance/filecopy.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

QString manifestName(); // "manifest.txt"

class ManifestWriter
{
public:
    explicit ManifestWriter(const QString& backupFolder);
    // Hooks the writer into a copy's callbacks (after those already there).
    void attach(CopyCallbacks& callbacks);
    // A file of the copy, with the checksum of what was written.
    void add(const CopyItem& item, quint64 checksum);
    // A file the copy left as it was: its checksum is read from the target.
    void addExisting(const CopyItem& item);
    // Writes the manifest (0600); throws FileError when it cannot.
    void write() const;

private:
    struct Line
    {
        quint64 checksum = 0;
        qint64 size = 0;
    };
    QByteArray m_root; // the backup folder's bytes, with a trailing "/"
    QHash<QByteArray, Line> m_lines; // by relative path
};

struct BackupCheck
{
    bool hasManifest = false;
    bool unfinished = false; // a backup cut short and never finished
    QStringList missing; // relative paths
    QStringList damaged; // size or checksum differs
    bool ok() const { return hasManifest && !unfinished && missing.isEmpty() && damaged.isEmpty(); }
};
// Checks the backup in `backupFolder` (the folder that holds Cards and the manifest).
BackupCheck verifyBackup(const QString& backupFolder);
// One line per problem: "缺少：…", "损坏：…"; "完好" when there is none.
QString backupCheckText(const BackupCheck& check);

} // namespace velmora
