// velmora-cli's search, birthdays and zip give what the windows show, on the same store.
#include "cli/cli.h"
#include "platform/cp936.h"
#include "search/ui/birthdaydialog.h"
#include "search/ui/searchdialog.h"
#include "search/ui/zipdialog.h"
#include "store/ui/cardlistmodel.h"
#include "tests/search/dialogtest.h"
#include "tests/search/searchfixture.h"

#include <QBuffer>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

#include <gtest/gtest.h>

using namespace velmora;
using namespace velmora::test;

namespace {

// Both sides work on one store: the dialogs take s.store or the install path, and cli() points the
// command at that same install and day. Each test flattens the dialog's rows into tab-separated
// lines like the command's output, so one list comparison checks content and order together.
class SameResults : public ::testing::Test
{
protected:
    SearchStore s;

    // Runs the command inside the test process on memory buffers, with an empty stdin, and returns
    // its output lines. A nonzero exit fails the test and prints stderr, but the test goes on:
    // ASSERT cannot be used in a function that returns a value.
    QStringList cli(const QStringList& args)
    {
        QByteArray outBytes, errBytes;
        QBuffer in, out(&outBytes), err(&errBytes);
        in.open(QIODevice::ReadOnly);
        out.open(QIODevice::WriteOnly);
        err.open(QIODevice::WriteOnly);
        // --date fixes the command's day to the one the dialogs get from s.today; otherwise ages
        // and birthdays would drift with the clock.
        const QStringList all = QStringList { QStringLiteral("--home"), s.install.appPath(),
            QStringLiteral("--date"), s.today.toString(Qt::ISODate) }
            + args;
        EXPECT_EQ(cli::run(all, QString(), &in, &out, &err), 0) << QString::fromUtf8(errBytes).toStdString();
        out.close();
        // Skipping empty parts drops the empty element a closing newline would leave, and any
        // other blank line with it.
        return QString::fromUtf8(outBytes).split(u'\n', Qt::SkipEmptyParts);
    }
    // Empty cells keep their tabs, so a row without an age reads name, sex, two tabs, folder.
    static QStringList rows(QTreeWidget* list, int columns)
    {
        QStringList out;
        for (int r = 0; r < list->topLevelItemCount(); ++r) {
            QStringList cells;
            for (int c = 0; c < columns; ++c)
                cells << list->topLevelItem(r)->text(c);
            out << cells.join(u'\t');
        }
        return out;
    }
};

// One search written twice: args must state the same criteria as boxes, sex and currentFolder, or
// the comparison means nothing.
struct SearchCase
{
    std::vector<std::pair<const char*, QString>> boxes; // dialog box and text
    int sex; // CobSex index, -1 none
    bool currentFolder;
    QStringList args;
};

TEST_F(SameResults, SearchDialogAndCommand)
{
    // Sex 0 pairs with --sex 男 and 1 with 女; currentFolder pairs with --in 同事 because the dialog
    // below is opened on s.colleagues. The --mail case also sets TxtFax to an empty text with no
    // matching argument, so an empty box must act as no criterion.
    const SearchCase cases[] = {
        { {}, -1, false, {} },
        { { { "TxtPinYin", QStringLiteral("ZS") } }, -1, false,
            { QStringLiteral("--pinyin"), QStringLiteral("ZS") } },
        { { { "TxtName", QStringLiteral("张张") } }, -1, false,
            { QStringLiteral("--name"), QStringLiteral("张张") } },
        { { { "TxtTele", QStringLiteral("12345678") } }, -1, false,
            { QStringLiteral("--tele"), QStringLiteral("12345678") } },
        { { { "TxtMail", QStringLiteral("CORP") }, { "TxtFax", QString() } }, -1, false,
            { QStringLiteral("--mail"), QStringLiteral("CORP") } },
        { { { "TxtLetter", QStringLiteral("区京") } }, -1, false,
            { QStringLiteral("--address"), QStringLiteral("区京") } },
        { { { "TxtAge", QStringLiteral("20") }, { "TxtAgeUP", QStringLiteral("30") } }, 1, false,
            { QStringLiteral("--age-from"), QStringLiteral("20"), QStringLiteral("--age-to"),
                QStringLiteral("30"), QStringLiteral("--sex"), QStringLiteral("女") } },
        { { { "TxtAgeUP", QStringLiteral("300") } }, 0, true,
            { QStringLiteral("--in"), QStringLiteral("同事"), QStringLiteral("--age-to"),
                QStringLiteral("300"), QStringLiteral("--sex"), QStringLiteral("男") } },
        { { { "TxtEName", QStringLiteral("mot") } }, -1, true,
            { QStringLiteral("--in"), QStringLiteral("同事"), QStringLiteral("--ename"),
                QStringLiteral("mot") } },
    };
    for (const auto& c : cases) {
        CardListModel list;
        SearchDialog dialog(s.store, list, s.colleagues, s.today);
        dialog.show();
        for (const auto& [box, text] : c.boxes)
            child<QLineEdit>(&dialog, box)->setText(text);
        child<QComboBox>(&dialog, "CobSex")->setCurrentIndex(c.sex);
        child<QComboBox>(&dialog, "CobGroup")->setCurrentIndex(c.currentFolder ? 1 : 0);
        click(&dialog, "BtnSearch");
        // Rebuilds the command's line from the list model: folder relation, record number, card
        // text.
        QStringList shown;
        for (const CardEntry& e : list.entries())
            shown << s.relation(e.ref.folder) + u'\t' + QString::number(e.ref.record) + u'\t' + e.text;
        const QStringList printed = cli(QStringList { QStringLiteral("search") } + c.args);
        EXPECT_EQ(printed, shown) << c.args.join(u' ').toStdString();
        // Two empty lists would compare equal, so every case must also find something.
        EXPECT_FALSE(shown.isEmpty()) << c.args.join(u' ').toStdString();
    }
    // The Cards directory itself as the current folder.
    EXPECT_EQ(cli({ QStringLiteral("search"), QStringLiteral("--in"), QString() }),
        QStringList { QStringLiteral("\t1\t根") });
}

TEST_F(SameResults, BirthdayDialogAndCommand)
{
    putCard(s.store, s.classmates, [](CardRecord& c) {
        c.setText(Field::Name, QStringLiteral("寿星"));
        c.setText(Field::Birthday, QStringLiteral("2020-06-01"));
        c.setSex(false);
    });
    BirthdayDialog dialog(s.store, s.today, {});
    QStringList shown = rows(child<QTreeWidget>(&dialog, "LVBirthday"), 4);
    // The record number is not among the four columns read, yet the command prints it last, so it
    // is added from cardOf().
    for (int r = 0; r < shown.size(); ++r)
        shown[r] += u'\t' + QString::number(dialog.cardOf(r).record);
    EXPECT_EQ(shown.size(), 2);
    EXPECT_EQ(cli({ QStringLiteral("birthdays") }), shown);
    EXPECT_EQ(shown.last(), QStringLiteral("寿星\t女\t0\t朋友\\同学\t2"));

    // Without a year: the same line, its age empty.
    putCard(s.store, s.classmates, [](CardRecord& c) {
        // No sex is set here, and the expected row still reads 女.
        c.setText(Field::Name, QStringLiteral("无年"));
        c.setText(Field::Birthday, QStringLiteral("--06-01"));
    });
    // The first dialog was built before this card was stored, so the rows come from a new one.
    // They are not extended with the record number, hence the expected line ends at the folder.
    BirthdayDialog again(s.store, s.today, {});
    shown = rows(child<QTreeWidget>(&again, "LVBirthday"), 4);
    // Must stop the test on a mismatch, since last() on an empty list is undefined.
    ASSERT_EQ(shown.size(), 3);
    EXPECT_EQ(shown.last(), QStringLiteral("无年\t女\t\t朋友\\同学"));
}

TEST_F(SameResults, ZipDialogAndCommand)
{
    QFile f(s.install.appPath() + QStringLiteral("Zip.Cod"));
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    // The last row has a comma inside its quotes, two fields instead of three and no line end. 北京市
    // holds both characters of 京北 in the other order, while 京北镇 holds them as written.
    f.write(cp936::encode(QStringLiteral("\"北京市\",\"100000\",\"010\"\r\n\"南京市\",\"210000\",\"025\"\r\n"
                                         "\"京北镇\",\"101400\",\"010\"\r\n\"北,海\",\"536000\"")));
    f.close();
    // 无 occurs nowhere in the data and 海 is padded with spaces. The test demands that both sides
    // agree, not which rows they find.
    for (const QString& criterion :
        { QStringLiteral("京北"), QString(), QStringLiteral(" 海 "), QStringLiteral("无") }) {
        ZipCodeDialog dialog(s.install.appPath());
        dialog.show();
        child<QLineEdit>(&dialog, "TxtAero")->setText(criterion);
        click(&dialog, "BtnOk");
        const QStringList shown = rows(child<QTreeWidget>(&dialog, "LVzip"), 3);
        EXPECT_EQ(cli({ QStringLiteral("zip"), criterion }), shown) << criterion.toStdString();
    }
}

} // namespace
