#pragma once
// The card editor: the seven pages on the tab strip and the button bar under
// them. It shows one card for viewing or editing, keeps its own working record
// (so listing, searching and printing never disturb an edit), and stores,
// replaces and deletes cards through the card store. The main window places
// it in its right pane.
//
// What the boxes show is kept by field, so every box of a field (a page's box
// and its copy on the page of most used items) shows one text, and a page is
// built only when it is first shown.

#include "contact/listkinds.h"
#include "contact/ui/contactactions.h"
#include "editor/carddetails.h"
#include "editor/editorfields.h"
#include "store/cardstore.h"

#include <QWidget>

#include <array>
#include <optional>

class QFrame;
class QMenu;
class QScrollArea;
class QStackedWidget;
class QTabBar;
class QTreeWidget;

namespace velmora {

class Button;
class EditorHost;
class EditorPageBase;
class PhotoBox;

class CardEditor final : public QWidget
{
    Q_OBJECT
public:
    explicit CardEditor(EditorHost& host, QWidget* parent = nullptr);
    // The tab strip, the pages' holders and the button bar are made as the
    // editor first shows.
    void setVisible(bool visible) override;

    // Reads the card and shows it; the folder box keeps naming the tree's
    // folder. A card that cannot be read is reported and an empty card shown.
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
    bool storeShownCard();
    // Copies the boxes into the editor's record.
    void fillRecordFromEditor();

    // The main window frees a record number by moving a card away: the editor
    // forgets the card when it is the one it shows.
    void forgetCardIfFreed(const CardRef& freed);
    // A folder was renamed or moved: the card shown and the folder of the
    // card being typed follow it to its new path.
    void followFolderMove(const QString& oldPath, const QString& newPath);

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

    // Copy commands of the details list.
    void copyDetailContent();
    void copyDetailTitle();

    // What other windows read.
    const CardRecord& editorRecord() const { return m_record; }
    CardRecord& editorRecord() { return m_record; }
    const std::optional<CardRef>& editorCardRef() const { return m_ref; }
    bool isEditingExisting() const { return m_editingExisting; }
    // The text the boxes of a field show.
    QString fieldText(Field field) const { return m_texts.value(field); }
    // The visible text of the mobile box, so a number just typed counts.
    QString mobileNumber() const;
    // The folder the next stored card goes into, and its name in the folder box.
    const QString& folderPath() const { return m_folderPath; }
    const QString& folderName() const { return m_folderName; }

    // Tab n (1 to 7) selected; out-of-range numbers leave the selection.
    void selectTab(int tab);
    // Focus into the first box of the shown page that can be typed into.
    void focusFirstBox();
    int selectedTab() const;
    // Made when asked for before the editor first shows.
    QTabBar* tabStrip();
    // The page of tab index `index` (0 to 6), built when it was not yet.
    QWidget* page(int index);
    bool isPageBuilt(int index) const;
    // Null until the editor was first shown.
    QFrame* buttonFrame() const { return m_buttonFrame; }
    PhotoBox* photoBox() const { return m_photo; }
    // The details list, its page built when it was not yet.
    QTreeWidget* detailsList();
    QMenu* detailsMenu() const { return m_detailsMenu; }

signals:
    // A card was stored (its entry is in the card list).
    void cardStored();

protected:
    void showEvent(QShowEvent* event) override;

private:
    void buildFrame();
    EditorPageBase* buildPage(int index);
    void showFieldText(Field field, const QString& text);
    void showAllTexts();
    void showPinyinSuggestion();
    void showTextOfList(Field field);
    void buildButtonFrame();
    void buildDetailsMenu();
    void attachDetailsMenu(QTreeWidget* list);
    void applyEditable();
    bool validateForStore(bool apply);
    int addTab() const;
    void showCardAge();
    // After a store was refused: the card as the disk holds it now, or none.
    void showCardOnDisk(const CardRef& ref);
    void dialFirstPager();
    void dialFirstTelephone();
    void mailFirstAddress();

    EditorHost& m_host;
    QTabBar* m_tabs = nullptr;
    QStackedWidget* m_pages = nullptr;
    std::array<QScrollArea*, EditorPageCount> m_holders {};
    std::array<EditorPageBase*, EditorPageCount> m_built {};
    QFrame* m_buttonFrame = nullptr;
    Button* m_ok = nullptr;
    Button* m_apply = nullptr;
    Button* m_cancel = nullptr;
    Button* m_toCardList = nullptr;
    PhotoBox* m_photo = nullptr;
    QMenu* m_detailsMenu = nullptr;
    // The chosen tab and the buttons' state, kept while their widgets are not made.
    int m_tabIndex = 0;
    bool m_okCancelEnabled = false;

    // What the boxes show.
    BoxTexts m_texts;
    QString m_age;
    // The pinyin of the name, shown in the empty pinyin box while editing.
    QString m_pinyinSuggestion;
    QString m_folderName;
    QString m_folderPath;
    QList<DetailRow> m_detailRows;

    CardRecord m_record;
    // The list text of the card as loaded: storing over it checks that it is still there.
    QString m_loadedText;
    std::optional<CardRef> m_ref;
    bool m_editingExisting = false;
    bool m_editable = false;
};

} // namespace velmora
