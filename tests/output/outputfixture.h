#pragma once
// A card store for the output tests, and the bytes a text should have in
// code page 936, made by Qt's own GBK encoder rather than the program's.

#include "store/cardentry.h"
#include "store/cardfolder.h"
#include "tests/support/testenv.h"

#include <QStringEncoder>
#include <QStringList>

#include <functional>

namespace velmora::test {

inline int storeCard(CardStore&, const QString& folder, const std::function<void(CardRecord&)>& fill)
{
    CardRecord card;
    fill(card);
    return CardFolder(folder).add(card);
}

// Lines joined with CR LF after each, in GBK.
inline QByteArray gbkLines(const QStringList& lines)
{
    QStringEncoder gbk("GBK");
    QByteArray out;
    for (const QString& l : lines)
        out += QByteArray(gbk.encode(l)) + "\r\n";
    return out;
}

struct OutputStore
{
    TempInstall install;
    CardStore store { install.appPath() };
    QString friends; // 朋友
    QString classmates; // 朋友/同学
    QString colleagues; // 同事

    OutputStore()
    {
        friends = install.makeFolder(QStringLiteral("朋友"));
        classmates = install.makeFolder(QStringLiteral("朋友/同学"));
        colleagues = install.makeFolder(QStringLiteral("同事"));
    }

    // An entry as the card list shows the card: with its list text.
    CardEntry entry(const QString& folder, int record) const
    {
        QString text;
        try {
            text = cardListText(CardFolder(folder).read(record));
        } catch (const FileError&) {
            // A card that cannot be read is listed without text.
        }
        return CardEntry { text, { folder, record }, false };
    }
};

} // namespace velmora::test
