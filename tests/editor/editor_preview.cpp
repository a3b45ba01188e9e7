// Shows the card editor in a window of the main window's size with a sample
// card and saves a picture of every page: editor_preview OUTDIR.

#include "contact/ui/contactlistdialog.h"
#include "editor/ui/cardeditor.h"
#include "fakehost.h"

#include <QApplication>
#include <QDir>
#include <QTabBar>
#include <QTimer>

using namespace velmora;

int main(int argc, char** argv)
{
    // Has to come before the FakeHost below, whose constructor clears the settings.
    test::isolateSettings();
    QApplication app(argc, argv);
    const QString out = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QDir::tempPath();
    test::FakeHost host;
    // The last part of the backslash path becomes the folder's name, so the host reports 同学 as
    // selected, inside 朋友.
    const QString folder = host.selectFolder(QStringLiteral("朋友\\同学"));
    const QString data = test::sourceDir() + QStringLiteral("/data/install");
    for (const char* f : { "DefPhoto.gif", "defphotof.gif" })
        QFile::copy(data + QStringLiteral("/Photos/") + QString::fromLatin1(f),
            host.store().photosPath() + QString::fromLatin1(f));

    CardRecord c;
    c.setText(Field::Name, QStringLiteral("欧阳明月"));
    c.setText(Field::EnglishName, QStringLiteral("Mingyue Ouyang"));
    c.setText(Field::NamePinyin, QStringLiteral("ouyang mingyue"));
    c.setText(Field::Birthday, QStringLiteral("1970-12-31"));
    c.setText(Field::Nationality, QStringLiteral("汉"));
    c.setText(Field::BloodType, QStringLiteral("O"));
    c.setText(Field::OicqNumber, QStringLiteral("12345678"));
    c.setText(Field::Hobbies, QStringLiteral("围棋、登山"));
    c.setText(Field::Mobile, QStringLiteral("13900001111"));
    c.setText(Field::Phone, QStringLiteral("010-62345678"), 0);
    c.setText(Field::Phone, QStringLiteral("010-62345679"), 1);
    c.setText(Field::Email, QStringLiteral("mingyue@example.com"), 0);
    c.setText(Field::PostalCode, QStringLiteral("100080"));
    c.setText(Field::MailingAddress, QStringLiteral("北京市海淀区中关村大街1号"));
    c.setText(Field::Company, QStringLiteral("维墨拉软件有限公司"));
    c.setText(Field::Department, QStringLiteral("研发部"));
    c.setText(Field::Position, QStringLiteral("经理"));
    c.setText(Field::CompanyPhone, QStringLiteral("010-88886666"), 0);
    c.setText(Field::CompanyAddress, QStringLiteral("北京市海淀区知春路"));
    c.setText(Field::Note, QStringLiteral("大学同学。\r\n喜欢喝茶。"));
    // False is the value the box text 女 gives, so the sample card is a woman's.
    c.setSex(false);
    // The card goes to disk first because the editor loads it by folder and number; the list is
    // then read from the same folder.
    const int n = host.addCard(folder, c);
    host.listFolder(folder);

    CardEditor editor(host);
    editor.setWindowTitle(QStringLiteral("Velmora -维墨拉"));
    editor.resize(1090, 720);
    editor.clearEditor();
    editor.loadCard(n, folder);
    editor.showCardDetails(folder);
    // Setting the variable is enough, even to an empty value.
    if (qEnvironmentVariableIsSet("VELMORA_PREVIEW_EDITING"))
        editor.editCard();
    editor.show();

    // The page selected on the previous tick, 0 before the first. Each tick saves that page and
    // then selects the next, so a page has 300 ms to paint before it is grabbed. Tick 1 only
    // selects page 1; tick 8 saves page 7 and ends the run.
    int page = 0;
    auto* timer = new QTimer(&app);
    QObject::connect(timer, &QTimer::timeout, [&] {
        if (page > 0)
            editor.grab().save(out + QStringLiteral("/editor-page%1.png").arg(page));
        if (page == 7) {
            ContactListDialog dlg(*listKindOf(Field::Phone), editor.editorRecord(), nullptr, &editor);
            dlg.show();
            // The dialog is shown without a loop of its own, so its pending layout and paint
            // events are handled here before the picture is taken.
            QApplication::processEvents();
            dlg.grab().save(out + QStringLiteral("/editor-otherinfo.png"));
            app.quit();
            return;
        }
        editor.selectTab(++page);
    });
    timer->start(300);
    return app.exec();
}
