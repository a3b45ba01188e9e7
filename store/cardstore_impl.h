#pragma once
// Template bodies of cardstore.h.

#include "platform/errors.h"

namespace velmora {

template<typename Visit>
bool readFolderCards(CardStore& store, const QString& folder, Visit&& visit)
{
    QList<int> numbers;
    QString crd;
    try {
        numbers = store.listCards(folder);
        if (numbers.isEmpty())
            return true;
        // One lookup of the record file for the whole folder.
        crd = store.crdFile(folder);
    } catch (const FileError&) {
        return false;
    }
    CardRecord& card = store.current();
    for (int n : numbers) {
        try {
            CardStore::readRecord(crd, n, card);
        } catch (const FileError&) {
            continue;
        }
        visit(n, card);
    }
    return true;
}

} // namespace velmora
