// The card editor's commands: new, edit, delete, the button bar, storing,
// the list dialog, the photo and the contact buttons.

#include "editor/ui/cardeditor.h"

#include "contact/ui/contactactions.h"
#include "editor/cardsaving.h"
#include "editor/editorfields.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/filedialogs.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "prefs/settingkeys.h"
#include "store/cardentry.h"

namespace velmora {

namespace {
// After another program changed a folder: its entries in the list read again.
void relistFolder(CardListModel& list, const QString& folder)
{
    // The folder's entries are dropped and the fresh ones go to the end of the list, so its cards
    // lose their old position even when their text did not change.
    QList<CardEntry> entries;
    for (const CardEntry& e : list.entries())
        if (e.ref.folder != folder)
            entries << e;
    QList<CardEntry> fresh;
    listFolderCards(folder, &fresh);
    list.setEntries(entries + fresh);
}
} // namespace

int CardEditor::addTab() const
{
    // A number outside 1 to 7 is passed on as it is; selectTab ignores it and the current tab
    // stays.
    return prefs::readInt(m_host.settings(), prefs::EditorPageOnAdd, 7);
}

void CardEditor::newCard()
{
    if (!m_host.hasFoldersBesidesRoot()) {
        messages::information(this, QStringLiteral("   你必须先建立一些分组来分类存放名片........."));
        return;
    }
    // This comes first because it empties m_ref and takes the target folder from the tree's
    // selection. It leaves the photo alone, so the default one is set below.
    clearEditor();
    setEditable(true);
    m_editingExisting = false;
    setOkCancelEnabled(true);
    showPhoto(m_host.store().defaultPhoto(true));
    selectTab(addTab());
    m_host.showPages();
    focusFirstBox();
}

void CardEditor::editCard()
{
    if (m_host.cardList().rowCount() == 0)
        return;
    setOkCancelEnabled(true);
    m_editingExisting = true;
    setEditable(true);
    m_host.showPages();
    selectTab(addTab());
    focusFirstBox();
}

void CardEditor::deleteSelectedCard()
{
    CardListModel& list = m_host.cardList();
    const int row = list.currentSelectedRow();
    if (list.rowCount() == 0 || row < 0)
        return;
    // Copied, because the entry is still needed after relistFolder or removeRow has changed the
    // list.
    const CardEntry entry = list.entry(row);
    const QString question
        = QStringLiteral("\n     确实要删除") + entry.text + QStringLiteral("这个人的资料吗?\n");
    if (messages::show(this, messages::Icon::None, question, {}, QMessageBox::Ok | QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The disk goes first: the row is removed only when free() did not throw. CardChanged means
    // the list is out of date, so the folder is read again; a FileError leaves the list as it is.
    try {
        CardFolder(entry.ref.folder).free(entry.ref.record, entry.text);
    } catch (const CardChanged& e) {
        messages::warning(this, e.description());
        relistFolder(list, entry.ref.folder);
        return;
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        return;
    }
    list.removeRow(row);
    // If the editor shows this card, its boxes stay filled, but the next store adds a new card
    // instead of replacing the freed record.
    forgetCardIfFreed(entry.ref);
}

bool CardEditor::validateForStore(bool apply)
{
    if (m_folderName.isEmpty()) {
        messages::information(this, QStringLiteral("请在左边列表选择名片所在存放的组"));
        return false;
    }
    // The second argument is true for OK and false for Apply, so the two buttons may judge the
    // same text differently.
    if (!birthdayAccepted(fieldText(Field::Birthday), !apply)) {
        messages::information(this, QStringLiteral("生日日期格式错误,请重新输入..."));
        return false;
    }
    return true;
}

bool CardEditor::storeShownCard()
{
    // Replacing needs both the editing flag and a known card; with either missing the card is
    // added as new.
    std::optional<CardRef> replacing;
    if (m_editingExisting && m_ref)
        replacing = m_ref;
    // The target is the folder in the folder box, not the one the card was read from. A card
    // loaded as {A, 3} while the box stands for B leaves the list as {A, 3} and comes back as an
    // entry of B.
    const QString folder = m_folderPath;
    fillRecordFromEditor();
    int record = 0;
    try {
        record
            = storeCard(m_record, folder, replacing, replacing ? std::optional(m_loadedText) : std::nullopt);
    } catch (const CardChanged& e) {
        // Dereferencing replacing relies on CardChanged being thrown only for a store over an
        // existing card.
        messages::warning(this, e.description());
        relistFolder(m_host.cardList(), replacing->folder);
        showCardOnDisk(*replacing);
        return false;
    } catch (const FileError& e) {
        // The boxes keep every typed value; the user can fix the cause and store again.
        messages::warning(this, e.description());
        // m_ref and m_loadedText are untouched here, so another press tries the same replacement
        // again.
        return false;
    }
    CardListModel& list = m_host.cardList();
    if (replacing)
        list.remove(*replacing);
    // New entries carry the man's picture until the folder is listed again.
    list.append({ m_record.text(Field::Name), { folder, record }, true });
    // The card as stored is what the next store over it compares with.
    m_ref = CardRef { folder, record };
    m_loadedText = cardListText(m_record);
    // Emitted last, so a slot that reads the card list or editorCardRef() finds the stored card.
    emit cardStored();
    return true;
}

void CardEditor::showCardOnDisk(const CardRef& ref)
{
    // The edit is not stored over a card it was not made on, nor kept to be
    // stored as a copy: the editor shows what the disk holds now, for viewing.
    setEditable(false);
    setOkCancelEnabled(false);
    m_editingExisting = false;
    // Stays false when the folder cannot be read, so that case ends with an empty editor, just
    // like a card that is gone.
    bool there = false;
    try {
        there = CardFolder(ref.folder).isUsed(ref.record);
    } catch (const FileError&) {
    }
    if (there) {
        loadCard(ref.record, ref.folder);
        showCardDetails(ref.folder);
    } else {
        clearEditor();
    }
}

void CardEditor::pressOk()
{
    // A refused check or store leaves the user editing, except after CardChanged, where
    // showCardOnDisk has already switched to viewing.
    if (!validateForStore(false) || !storeShownCard())
        return;
    setEditable(false);
    setOkCancelEnabled(false);
    m_editingExisting = false;
}

void CardEditor::pressApply()
{
    if (!validateForStore(true) || !storeShownCard())
        return;
    // The editor stays editable for the next card. m_editingExisting may still be true, but m_ref
    // is now empty, so the next store adds a card.
    clearEditor();
}

void CardEditor::pressCancel()
{
    clearEditor();
    setEditable(false);
    setOkCancelEnabled(false);
    m_editingExisting = false;
}

void CardEditor::showTextOfList(Field field)
{
    // The box shows the first item of the list, read from the record because that is where
    // writeBack puts changes.
    if (listKindOf(field))
        showFieldText(field, m_record.text(field, 0));
}

ContactCard CardEditor::contactCard()
{
    // writeBack and listStored point into this editor, so the result must not outlive it. While
    // viewing, writeBack is null. The mobile number comes from the box, as m_record takes over
    // typed text only in fillRecordFromEditor.
    ContactCard c;
    c.card = m_record;
    c.writeBack = m_editable ? &m_record : nullptr;
    c.mobile = fieldText(Field::Mobile);
    c.listStored = [this](Field f) { showTextOfList(f); };
    return c;
}

void CardEditor::openListDialog(Field field)
{
    if (const ListKind* kind = listKindOf(field))
        openContactList(*kind, contactCard(), window());
}

void CardEditor::choosePhoto()
{
    if (!m_editable)
        return;
    const QString chosen = openFileDialog(
        QStringLiteral("查找照片..."), QStringLiteral("*.bmp,*.gif,*.jpg|*.bmp;*.gif;*.jpg"), QString());
    if (chosen.isEmpty())
        return;
    QString name;
    // Copied before anything on screen changes. The field keeps the name of the copy, which
    // loadCard later looks up in photosPath().
    try {
        name = copyPhotoToFolder(chosen, m_host.store().photosPath());
    } catch (const FileError& e) {
        // The card keeps its previous photo.
        messages::warning(this, e.description());
        return;
    }
    showPhoto(chosen);
    showFieldText(Field::Photo, name);
}

void CardEditor::dialFirstPager()
{
    quickDialPager(this, fieldText(Field::Pager));
}

void CardEditor::dialFirstTelephone()
{
    quickDialTelephone(this, fieldText(Field::Phone));
}

void CardEditor::mailFirstAddress()
{
    quickMail(fieldText(Field::Email));
}

} // namespace velmora
