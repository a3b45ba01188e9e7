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

QQueue<ExportAnswer>& nextAnswers()
{
    static QQueue<ExportAnswer> q;
    return q;
}

const char16_t* const Filter4 = u"vCard 4.0 文件 (*.vcf)";
const char16_t* const Filter3 = u"vCard 3.0 文件 (*.vcf)";

bool chooseExportFile(QWidget* parent, QString* path, vcard::Version* version)
{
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
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        messages::warning(parent, f.errorString());
        return 0;
    }
    const vcard::ReadResult read = vcard::readVcards(f.readAll());
    if (!read.isVcard || read.cards.isEmpty()) {
        messages::warning(parent, QStringLiteral("“%1”不是vCard文件，没有导入任何名片。").arg(path));
        return 0;
    }
    try {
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
