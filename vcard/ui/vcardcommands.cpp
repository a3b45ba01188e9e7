/*
 * Runs the export and import of vCards from the user interface, from file choice to closing
 * message. Export asks for a path and version, has the cards turned into bytes, writes them and
 * reports the cards left out. Import reads the whole file into memory, shows a preview with
 * probable duplicates, and stores just the cards left checked there. A FileError on either path
 * ends in a warning box instead of reaching the caller.
 */
#include "vcard/ui/vcardcommands.h"

#include "editor/ui/filedialogs.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "vcard/ui/vcardimportdialog.h"
#include "vcard/vcardexport.h"
#include "vcard/vcardimport.h"

#include <QFile>
#include <QFileDialog>
#include <QQueue>

namespace velmora {

namespace {

struct ExportAnswer
{
    QString path;
    vcard::Version version;
};

// Answers queued by setNextVcardExportFile, used up in order, one for each export that gets as far
// as asking for a file.
QQueue<ExportAnswer>& nextAnswers()
{
    static QQueue<ExportAnswer> q;
    return q;
}

const char16_t* const Filter4 = u"vCard 4.0 文件 (*.vcf)";
const char16_t* const Filter3 = u"vCard 3.0 文件 (*.vcf)";

// Sets path and version and returns true, or returns false when the user cancels. The name filter
// picked in the dialog decides the version: the 3.0 filter gives V30, anything else V40.
bool chooseExportFile(QWidget* parent, QString* path, vcard::Version* version)
{
    // A queued answer replaces the dialog, and one with an empty path acts as a cancelled dialog.
    if (!nextAnswers().isEmpty()) {
        const ExportAnswer a = nextAnswers().dequeue();
        *path = a.path;
        *version = a.version;
        return !path->isEmpty();
    }
    QFileDialog dlg(parent, QStringLiteral("导出vCard"), lastDialogFolder());
    dlg.setAcceptMode(QFileDialog::AcceptSave);
    dlg.setFileMode(QFileDialog::AnyFile);
    dlg.setNameFilters({ QString::fromUtf16(Filter4), QString::fromUtf16(Filter3) });
    dlg.setDefaultSuffix(QStringLiteral("vcf"));
    dlg.selectFile(QStringLiteral("名片.vcf"));
    if (dlg.exec() != QDialog::Accepted || dlg.selectedFiles().isEmpty())
        return false;
    *path = dlg.selectedFiles().constFirst();
    *version
        = dlg.selectedNameFilter() == QString::fromUtf16(Filter3) ? vcard::Version::V30 : vcard::Version::V40;
    return true;
}

} // namespace

void setNextVcardExportFile(const QString& path, vcard::Version version)
{
    nextAnswers().enqueue({ path, version });
}

void exportVcards(QWidget* parent, CardStore& store, const QList<CardRef>& cards)
{
    if (cards.isEmpty())
        return;
    QString path;
    vcard::Version version = vcard::Version::V40;
    if (!chooseExportFile(parent, &path, &version))
        return;
    try {
        int count = 0;
        QStringList problems;
        // Cards that cannot be exported are listed in problems and do not stop the rest: the file
        // is still written, and the message below turns into a warning.
        const QByteArray bytes = vcard::exportCards(store, cards, version, &count, &problems);
        vcard::writeFileBytes(path, bytes);
        const QString done = QStringLiteral("已经把 %1 个名片导出到“%2”。").arg(count).arg(path);
        if (problems.isEmpty())
            messages::information(parent, done);
        else
            messages::warning(
                parent, done + QStringLiteral("\n\n有些名片没有导出：\n") + problems.join(u'\n'));
    } catch (const FileError& e) {
        messages::warning(parent, e.description());
    }
}

// Returns the number of cards stored; 0 also stands for a cancelled dialog, a refused file or a
// FileError.
int importVcards(QWidget* parent, CardStore& store, const QString& folder, const QString& folderName)
{
    if (folder.isEmpty()) {
        messages::information(
            parent, QStringLiteral("请先在左边选择一个名片夹，导入的名片将放进这个名片夹。"));
        return 0;
    }
    const QString path = openFileDialog(QStringLiteral("导入vCard"),
        QStringLiteral("vCard 文件 (*.vcf)|*.vcf;*.vcard|所有文件 (*.*)|*"), QStringLiteral("vcf"));
    if (path.isEmpty())
        return 0;
    // The preview holds every card of the file: a file of more than this
    // many goes through the command line, which stores them as they come.
    constexpr qsizetype MostPreviewed = 20000;
    vcard::ReadResult read;
    bool tooMany = false;
    try {
        const QByteArray bytes = vcard::readImportFile(path);
        // Card 20001 and those after it are not kept, just flagged, which bounds the memory the
        // list takes. A file of exactly 20000 cards still passes.
        read.isVcard = vcard::forEachVcard(bytes, [&](vcard::ImportedCard& card) {
            if (read.cards.size() < MostPreviewed)
                read.cards.append(std::move(card));
            else
                tooMany = true;
        });
    } catch (const FileError& e) {
        messages::warning(parent, e.description());
        return 0;
    }
    // The list is cut short at this point, so the whole file is refused rather than imported in
    // part.
    if (tooMany) {
        messages::warning(parent,
            QStringLiteral(
                "“%1”中的名片超过 %2 张，无法在这里逐一预览，没有导入任何名片。请把文件分成几个再导入，"
                "或者用命令行 velmora-cli vcard import 导入。")
                .arg(path)
                .arg(MostPreviewed));
        return 0;
    }
    if (!read.isVcard || read.cards.isEmpty()) {
        messages::warning(parent, QStringLiteral("“%1”不是vCard文件，没有导入任何名片。").arg(path));
        return 0;
    }
    try {
        // The preview gets the cards and their duplicate flags as two separate lists. checkedCards
        // gives indexes into read.cards, so that list must keep its order until the chosen cards
        // are copied out.
        const QList<bool> duplicates = vcard::probableDuplicates(folder, read.cards);
        VcardImportDialog preview(read.cards, duplicates, folderName, parent);
        if (preview.exec() != QDialog::Accepted)
            return 0;
        QList<vcard::ImportedCard> chosen;
        for (int i : preview.checkedCards())
            chosen << read.cards[i];
        const QList<int> stored = vcard::storeCards(store, folder, chosen);
        messages::information(parent, QStringLiteral("已经导入 %1 个名片。").arg(stored.size()));
        return int(stored.size());
    } catch (const FileError& e) {
        messages::warning(parent, e.description());
        return 0;
    }
}

} // namespace velmora
