#pragma once
// Going through the cards of many folders fast: a folder's record file is
// opened once and read in blocks rather than once per card, and each distinct
// birthday text is read as a date once per search.

#include "store/cardstore.h"

#include <QDate>
#include <QHash>

#include <functional>
#include <optional>

namespace velmora {

// Reads every used record of the folder, ascending, into the store's working
// record and hands it to `visit`. A folder whose files cannot be read is
// passed over, as are records in a block that cannot be read. A record past
// the end of the file is an empty card, as ReadCard gives it.
void scanFolderCards(CardStore& store, const QString& folder,
    const std::function<void(int record, const CardRecord& card)>& visit);

// The Birthday field read as a date, remembered by its stored bytes.
class BirthdayDates final
{
public:
    std::optional<QDate> of(const CardRecord& card);

private:
    // The field's ten bytes as the key.
    QHash<std::pair<quint64, quint16>, std::optional<QDate>> m_seen;
};

} // namespace velmora
