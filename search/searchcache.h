#pragma once
// A cache of the fields the searches read, one file per card folder under the
// user's cache folder (never in Cards/ or a backup). A search reads a few
// hundred bytes a card from it instead of the card's 6145. A cache file is
// used only while the folder's card.Crd and card.Spc have the size,
// modification time, change time and inode they had when it was written;
// otherwise the folder is read and the file written anew. An unreadable or
// damaged file is ignored. Results are the same with and without it.

#include "search/searchedcard.h"
#include "store/cardfolder.h"

#include <QString>

#include <functional>

namespace velmora {

class SearchCache final
{
public:
    // The folder of the cache files: VELMORA_SEARCH_CACHE when set (empty turns
    // the cache off), else "velmora/search" in the user's cache location.
    static QString directory();
    // For tests: another folder; an empty text turns the cache off until reset.
    static void setDirectory(const QString& dir);
    static void resetDirectory();

    // Hands every card in use to `visit`, ascending, as CardFolder::forEachCard
    // does, as the searched fields alone; the card is valid during the call.
    // Failures of the folder's own files are thrown as FileError, as the
    // folder throws them.
    static void forEachCard(
        const CardFolder& folder, const std::function<void(int record, const SearchedCard& card)>& visit);
};

namespace searchcache_detail {
// The cache files' checksum, for the fuzz harness that builds files which pass it.
quint64 checksum(const char* data, qsizetype size);
} // namespace searchcache_detail

} // namespace velmora
