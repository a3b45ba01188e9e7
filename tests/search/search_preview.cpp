// Shows one of the search windows with sample data, for a look at it:
// search_preview search|zip|addzip|birthday
#include "search/ui/addzipdialog.h"
#include "search/ui/birthdaydialog.h"
#include "search/ui/searchdialog.h"
#include "search/ui/zipdialog.h"
#include "store/ui/cardlistmodel.h"
#include "tests/search/searchfixture.h"

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QLineEdit>
#include <QTreeWidget>

using namespace velmora;

// Fills a temporary store with four people, opens the window named by the first argument and runs
// until it is closed. Without an argument, or with an unknown word, it is the search window.
int main(int argc, char** argv)
{
    test::isolateSettings();
    QApplication app(argc, argv);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("search");
    test::SearchStore s;
    const QDate today = QDate::currentDate();
    const std::pair<const char16_t*, const char16_t*> people[]
        = { { u"欧阳明月", u"1970" }, { u"李晓红", u"1988" }, { u"王建国", u"1955" }, { u"陈静", u"2001" } };
    // Switches with each person: the women go to 朋友 and the men to 朋友\同学, so both a top folder and
    // one inside it have entries.
    bool man = false;
    for (const auto& [name, year] : people) {
        test::putCard(s.store, man ? s.classmates : s.friends, [&](CardRecord& c) {
            c.setText(Field::Name, QString::fromUtf16(name));
            // Month and day are today's, padded to two digits, so that the birthday window has
            // something to show.
            c.setText(Field::Birthday,
                QStringLiteral("%1-%2-%3")
                    .arg(QString::fromUtf16(year))
                    .arg(today.month(), 2, 10, QLatin1Char('0'))
                    .arg(today.day(), 2, 10, QLatin1Char('0')));
            c.setSex(man);
        });
        man = !man;
    }
    // The zip windows work on this copy, so a code added there does not change the original file.
    QFile::copy(test::binDir() + QStringLiteral("/Zip.Cod"), s.install.appPath() + QStringLiteral("Zip.Cod"));

    CardListModel list;
    // Declared after the store and the list model it may refer to, and therefore destroyed before
    // them.
    std::unique_ptr<QDialog> dialog;
    if (which == u"zip") {
        auto* zip = new ZipCodeDialog(s.install.appPath());
        zip->findChild<QLineEdit*>(QStringLiteral("TxtAero"))->setText(QStringLiteral("京北"));
        // Called directly to fill the list, so that there is a first row to select.
        zip->onLookUpClicked();
        zip->list()->setCurrentItem(zip->list()->topLevelItem(0));
        dialog.reset(zip);
    } else if (which == u"addzip") {
        dialog = std::make_unique<AddZipCodeDialog>(s.install.appPath() + QStringLiteral("Zip.Cod"));
    } else if (which == u"birthday") {
        dialog = std::make_unique<BirthdayDialog>(s.store, today, ContactPopup());
    } else {
        auto* search = new SearchDialog(s.store, list, s.friends, today);
        search->findChild<QLineEdit*>(QStringLiteral("TxtPinYin"))->setText(QStringLiteral("zs"));
        search->findChild<QLineEdit*>(QStringLiteral("TxtAge"))->setText(QStringLiteral("20"));
        search->findChild<QLineEdit*>(QStringLiteral("TxtAgeUP"))->setText(QStringLiteral("40"));
        search->findChild<QComboBox*>(QStringLiteral("CobSex"))->setCurrentIndex(1);
        dialog.reset(search);
    }
    dialog->show();
    return app.exec();
}
