#pragma once
// Cards written straight into a test installation.

#include "store/cardrecord.h"
#include "store/cardstore.h"

#include <QAction>
#include <QMenu>
#include <QString>
#include <QWidget>

namespace velmora::test {

struct CardFields
{
    CardFields(QString n = {}, QString en = {}, QString web = {}, bool isMan = true, QString born = {})
        : name(std::move(n))
        , ename(std::move(en))
        , webName(std::move(web))
        , man(isMan)
        , birthday(std::move(born))
    {
    }
    QString name;
    QString ename;
    QString webName;
    bool man = true;
    QString birthday;
};

// Writes a card into the folder under its lowest free number; gives the number.
inline int addCard(CardStore&, const QString& folder, const CardFields& fields)
{
    CardRecord c;
    c.setText(Field::Name, fields.name);
    c.setText(Field::EnglishName, fields.ename);
    c.setText(Field::Nickname, fields.webName);
    c.setText(Field::Birthday, fields.birthday);
    c.setSex(fields.man);
    return CardFolder(folder).add(c);
}

inline QString cardName(CardStore&, const QString& folder, int record)
{
    return CardFolder(folder).read(record).text(Field::Name);
}

// A menu entry or a menu of a window by its objectName, for tables of entries.
inline QAction* entryNamed(const QWidget& window, const QString& name)
{
    return window.findChild<QAction*>(name);
}
inline QMenu* menuNamed(const QWidget& window, const QString& name)
{
    return window.findChild<QMenu*>(name);
}

} // namespace velmora::test
