/*
 * Builds the eight lines of an envelope label from a card and appends the labels of listed cards
 * to a buffer in the code page. Each card is read through readEntryCard, so a failure ends the run
 * with the earlier labels already in the buffer.
 */
#include "output/labels.h"

#include "output/cardtext.h"
#include "platform/cp936.h"
#include "store/cardfolder.h"

namespace velmora {

QStringList labelLines(const CardRecord& card)
{
    // The last filled address of these wins, with the postal code of its own row.
    struct Choice
    {
        Field address;
        Field zip;
    };
    constexpr Choice kOrder[] = {
        { Field::HomeAddress, Field::PostalCode },
        { Field::MailingAddress, Field::PostalCode },
        { Field::CompanyMailingAddress, Field::CompanyPostalCode },
        { Field::CompanyAddress, Field::CompanyPostalCode },
    };
    QString address, zip;
    // There is no break on a hit, since later rows take precedence: with a home and a company
    // address filled, the company address and its postal code are used, even if that code is
    // empty.
    for (const Choice& c : kOrder) {
        const QString a = card.text(c.address);
        if (!a.isEmpty()) {
            address = a;
            zip = card.text(c.zip);
        }
    }
    QString name = card.text(Field::Name);
    if (name.isEmpty())
        name = card.text(Field::EnglishName);
    const QString space = QStringLiteral(" ");
    return { space, zip, address, space, space, QStringLiteral("    ") + name + QStringLiteral("   收"),
        space, QString(10, QChar(0x2026)) };
}

void writeLabels(QByteArray& out, CardStore& store, const QList<CardEntry>& entries, bool asListed)
{
    for (const CardEntry& e : entries) {
        const CardRecord card = readEntryCard(store, e, asListed);
        for (const QString& l : labelLines(card)) {
            out += cp936::encode(l);
            out += "\r\n";
        }
    }
}

} // namespace velmora
