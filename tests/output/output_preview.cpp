// Not a test: the output windows on sample cards, for a look at them, and the
// printing commands on the system's default printer for scripts/print-check.sh.
//   output_preview [preview|export]     shows the window
//   output_preview pdf FILE             writes the preview's pages into FILE
//   output_preview print DIR            prints 300 varied cards (long notes among
//                                       them) directly and from the preview, one
//                                       job each, writes the text DIR/expected.txt
//   output_preview refused              prints them once more and expects the
//                                       service's refusal (exit 0 when reported)
//   output_preview paused               prints them and expects the notice of a
//                                       paused queue (exit 0 when said)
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

// Fills a store with twenty cards, then follows the first argument. The three printing words add
// 300 cards and return without a window; no argument, or an unknown one, falls through to the
// preview at the end.
int main(int argc, char** argv)
{
    // Runs first, before the application object or a window could open any settings.
    test::isolateSettings();
    QApplication app(argc, argv);
    prepareApplication(app);
    const QString which = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QStringLiteral("preview");
    test::OutputStore s;
    // Twenty names. The first loop indexes them directly, so the list must not become shorter than
    // its count.
    const QStringList names = QStringLiteral("欧阳明月 李晓红 王建国 陈静 张伟 刘洋 杨帆 赵敏 黄磊 周杰 吴昊 "
                                             "徐丽 孙强 马超 朱琳 胡军 郭涛 何平 林峰 罗文")
                                  .split(u' ');
    QList<CardEntry> entries;
    for (int i = 0; i < 20; ++i) {
        // Every third card, from 0 on, goes to the classmates and the others to the friends.
        const QString folder = i % 3 ? s.friends : s.classmates;
        const int n = test::storeCard(s.store, folder, [&](CardRecord& c) {
            c.setText(Field::Name, names.at(i));
            c.setSex(i % 2);
            // The fixed digits in the pattern keep month and day at two places: card 19 gets
            // 1979-02-19.
            c.setText(Field::Birthday, QStringLiteral("19%1-0%2-1%3").arg(60 + i).arg(1 + i % 9).arg(i % 10));
            c.setText(Field::HomeAddress, QStringLiteral("北京市海淀区中关村大街%1号").arg(i + 1));
            c.setText(Field::PostalCode, QStringLiteral("1000%1").arg(80 + i));
            c.setText(Field::Phone, QStringLiteral("010-6275%1").arg(1000 + i), 0);
            c.setText(Field::Email, QStringLiteral("user%1@example.cn").arg(i), 0);
            c.setText(Field::Company, QStringLiteral("维墨拉科技有限公司"));
            // Placed at index 1 with nothing at index 0, so the list of company phones begins with
            // a gap.
            c.setText(Field::CompanyPhone, QStringLiteral("0755-8300%1").arg(1000 + i), 1);
        });
        entries << s.entry(folder, n);
    }
    CardListModel list;
    list.setEntries(entries);

    if (which == u"print" || which == u"refused" || which == u"paused") {
        // 300 cards of every kind: both sexes, folders, lists with gaps, long notes.
        QList<CardEntry> many;
        for (int i = 0; i < 300; ++i) {
            const QString folder = i % 3 == 0 ? s.classmates : i % 3 == 1 ? s.friends : s.colleagues;
            const int n = test::storeCard(s.store, folder, [&](CardRecord& c) {
                // The names repeat after twenty cards, and the number keeps them apart: card 20 is
                // 欧阳明月20.
                c.setText(Field::Name, names.at(i % names.size()) + QString::number(i));
                c.setSex(i % 2);
                // No padding here, so the dates vary in length: card 0 has 1950-1-1 and card 299
                // has 1999-12-20. Days end at 28, which exists in each month.
                c.setText(Field::Birthday,
                    QStringLiteral("19%1-%2-%3").arg(50 + i % 50).arg(1 + i % 12).arg(1 + i % 28));
                c.setText(Field::Nationality, i % 4 ? QStringLiteral("汉族") : QStringLiteral("回族"));
                c.setText(Field::HomeAddress, QStringLiteral("长春市民主大街%1号户口所在地").arg(i));
                // 100 + i stays between 100 and 399, which keeps the code at six digits.
                c.setText(Field::PostalCode, QStringLiteral("130%1").arg(100 + i));
                // The remainders move the entries through the lists and leave the places before
                // them empty: card 7 has its phone at index 2, its e-mail at 1 and its company
                // phone at 7.
                c.setText(Field::Phone, QStringLiteral("0431-8%1").arg(1000000 + i), i % 5);
                c.setText(Field::Email, QStringLiteral("card%1@example.cn").arg(i), i % 3);
                c.setText(Field::Company, QStringLiteral("大日生物科技有限公司"));
                c.setText(Field::CompanyPhone, QStringLiteral("0755-8%1").arg(3000000 + i), i % 10);
                // Cards 0, 7, 14 and so on up to 294, 43 in number, get a long note. The sentence
                // is repeated until it reaches 480 characters and then cut to exactly that length.
                if (i % 7 == 0) {
                    QString note;
                    while (note.size() < 480)
                        note += QStringLiteral("第%1号备注：生日那天女儿长大了，民户口本放在大柜子里。")
                                    .arg(i);
                    c.setText(Field::Note, note.left(480));
                }
            });
            many << s.entry(folder, n);
        }
        // Takes the place of the twenty entries in the model. Their cards stay in the store, but
        // CardSet::List prints what the model holds.
        list.setEntries(many);
        // Messages are answered without a user, and their texts are read from the history
        // afterwards.
        messages::setAutoAnswer(true);
        std::printf("default printer: %s\n", qPrintable(defaultPrinterName()));
        if (which == u"paused") {
            const bool printed = printCardSet(nullptr, s.store, list, CardSet::List);
            // last() must not be called on an empty list, so having no message counts as an empty
            // text and fails the check below.
            const QString said = messages::history().isEmpty() ? QString() : messages::history().last().text;
            std::printf("%s\n", qPrintable(said));
            // A paused queue still takes the job: success needs both the result true and the
            // notice.
            return printed && said.contains(QStringLiteral("已暂停")) ? 0 : 1;
        }
        if (which == u"refused") {
            // Here the result is turned round: a job reported as printed is the failure.
            if (printCardSet(nullptr, s.store, list, CardSet::List)) {
                std::fprintf(stderr, "a refused job was reported as printed\n");
                return 1;
            }
            std::printf("%s\n", qPrintable(messages::history().last().text));
            return 0;
        }
        const QString dir = argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral(".");
        QByteArray text;
        // Takes the same entries in the same order as the model, so the text can be compared with
        // what the two jobs print.
        writeEntryCards(text, s.store, many);
        QFile expected(dir + QStringLiteral("/expected.txt"));
        expected.open(QIODevice::WriteOnly);
        // The card text is in GBK and the file is written in UTF-8. It is produced before the
        // first job, so it does not depend on the printing.
        expected.write(QString(QStringDecoder("GBK").decode(text)).toUtf8());
        // The direct job goes first; if it fails, the preview's job is not sent.
        if (!printCardSet(nullptr, s.store, list, CardSet::List)) {
            std::fprintf(stderr, "direct printing failed: %s\n", qPrintable(messages::history().last().text));
            return 1;
        }
        // Prints from the preview's own pages without showing the window.
        PreviewWindow preview(s.store, list);
        if (!preview.printPages()) {
            std::fprintf(stderr, "printing from the preview failed: %s\n",
                qPrintable(messages::history().last().text));
            return 1;
        }
        return 0;
    }
    if (which == u"pdf") {
        PreviewWindow preview(s.store, list);
        preview.writePdf(argc > 2 ? QString::fromLocal8Bit(argv[2]) : QStringLiteral("preview.pdf"));
        return 0;
    }
    if (which == u"export") {
        // Opened on the list's cards; the event loop keeps the dialog alive until the application
        // quits.
        ExportDialog dlg(s.store, list, CardSet::List);
        dlg.show();
        return app.exec();
    }
    PreviewWindow preview(s.store, list);
    preview.show();
    return app.exec();
}
