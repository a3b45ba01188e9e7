#pragma once
// The sub-folder listings of the last walk over a Cards directory, kept
// beside the search cache (never in Cards/ or a backup), so that a search of
// an unchanged store neither lists nor sorts its folders. A listing is used
// only while its directory has the stamp it had when it was kept; an
// unreadable or damaged file is ignored.

#include "store/cardfolders.h"

#include <QHash>
#include <QString>
#include <QStringList>

namespace velmora {

class WalkCache final : public SubfolderMemory
{
public:
    // The listings of walks from `start` in `cacheDirectory`; an empty
    // directory keeps nothing.
    WalkCache(const QString& cacheDirectory, const QString& start);
    // Writes what changed; the file then holds the directories of this walk alone.
    ~WalkCache() override;

    std::optional<QStringList> recall(const QString& dir, const DirStamp& stamp) override;
    void remember(const QString& dir, const DirStamp& stamp, const QStringList& names) override;

private:
    struct Kept
    {
        DirStamp stamp;
        QStringList names;
        bool used = false;
    };
    void load();
    void save();

    QString m_file;
    bool m_loaded = false;
    bool m_changed = false;
    QHash<QString, Kept> m_kept;
};

// walkCardFolders from `cards`, with the listings kept beside the search
// cache (SearchCache::directory()).
QStringList walkCardFoldersRemembered(
    const QString& cards, const std::function<void()>& onFolder, QStringList* problems = nullptr);

} // namespace velmora
