// Shows one window of settings, help, password, tips or maintenance, for a
// look at it: prefs_preview pages|about|prompt|password|tips|replace|progress [PNG]
// With PNG the window is also saved as a picture (for the manual).
#include "maintenance/ui/copyprogress.h"
#include "prefs/settingkeys.h"
#include "prefs/ui/aboutdialog.h"
#include "prefs/ui/pageprefsdialog.h"
#include "prefs/ui/passworddialogs.h"
#include "prefs/ui/tipsdialog.h"
#include "shell/ui/application.h"
#include "tests/support/testenv.h"

#include <QApplication>
#include <QLineEdit>
#include <QMessageBox>
#include <QProgressDialog>
#include <QTimer>

using namespace velmora;

// Returns 2 for a name it does not know, 0 after the replace question, and the event loop's result
// for the other windows. Without arguments the pages window is shown and no picture is saved.
int main(int argc, char** argv)
{
    test::isolateSettings();
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("pages");
    const QString png = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QString();
    Settings settings;
    // The tips window steps on from the stored number when it opens, so 0 brings up tip 1.
    prefs::writeInt(settings, prefs::CurrentTip, 0);

    QWidget* w = nullptr;
    if (which == u"pages") {
        w = new PagePrefsDialog(settings);
    } else if (which == u"about") {
        w = new AboutDialog;
    } else if (which == u"prompt") {
        auto* p = new PasswordPrompt(settings);
        p->passwordBox()->setText(QStringLiteral("secret"));
        w = p;
    } else if (which == u"password") {
        auto* p = new PasswordDialog(settings);
        p->firstBox()->setText(QStringLiteral("abc"));
        w = p;
    } else if (which == u"tips") {
        w = new TipsDialog(QCoreApplication::applicationDirPath() + QStringLiteral("/../bin/"), settings);
    } else if (which == u"progress") {
        auto* p = new QProgressDialog;
        p->setWindowTitle(QStringLiteral("正在复制..."));
        p->setCancelButtonText(QStringLiteral("取消"));
        p->setLabelText(QStringLiteral("已复制 1234 / 2000 个文件\ncard.Crd"));
        // The range is set first: a new QProgressDialog ends at 100, and its bar would not take
        // 1234.
        p->setRange(0, 2000);
        p->setValue(1234);
        p->setMinimumWidth(420);
        w = p;
    } else if (which == u"replace") {
        // The timer is started before the question, because askReplaceCard returns after its modal
        // box is closed and the timer fires in that box's event loop. Without PNG the box waits
        // for a real answer.
        QTimer::singleShot(800, [png] {
            if (QWidget* box = QApplication::activeModalWidget()) {
                if (!png.isEmpty()) {
                    box->grab().save(png);
                    box->close();
                }
            }
        });
        askReplaceCard(nullptr, QStringLiteral("/home/user/备份/Cards/朋友/card.Crd"),
            QStringLiteral("/home/user/备份/Cards/朋友/card.Spc"));
        return 0;
    }
    if (!w)
        return 2;
    w->show();
    // The delay gives the window time to be laid out and painted before it is grabbed. The program
    // goes on running after the save until the window is closed.
    if (!png.isEmpty())
        QTimer::singleShot(800, [w, png] { w->grab().save(png); });
    return app.exec();
}
