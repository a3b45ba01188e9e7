#include "output/ui/outputcommands.h"

#include "contact/ui/modalrunner.h"
#include "output/labels.h"
#include "output/textfile.h"
#include "output/ui/exportdialog.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

namespace velmora {

namespace {

// Writes the print file, then prints it on the default printer.
template <typename Fill> bool printThroughFile(QWidget* parent, CardStore& store, Fill&& fill)
{
    try {
        QByteArray text;
        fill(text);
        const QString file = printFilePath(store);
        writeTextFile(file, text, WriteMode::Replace);
        const QString notice = spoolFile(file, defaultPrinterName(), QString());
        if (!notice.isEmpty())
            messages::information(parent, notice);
    } catch (const FileError& e) {
        messages::warning(parent, e.description());
        return false;
    }
    return true;
}

} // namespace

QList<CardEntry> cardSetEntries(const CardListModel& list, CardSet set)
{
    if (set == CardSet::List)
        return list.entries();
    QList<CardEntry> out;
    if (set == CardSet::Selected)
        for (int row : list.selectedRows())
            out << list.entry(row);
    return out;
}

void showExportDialog(QWidget* parent, CardStore& store, const CardListModel& list, CardSet set)
{
    ExportDialog dlg(store, list, set, parent);
    runModal(dlg);
}

bool printCardSet(QWidget* parent, CardStore& store, const CardListModel& list, CardSet set)
{
    return printThroughFile(
        parent, store, [&](QByteArray& text) { writeCardSet(text, store, set, cardSetEntries(list, set)); });
}

bool printLabels(QWidget* parent, CardStore& store, const CardListModel& list)
{
    return printThroughFile(parent, store,
        [&](QByteArray& text) { writeLabels(text, store, cardSetEntries(list, CardSet::Selected)); });
}

void showPrintPreview(QWidget* parent, CardStore& store, const CardListModel& list)
{
    PreviewWindow window(store, list, parent);
    runModal(window);
}

} // namespace velmora
