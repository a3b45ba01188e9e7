#pragma once
// A cache of the fields the searches read, one file per card store under the
// user's cache folder (never in Cards/ or a backup), with a section per card
// folder. A search reads a few hundred bytes a card from it instead of the
// card's 6145, and opens one file however many folders it searches. A
// folder's section is used only while its card.Crd and card.Spc have the
// stamps (CardFolder::fileStamps) they had when it was written; otherwise
// the folder is read and its section written anew. An unreadable or damaged
// file or section is ignored. Results are the same with and without it.
// The bytes of the file are search/cacheformat.h's; this is its handling.

#include "search/searchedcard.h"
#include "store/cardfolder.h"

#include <QString>

#include <functional>
#include <memory>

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

    // Whether the search visits every folder of the store: then the sections
    // of folders it did not visit belong to folders that are gone.
    enum class Reach { SomeFolders, WholeStore };

    // The cache of the store below `cards`, for one search, in
    // `cacheDirectory`; an empty directory keeps nothing.
    SearchCache(const QString& cacheDirectory, const QString& cards, Reach reach = Reach::SomeFolders);
    // Keeps what was read afresh, as finish() does, but drops nothing: a
    // search that did not get to its end has not seen every folder.
    ~SearchCache();
    SearchCache(const SearchCache&) = delete;
    SearchCache& operator=(const SearchCache&) = delete;

    // Hands every card in use to `visit`, ascending, as CardFolder::forEachCard
    // does, as the searched fields alone; the card is valid during the call.
    // Failures of the folder's own files are thrown as FileError, as the
    // folder throws them.
    void forEachCard(
        const CardFolder& folder, const std::function<void(int record, const SearchedCard& card)>& visit);

    // The search is over: the file is written anew when a folder's section
    // was read afresh or, for the whole store, a kept folder was not visited.
    void finish();

    struct State;

private:
    std::unique_ptr<State> d;
};

} // namespace velmora
