#pragma once
// A small card store with folders on three levels, for the search, the
// birthday list and the command-line tool alike.

#include "platform/paths.h"
#include "store/cardstore.h"
#include "tests/support/testenv.h"

#include <QDate>
#include <QDateTime>
#include <QDir>
#include <QDirIterator>
#include <QFile>

#include <ctime>
#include <fcntl.h>
#include <sys/stat.h>

#include <functional>

namespace velmora::test {

// Stores a card in the folder under the lowest free number; gives the number.
inline int putCard(CardStore&, const QString& folder, const std::function<void(CardRecord&)>& fill)
{
    CardRecord c;
    fill(c);
    return CardFolder(folder).add(c);
}

// Sets every card file below `cards` an hour back, as a store that nobody
// is writing looks (the search cache keeps only such folders).
inline void ageCardFiles(const QString& cards)
{
    QDirIterator it(cards, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    const QDateTime past = QDateTime::currentDateTime().addSecs(-3600);
    while (it.hasNext()) {
        QFile f(it.next());
        if (f.open(QIODevice::ReadWrite))
            f.setFileTime(past, QFileDevice::FileModificationTime);
    }
}

// The directories below `cards` (and itself) as if last changed an hour ago.
inline void ageDirectories(const QString& cards)
{
    QStringList dirs { cards };
    QDirIterator it(cards, QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext())
        dirs << it.next();
    const struct timespec past[2] = { { 0, UTIME_OMIT }, { ::time(nullptr) - 3600, 0 } };
    for (const QString& d : dirs)
        ::utimensat(AT_FDCWD, QFile::encodeName(d).constData(), past, 0);
}

// 朋友: 张三 (1), 苏珍 (2); 朋友\同学: 李四 (1); 同事: Tom (1), 王五 (2), 老人 (3);
// a card 根 lies in the Cards directory itself; 空 is a folder without cards.
// Today is 2020-06-01 unless a test says otherwise.
struct SearchStore
{
    TempInstall install;
    CardStore store { install.appPath() };
    QString friends, classmates, colleagues, empty;
    const QDate today { 2020, 6, 1 };

    SearchStore()
    {
        friends = install.makeFolder(QStringLiteral("朋友"));
        classmates = install.makeFolder(QStringLiteral("朋友/同学"));
        colleagues = install.makeFolder(QStringLiteral("同事"));
        empty = install.makeFolder(QStringLiteral("空"));
        putCard(store, friends, [](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("张三"));
            c.setText(Field::NamePinyin, QStringLiteral("zhangsan"));
            c.setSex(true);
            c.setText(Field::Birthday, QStringLiteral("1990-12-31"));
            c.setText(Field::Phone, QStringLiteral("010-1234"), 0);
            c.setText(Field::Phone, QStringLiteral("5678"), 1);
            c.setText(Field::Mobile, QStringLiteral("13900000000"));
            c.setText(Field::Pager, QStringLiteral("77777"), 0);
            c.setText(Field::Email, QStringLiteral("Zhang@Example.com"), 2);
        });
        putCard(store, friends, [](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("苏珍"));
            c.setText(Field::NamePinyin, QStringLiteral("suzhen"));
            c.setSex(false);
            c.setText(Field::CompanyFax, QStringLiteral("ABC-99"), 4);
            c.setText(Field::MailingAddress, QStringLiteral("北京市"));
            c.setText(Field::CompanyMailingAddress, QStringLiteral("海淀区"));
        });
        putCard(store, classmates, [](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("李四"));
            c.setText(Field::NamePinyin, QStringLiteral("lisi"));
            c.setText(Field::EnglishName, QStringLiteral("Li Si"));
            c.setText(Field::Nickname, QStringLiteral("xiaosi"));
            c.setText(Field::Note, QStringLiteral("老同学"));
            c.setSex(true);
            c.setText(Field::Birthday, QStringLiteral("2000-01-01"));
            c.setText(Field::CompanyPhone, QStringLiteral("ext-A1"), 9);
            c.setText(Field::CompanyEmail, QStringLiteral("li@corp.cn"), 4);
        });
        putCard(store, colleagues, [](CardRecord& c) {
            c.setText(Field::EnglishName, QStringLiteral("Tom"));
            c.setSex(false);
            c.setText(Field::Birthday, QStringLiteral("不是日期"));
            c.setText(Field::Fax, QStringLiteral("020-555"));
        });
        putCard(store, colleagues, [](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("王五"));
            c.setSex(true);
            c.setText(Field::Birthday, QStringLiteral("2030-01-01"));
        });
        putCard(store, colleagues, [](CardRecord& c) {
            c.setText(Field::Name, QStringLiteral("老人"));
            c.setSex(true);
            c.setText(Field::Birthday, QStringLiteral("1800-06-01"));
        });
        putCard(
            store, store.cardsPath(), [](CardRecord& c) { c.setText(Field::Name, QStringLiteral("根")); });
    }

    QString relation(const QString& folder) const { return relationPath(install.cardsPath(), folder); }
};

} // namespace velmora::test
