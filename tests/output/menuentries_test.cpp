// The main window's export and print entries reach their commands.
#include "contact/ui/modalrunner.h"
#include "output/textfile.h"
#include "output/ui/exportdialog.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "platform/ui/messages.h"
#include "prefs/settings.h"
#include "shell/ui/cardviews.h"
#include "shell/ui/maincommands.h"
#include "shell/ui/mainwindow.h"
#include "tests/output/fakeprintservice.h"
#include "tests/output/outputfixture.h"

#include <QAction>
#include <QListView>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

using namespace velmora;

namespace {

// Triggers the window's actions while a modal runner stands in for the dialogs and a fake service
// for the printer, then checks what each of them was given.
TEST(MenuEntries, EveryExportAndPrintEntryRunsItsCommand)
{
    test::clearSettings();
    messages::setAutoAnswer(true);
    test::OutputStore s;
    for (const char16_t* name : { u"张三", u"李四", u"王五" })
        test::storeCard(
            s.store, s.friends, [&](CardRecord& c) { c.setText(Field::Name, QString::fromUtf16(name)); });
    Settings settings;
    MainWindow window(s.store, settings);
    ASSERT_TRUE(window.startUp({ QStringLiteral("velmora") }));
    window.show();
    window.listFolderCards(s.friends);
    ASSERT_EQ(window.cardList().rowCount(), 3);
    // Selects the middle row, which is 李四. The commands for selected cards must find this one
    // card, and the text checks below look for its name.
    window.cardList().selection()->select(window.cardList().index(1), QItemSelectionModel::Select);

    QStringList shown;
    // Receives a dialog in place of its modal loop and notes its kind with the card set or the
    // number of lines it was opened on.
    setModalRunner([&](QDialog& d) {
        if (auto* e = qobject_cast<ExportDialog*>(&d))
            shown << QStringLiteral("export %1").arg(int(e->cardSet()));
        else if (auto* p = qobject_cast<PreviewWindow*>(&d))
            shown << QStringLiteral("preview %1 lines").arg(p->pages().lines().size());
    });
    QTemporaryDir jobs;
    test::FakePrintService::State printer;
    printer.folder = jobs.path();
    test::FakePrintService::Installed service(printer);
    const MainCommands& c = window.commands();
    // Without a printer installed the print entries are disabled; a printer is assumed here.
    for (QAction* a : { c.printList, c.printAll, c.printPreview, c.printSelected, c.printLabels })
        a->setEnabled(true);

    c.exportAll->trigger();
    c.exportSelected->trigger();
    c.exportList->trigger();
    c.printPreview->trigger();
    // The numbers are CardSet values in the order of the triggers: 0 for all, 2 for the selection,
    // 1 for the list. The preview's 15 lines are three cards of five lines.
    EXPECT_EQ(
        shown, (QStringList { u"export 0"_qs, u"export 2"_qs, u"export 1"_qs, u"preview 15 lines"_qs }));

    // Only a name was stored, so the birthday ends after its colon and an unset sex reads 女.
    c.printSelected->trigger();
    EXPECT_EQ(readTextFile(printFilePath(s.store)),
        test::gbkLines({ u"姓名:李四"_qs, u"姓别:女"_qs, u"关系:朋友"_qs, u"生日:"_qs, u" "_qs }));
    c.printLabels->trigger();
    EXPECT_TRUE(readTextFile(printFilePath(s.store)).contains(test::gbkLines({ u"    李四   收"_qs })));
    c.printAll->trigger();
    c.printList->trigger();
    // Each command writes the print file anew: after four of them it holds the 15 line ends of the
    // last one, not a sum.
    EXPECT_EQ(readTextFile(printFilePath(s.store)).count("\r\n"), 15);
    // One job each for the selection, the labels, all cards and the list; the preview opened above
    // sent none.
    EXPECT_EQ(printer.jobs.size(), 4);

    // "打印..." from the keyboard.
    shown.clear();
    // A shortcut needs its window to be active, so the key is not sent before the activation has
    // arrived.
    window.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    window.nameList()->setFocus();
    QCoreApplication::processEvents();
    // A disabled action ignores its shortcut, so the state is set again after the events were
    // processed.
    c.printPreview->setEnabled(true);
    ASSERT_TRUE(c.printPreview->isEnabled());
    ASSERT_EQ(c.printPreview->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_P));
    QTest::keyClick(window.nameList(), Qt::Key_P, Qt::ControlModifier);
    EXPECT_EQ(shown, QStringList { u"preview 15 lines"_qs });

    // The runner holds references to local variables and must go before they do.
    setModalRunner({});
    messages::setAutoAnswer(false);
}

} // namespace
