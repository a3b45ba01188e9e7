// Not a test: the output windows on sample cards, for a look at them, and the
// printing commands on the system's default printer for scripts/print-check.sh.
//   output_preview [preview|export]     shows the window
//   output_preview pdf FILE             writes the preview's pages into FILE
//   output_preview print DIR            prints the sample list directly and from
//                                       the preview, writes the text DIR/expected.txt
#include "output/cardtext.h"
#include "output/ui/exportdialog.h"
#include "output/ui/outputcommands.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "platform/ui/messages.h"
#include "shell/ui/application.h"
#include "store/ui/cardlistmodel.h"
#include "tests/output/outputfixture.h"

#include <QApplication>
#include <QFile>
#include <QStringDecoder>

#include <cstdio>

using namespace velmora;

// Builds twenty sample cards, then picks the mode from the first argument. The print and pdf modes
// finish without an event loop; a missing or unknown argument ends in the preview window.
int main(int argc, char** argv)
{
    // Runs before the application object is built and prepared, so neither of those steps can come
    // ahead of the settings isolation.
    test::isolateSettings();
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    test::OutputStore s;
    const QStringList names = QStringLiteral("欧阳明月 李晓红 王建国 陈静 张伟 刘洋 杨帆 赵敏 黄磊 周杰 吴昊 "
                                             "徐丽 孙强 马超 朱琳 胡军 郭涛 何平 林峰 罗文")
                                  .split(u' ');
    QList<CardEntry> entries;
    // The count must match the twenty names above. Every third card, starting with the first, goes
    // to the classmates folder: 7 there and 13 among the friends.
    for (int i = 0; i < 20; ++i) {
        const QString folder = i % 3 ? s.friends : s.classmates;
        const int n = test::storeCard(s.store, folder, [&](CardRecord& c) {
            c.setText(Field::Name, names.at(i));
            c.setSex(i % 2);
            // The pieces keep the date well formed for all twenty cards: i = 12 gives 1972-04-12,
            // since 1 + 12 % 9 is 4 and 12 % 10 is 2.
            c.setText(Field::Birthday, QStringLiteral("19%1-0%2-1%3").arg(60 + i).arg(1 + i % 9).arg(i % 10));
            c.setText(Field::Address, QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1));
            // Adding 80 keeps the code at six digits, from 100080 to 100099.
            c.setText(Field::ZIP, QStringLiteral("1000%1").arg(80 + i));
            c.setText(Field::Tele, QStringLiteral("010-6275%1").arg(1000 + i), 0);
            c.setText(Field::EMail, QStringLiteral("user%1@example.cn").arg(i), 0);
            c.setText(Field::Com, QStringLiteral("维墨拉科技有限公司"));
            c.setText(Field::ComTele, QStringLiteral("0755-8300%1").arg(1000 + i), 1);
        });
        // Entries keep the order of creation, so cards of the two folders are mixed in the list.
        entries << s.entry(folder, n);
    }
    CardListModel list;
    list.setEntries(entries);

    if (which == u"print") {
        const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
        QByteArray text;
        // Uses the same entries in the same order as the list that is printed, so the text can be
        // compared with the paper output. It is converted from GBK to UTF-8 before saving.
        writeEntryCards(text, s.store, entries);
        QFile expected(dir + QStringLiteral("/expected.txt"));
        expected.open(QIODevice::WriteOnly);
        expected.write(QString(QStringDecoder("GBK").decode(text)).toUtf8());
        // Messages are answered automatically so that a failure cannot block an unattended run;
        // its text is taken from the history and sent to standard error, with exit code 1.
        messages::setAutoAnswer(true);
        std::printf("default printer: %s\n", qPrintable(defaultPrinterName()));
        if (!printCardSet(nullptr, s.store, list, CardSet::List)) {
            std::fprintf(stderr, "direct printing failed: %s\n", qPrintable(messages::history().last().text));
            return 1;
        }
        // The second path prints the same list through the preview, and is reached only when
        // direct printing succeeded.
        PreviewWindow preview(s.store, list);
        if (!preview.printPages()) {
            std::fprintf(stderr, "printing from the preview failed: %s\n",
                qPrintable(messages::history().last().text));
            return 1;
        }
        return 0;
    }
    if (which == u"pdf") {
        // The preview is never shown here; its pages go straight to the file, preview.pdf in the
        // working folder if no name is given.
        PreviewWindow preview(s.store, list);
        preview.writePdf(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("preview.pdf"));
        return 0;
    }
    if (which == u"export") {
        ExportDialog dlg(s.store, list, CardSet::List);
        dlg.show();
        return app.exec();
    }
    PreviewWindow preview(s.store, list);
    preview.show();
    return app.exec();
}
