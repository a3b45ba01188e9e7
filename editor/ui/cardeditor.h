#pragma once
// The card editor: the seven pages on the tab strip and the button bar under
// them. It shows one card for viewing or editing, keeps its own working record
// (so listing, searching and printing, which read into the store's current
// card, never disturb an edit), and stores, replaces and deletes cards through
// the card store. The main window places it in its right pane.

#include "contact/ui/contactactions.h"
#include "editor/listkinds.h"
#include "store/cardstore.h"

#include <QHash>
#include <QWidget>

#include <optional>

class QFrame;
class QLineEdit;
class QMenu;
class QPlainTextEdit;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace velmora {

class Button;
class EditorHost;
class PhotoBox;

class CardEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit CardEditor(EditorHost& host, QWidget* parent = nullptr);

    // Reads the card and shows it; the folder box keeps naming the tree's folder.
    void loadCard(int record, const QString& folder);
    // Fills the details list with the rows of the card on screen.
    void showCardDetails(const QString& folder);
    // Empties every box; the folder box names the tree's selected folder.
    void clearEditor();
    // Viewing (false) or editing (true).
    void setEditable(bool editable);
    bool isEditable() const { return m_editable; }
    // Enables or disables OK, Apply and Cancel together.
    void setOkCancelEnabled(bool enabled);

    // Menu commands.
    void newCard();
    void editCard();
    void deleteSelectedCard();
    // The button bar.
    void pressOk();
    void pressApply();
    void pressCancel();

    // Stores the card in the editor; false (and everything as it was) when the
    // store failed, after the error was shown.
    bool editAddCard();
    // Copies the boxes into the editor's record.
    void fillRecordFromEditor();

    // The main window frees a record number by moving a card away: the editor
    // forgets the card when it is the one it shows.
    void forgetCardIfFreed(const CardRef& freed);

    // A click on either sex box.
    void toggleSex();
    // The list dialog of a multi-valued field for the editor's card; it may
    // change the list only while editing.
    void openListDialog(Field field);
    // The editor's card for the contact actions: its lists may change only
    // while editing, and its mobile number is the one in the box.
    ContactCard contactCard();
    // A click on the photo while editing: choose, copy and take a new photo.
    void choosePhoto();
    bool showPhoto(const QString& path);

    // Copy and selection commands of the details list and the card list.
    void copyDetailContent(); // MnuCopyContent
    void copyDetailTitle(); // MnuCopyTitle
    void copySelectedName(); // MnuCopyCName
    void copySelectedEmail(); // MnuCopyEmail
    void invertCardSelection(); // MnufSelall
    void selectAllCards(); // MnuSelall

    // What other windows read.
    const CardRecord& editorRecord() const { return m_record; }
    CardRecord& editorRecord() { return m_record; }
    const std::optional<CardRef>& editorCardRef() const { return m_ref; }
    bool isEditingExisting() const { return m_editingExisting; }
    // The text of a box by its name ("TxtPalm", "TxtNote", ...).
    QString boxText(const QString& box) const;
    // The visible text of the mobile box, so a number just typed counts.
    QString mobileNumber() const;
    // The folder the next stored card goes into (the folder box's tag).
    const QString& groupPath() const { return m_groupPath; }

    // Tab n (1 to 7) selected; out-of-range numbers leave the selection.
    void selectTab(int tab);
    // Focus into the first box of the shown page that can be typed into.
    void focusFirstBox();
    int selectedTab() const;
    QTabBar* tabStrip() const { return m_tabs; }
    QWidget* page(int index) const;
    QFrame* buttonFrame() const { return m_buttonFrame; }
    PhotoBox* photoBox() const { return m_photo; }
    QTreeWidget* detailsList() const { return m_details; }
    QMenu* detailsMenu() const { return m_detailsMenu; }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private slots:
    // The quick contact buttons of the page of most used items.
    void dialFirstPager();
    void dialFirstTelephone();
    void mailFirstAddress();

private:
    QLineEdit* box(const QString& name) const;
    void setBoxText(const QString& name, const QString& text);
    void wireBoxes();
    void wireButtons();
    void buildButtonFrame();
    void buildDetailsMenu();
    void applyEditable();
    void showBoxStarts();
    void showListField(Field field);
    bool validateForStore(bool apply);
    bool filterBirthdayKey(QKeyEvent* event);
    int addTab() const;
    void putOnClipboard(const QString& text);

    EditorHost& m_host;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    QFrame* m_buttonFrame = nullptr;
    Button* m_ok = nullptr;
    Button* m_apply = nullptr;
    Button* m_cancel = nullptr;
    Button* m_goBack = nullptr;
    PhotoBox* m_photo = nullptr;
    QPlainTextEdit* m_note = nullptr;
    QTreeWidget* m_details = nullptr;
    QMenu* m_detailsMenu = nullptr;
    QHash<QString, QLineEdit*> m_boxes;

    CardRecord m_record;
    // The list text of the card as loaded: storing over it checks that it is still there.
    QString m_loadedText;
    std::optional<CardRef> m_ref;
    bool m_editingExisting = false;
    bool m_editable = false;
    QString m_groupPath;
};

} // namespace velmora
