/*
 * Turns a choice of cards in the list into a modal dialog, a preview window or a print job. Both
 * print commands pick their entries first and stop with a message when a selection is empty.
 * Otherwise they give a fill function to one shared helper, which builds the text in memory,
 * writes the print file and spools it. The helper turns the errors it catches into warnings and a
 * false result, and calls the list callback when a card proved to have changed.
 */
#include "output/ui/outputcommands.h"

#include "contact/ui/modalrunner.h"
#include "output/labels.h"
#include "output/textfile.h"
#include "output/ui/exportdialog.h"
#include "output/ui/previewwindow.h"
#include "output/ui/printers.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

namespace velmora {

namespace {

// Writes the print file, then prints it on the default printer.
template <typename Fill>
bool printThroughFile(QWidget* parent, CardStore& store, const ListChanged& changed, Fill&& fill)
{
    try {
        QByteArray text;
        // The text is complete before the print file is touched, so a fill that throws leaves the
        // previous file as it was.
        fill(text);
        const QString file = printFilePath(store);
        try {
            writeTextFile(file, text, WriteMode::Replace);
        } catch (const FileError& e) {
            // Thrown from inside the inner handler, this passes on to the handlers of the outer
            // try.
            throw fileFailure(file, e);
        }
        const std::optional<QString> notice = spoolFile(file, defaultPrinterName(), QString(), parent);
        // Stopped by the user: nothing went to the printer.
        if (!notice)
            return false;
        // An empty notice is a silent success; one with text is shown, and the result is still
        // true.
        if (!notice->isEmpty())
            messages::information(parent, *notice);
    } catch (const CardChanged& e) {
        messages::warning(parent, e.description());
        if (changed)
            changed();
        return false;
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
    // A set that is neither List nor Selected comes back empty, so an empty result alone does not
    // mean there is nothing to print; printCardSet therefore tests the set as well.
    return out;
}

QString nothingSelectedText()
{
    return QStringLiteral("列表中没有选中的名片。");
}

void showExportDialog(
    QWidget* parent, CardStore& store, const CardListModel& list, CardSet set, const ListChanged& changed)
{
    ExportDialog dlg(store, list, set, parent);
    runModal(dlg);
    if (dlg.listChanged() && changed)
        changed();
}

bool printCardSet(
    QWidget* parent, CardStore& store, const CardListModel& list, CardSet set, const ListChanged& changed)
{
    const QList<CardEntry> entries = cardSetEntries(list, set);
    // A blank sheet says nothing: nothing selected is said instead.
    if (set == CardSet::Selected && entries.isEmpty()) {
        messages::information(parent, nothingSelectedText());
        return false;
    }
    return printThroughFile(
        parent, store, changed, [&](QByteArray& text) { writeCardSet(text, store, set, entries); });
}

bool printLabels(QWidget* parent, CardStore& store, const CardListModel& list, const ListChanged& changed)
{
    const QList<CardEntry> entries = cardSetEntries(list, CardSet::Selected);
    if (entries.isEmpty()) {
        messages::information(parent, nothingSelectedText());
        return false;
    }
    return printThroughFile(
        parent, store, changed, [&](QByteArray& text) { writeLabels(text, store, entries, true); });
}

void showPrintPreview(QWidget* parent, CardStore& store, const CardListModel& list,
    const ListChanged& changed, Settings* settings)
{
    PreviewWindow window(store, list, parent, changed, settings);
    runModal(window);
}

} // namespace velmora
