/*
 * Copying reads the single selected row, while selecting and moving work on the whole selection of
 * the same list model. A move first groups the selected rows by source folder, then moves one
 * folder at a time and takes the moved entries off the list after each batch. The variant with a
 * window only wraps this move, feeding its counts to a progress dialog and its cancel state back.
 */
#include "shell/ui/cardlistcommands.h"

#include "platform/errors.h"
#include "platform/ui/clipboard.h"
#include "store/cardfolder.h"
#include "store/cardfolders.h"
#include "store/ui/cardlistmodel.h"

#include <QCoreApplication>
#include <QHash>
#include <QProgressDialog>
#include <QStringList>

namespace velmora {

void copySelectedName(const CardListModel& list)
{
    const int row = list.currentSelectedRow();
    putOnClipboard(row >= 0 ? list.entry(row).text : QString());
}

void copySelectedEmail(const CardListModel& list)
{
    const int row = list.currentSelectedRow();
    QString mail;
    if (row >= 0) {
        const CardRef ref = list.entry(row).ref;
        try {
            mail = CardFolder(ref.folder).read(ref.record).text(Field::Email, 0);
            // A card without an address passes on an empty text that is not null, so it stays
            // distinct from the null text for no selection or an unreadable card.
            if (mail.isNull())
                mail = QStringLiteral("");
        } catch (const FileError&) {
            // An unreadable card has no address to copy: the clipboard is emptied.
            mail = QString();
        }
    }
    putOnClipboard(mail);
}

namespace {
// One range from first to last row changes the selection in a single call. An empty list has no
// last row to build the range from.
void selectEveryRow(CardListModel& list, QItemSelectionModel::SelectionFlags how)
{
    if (list.rowCount() == 0)
        return;
    list.selection()->select(QItemSelection(list.index(0), list.index(list.rowCount() - 1)), how);
}
} // namespace

void selectAllCards(CardListModel& list)
{
    selectEveryRow(list, QItemSelectionModel::Select);
}

void invertCardSelection(CardListModel& list)
{
    selectEveryRow(list, QItemSelectionModel::Toggle);
}

void moveSelectedCards(CardListModel& list, const QString& target, QList<CardRef>* moved,
    const std::function<bool(qsizetype done, qsizetype total)>& progress)
{
    if (target.isEmpty())
        return;
    const QList<int> rows = list.selectedRows();
    // The folders in the order their last selected entry comes, each with its
    // cards last to first.
    QStringList sources;
    // The hash has no order of its own, so sources keeps it. If rows 2, 5 and 7 lie in folders A,
    // B and A, the backward walk gives sources A, B and the cards of A as 7, 2.
    QHash<QString, QList<ListedCard>> bySource;
    for (auto it = rows.crbegin(); it != rows.crend(); ++it) {
        const CardEntry& entry = list.entry(*it);
        auto found = bySource.find(entry.ref.folder);
        if (found == bySource.end()) {
            sources << entry.ref.folder;
            found = bySource.insert(entry.ref.folder, {});
        }
        found->append({ entry.ref.record, entry.text });
    }
    // All rows are resolved to cards before this point, because removing entries below shifts the
    // row numbers.
    const qsizetype total = rows.size();
    qsizetype done = 0;
    bool changed = false;
    for (const QString& source : sources) {
        const QList<ListedCard>& cards = bySource.value(source);
        BatchMove batch;
        try {
            // The offset turns a batch's own count into one over all cards: with 3 cards done, the
            // next batch's first written card reports 4.
            batch = moveCards(source, target, cards,
                progress ? [&](qsizetype written) { return progress(done + written, total); }
                         : std::function<bool(qsizetype)>());
        } catch (const WriteCancelled&) {
            // Leaving before removeCards keeps the cards of the cancelled batch listed; earlier
            // batches are already off the list.
            return;
        }
        // Counts the whole batch, changed cards left behind included, so that done can reach
        // total.
        done += cards.size();
        QList<CardRef> refs;
        refs.reserve(batch.moved.size());
        for (int record : batch.moved)
            refs.append({ source, record });
        // Updating the list and *moved after each batch keeps them matching what was moved, even
        // when a later batch throws.
        list.removeCards(refs);
        if (moved)
            *moved << refs;
        changed = changed || !batch.changed.isEmpty();
        if (progress && !progress(done, total))
            return;
    }
    if (changed)
        throw CardChanged();
}

void moveSelectedCardsWithProgress(
    QWidget* owner, CardListModel& list, const QString& target, QList<CardRef>* moved)
{
    QProgressDialog progress(owner);
    progress.setObjectName(QStringLiteral("MoveProgress"));
    progress.setWindowTitle(QStringLiteral("正在移动名片..."));
    progress.setCancelButtonText(QStringLiteral("取消"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(1000);
    // The last count equals the maximum, at which the dialog would otherwise reset and hide
    // itself.
    progress.setAutoClose(false);
    progress.setAutoReset(false);
    progress.setMinimumWidth(360);
    const qsizetype total = list.selectedRows().size();
    // A range of 0 to 0 would show a busy bar, so an empty selection still gets a maximum of 1.
    progress.setRange(0, int(std::max<qsizetype>(1, total)));
    progress.setValue(0);
    moveSelectedCards(list, target, moved, [&](qsizetype done, qsizetype all) {
        progress.setLabelText(QStringLiteral("已移动 %1 / %2 张名片").arg(done).arg(all));
        progress.setValue(int(done));
        // A modal progress window runs the events itself; a window-less one does not.
        if (!progress.isVisible())
            QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
        return !progress.wasCanceled();
    });
}

} // namespace velmora
