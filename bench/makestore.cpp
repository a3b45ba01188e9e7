// Writes a generated store for the whole-process comparisons: a Velmora
// installation with FOLDERS card folders of CARDS cards each, and optionally
// the same contacts as a folder of vCards, one file each, for a plain grep.
//   makestore HOME FOLDERS CARDS [--vdir DIR]
#include "bench/benchcards.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTextStream>

#include <cstdio>

using namespace velmora;

namespace {

// The contact fields that a store card and its vCard share, so both come from one source.
struct Person
{
    QString name, pinyin, ename, tele, mail, address;
};

// Builds contact n from arithmetic alone, so the same n gives the same person in the store and in
// the vCards. For n = 7: index 7 % 5 = 2 gives "李明7" and "liming", with phone 010-62000007. Names
// repeat after 485 contacts (5 × 97), while the English name, phone and mail carry n itself.
Person person(int n)
{
    static const QString family[] = { QStringLiteral("张"), QStringLiteral("王"), QStringLiteral("李"),
        QStringLiteral("赵"), QStringLiteral("孙") };
    // Parallel to `family`: both are indexed by n % 5, so their order must match.
    static const QString pinyin[] = { QStringLiteral("zhang"), QStringLiteral("wang"), QStringLiteral("li"),
        QStringLiteral("zhao"), QStringLiteral("sun") };
    return { family[n % 5] + QStringLiteral("明%1").arg(n % 97), pinyin[n % 5] + QStringLiteral("ming"),
        QStringLiteral("Ming %1").arg(n), QStringLiteral("010-%1").arg(62000000 + n),
        QStringLiteral("ming%1@example.cn").arg(n),
        QStringLiteral("北京市海淀区中关村大街%1号").arg(n % 300) };
}

bool writeText(const QString& path, const QString& text)
{
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    return f.write(text.toUtf8()) >= 0;
}

} // namespace

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    const QStringList args = app.arguments();
    // The program name counts as the first argument, so 4 means all three positional ones are
    // there.
    if (args.size() < 4) {
        std::fputs("usage: makestore HOME FOLDERS CARDS [--vdir DIR]\n", stderr);
        return 2;
    }
    const QString home = QDir(args[1]).absolutePath() + u'/';
    const int folders = args[2].toInt();
    const int perFolder = args[3].toInt();
    QString vdir;
    // Options are read in pairs: a trailing --vdir without a value is ignored, and the last of
    // several wins.
    for (qsizetype i = 4; i + 1 < args.size(); i += 2) {
        if (args[i] == u"--vdir")
            vdir = args[i + 1];
    }
    const QString cards = home + QStringLiteral("Cards/");
    // Ten top folders, the rest as sub-folders below them, as a grown store looks.
    const int tops = qMax(1, folders / 100);
    // 1000 folders give 10 tops of 100; 250 give 2 of 125. The lower bound of 1 keeps
    // grownFolderPath from dividing by zero.
    const int perTop = qMax(1, folders / tops);
    for (int f = 0; f < folders; ++f) {
        const QString folder = bench::grownFolderPath(cards, f, perTop);
        bench::writeCardFolder(folder, perFolder, [&](int i, CardRecord& card) {
            // Running number across all folders: card 5 of folder 3, at 100 per folder, is 305,
            // the same person as 305.vcf.
            const int n = f * perFolder + i;
            const Person p = person(n);
            card.setText(Field::Name, p.name);
            card.setText(Field::NamePinyin, p.pinyin);
            card.setText(Field::EnglishName, p.ename);
            card.setSex(n % 2);
            // Days stop at 28, so the date exists in every month; n = 70 gives 1960-11-15, without
            // zero padding.
            card.setText(Field::Birthday,
                QStringLiteral("%1-%2-%3").arg(1950 + n % 60).arg(1 + n % 12).arg(1 + n % 28));
            card.setText(Field::Phone, p.tele, 0);
            card.setText(Field::Phone, QStringLiteral("021-%1").arg(53000000 + n), 1);
            card.setText(Field::CompanyPhone, QStringLiteral("0755-%1").arg(83000000 + n), 0);
            card.setText(Field::Email, p.mail, 0);
            card.setText(Field::MailingAddress, p.address);
            card.setText(Field::Note, QStringLiteral("同学聚会认识的朋友"));
        });
    }
    const int total = folders * perFolder;
    if (!vdir.isEmpty()) {
        QDir().mkpath(vdir);
        for (int n = 0; n < total; ++n) {
            const Person p = person(n);
            // The first arg fills %1; the second fills %2 to %5 in one pass, with the name going
            // into both FN and N.
            const QString card
                = QStringLiteral("BEGIN:VCARD\r\nVERSION:3.0\r\nUID:velmora-bench-%1\r\nFN:%2\r\n"
                                 "N:%2;;;;\r\nEMAIL;TYPE=home:%3\r\nTEL;TYPE=home:%4\r\n"
                                 "ADR;TYPE=home:;;%5;;;;\r\nEND:VCARD\r\n")
                      .arg(n)
                      .arg(p.name, p.mail, p.tele, p.address);
            if (!writeText(vdir + QStringLiteral("/%1.vcf").arg(n), card))
                return 1;
        }
    }
    std::printf("%d cards in %d folders\n", total, folders);
    return 0;
}
