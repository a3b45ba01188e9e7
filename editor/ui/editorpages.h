#pragma once
// The seven pages of the card editor, one object per tab, all built on the
// same base. A page shows and reports the texts of its boxes by field, keeps
// its boxes read-only or editable, and asks for the list dialog of a field; it
// holds no card logic. The page of most used items holds copies of fields of
// the other pages; the editor keeps every box of a field showing one text.

#include "editor/carddetails.h"
#include "editor/editorfields.h"

#include <QFrame>
#include <QHash>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QTreeWidget;

namespace velmora {

class Button;
class EditorBox;
class NoteBox;
class PhotoBox;

// Boxes limited to this many characters are drawn narrow, at least this wide.
inline constexpr int ShortBoxChars = 6;
inline constexpr int ShortBoxMinWidth = 96;

class EditorPageBase : public QFrame
{
    Q_OBJECT
public:
    EditorPageBase(EditorPage page, QWidget* parent);
    EditorPage page() const { return m_page; }

    // The page's boxes by the field they show.
    const QHash<Field, QLineEdit*>& boxes() const { return m_boxes; }
    // Shows the texts of the fields the page has boxes for.
    virtual void showTexts(const BoxTexts& texts);
    virtual void showText(Field field, const QString& text);
    virtual void setEditable(bool editable);
    // The focus target when the page opens: its first box that takes typing,
    // else (viewing) its first box.
    virtual QWidget* firstBox() const;

signals:
    // The text of a box changed, typed or set.
    void textChanged(Field field, const QString& text);
    // A button of a list field was pressed.
    void listRequested(Field field);
    // A sex box was clicked.
    void sexToggleRequested();

protected:
    // A label and the box of a field, placed in `row` at label column `col`;
    // the box spans `span` box columns, the buttons stand after it.
    EditorBox* addFieldBox(
        QGridLayout* grid, int row, int col, Field field, int span = 1, const QList<Button*>& buttons = {});
    // The same for the copy of a field on the page of most used items.
    EditorBox* addCopyBox(
        QGridLayout* grid, int row, int col, Field field, const QList<Button*>& buttons = {});
    // The box of a field that is never shown.
    EditorBox* addHiddenBox(Field field);
    // A box that belongs to no field.
    EditorBox* addOwnBox(QGridLayout* grid, int row, int col, const QString& objectName, const QString& label,
        int visibleChars = 0);
    Button* smallButton(const QString& objectName, const QString& caption);
    // A small button that opens the list dialog of `field`: "其它" beside
    // its box, "▲" beside its copy.
    Button* listButton(Field field, bool besideCopy = false);
    // A grid with two label and box pairs per row, labels right-aligned.
    QGridLayout* fieldGrid(int firstColumn = 0);
    static QLabel* fieldLabel(const QString& text, QWidget* parent);
    // Puts the grid at the top left of the page, no wider than a form reads well.
    void finishPage(QBoxLayout* outer, QGridLayout* grid);

private:
    EditorBox* makeBox(Field field, const QString& objectName, int limit, bool tooltip, bool alwaysReadOnly,
        InputGroup input);
    void place(QGridLayout* grid, int row, int col, EditorBox* box, const QString& label, int span,
        const QList<Button*>& buttons, const QString& hint, int visibleChars);

    EditorPage m_page;
    QHash<Field, QLineEdit*> m_boxes;
    QList<QLineEdit*> m_alwaysReadOnly;
    QList<QWidget*> m_order; // the boxes in the order they were placed
};

class PagePersonal final : public EditorPageBase
{
    Q_OBJECT
public:
    // The photo box is the editor's; the page places it.
    PagePersonal(PhotoBox* photo, QWidget* parent);
    void showAge(const QString& age);
    void showFolderName(const QString& name);
    void setEditable(bool editable) override;

signals:
    void folderNameChanged(const QString& name);

private:
    EditorBox* m_age = nullptr;
    EditorBox* m_folder = nullptr;
};

class PagePersonalContact final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PagePersonalContact(QWidget* parent);
};

class PageCompany final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageCompany(QWidget* parent);
};

class PageCompanyContact final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageCompanyContact(QWidget* parent);
};

class PageNote final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageNote(QWidget* parent);
    void showTexts(const BoxTexts& texts) override;
    void showText(Field field, const QString& text) override;
    void setEditable(bool editable) override;
    QWidget* firstBox() const override;

private:
    NoteBox* m_note = nullptr;
};

class PageDetails final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageDetails(QWidget* parent);
    QTreeWidget* list() const { return m_list; }
    void showRows(const QList<DetailRow>& rows);
    QWidget* firstBox() const override;

private:
    QTreeWidget* m_list = nullptr;
};

// The page of most used items, with the quick contact buttons.
class PageCommon final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageCommon(QWidget* parent);

signals:
    void dialPagerRequested();
    void dialTelephoneRequested();
    void mailRequested();
};

// Builds the page of tab index `page` (0 to 6).
EditorPageBase* createEditorPage(EditorPage page, PhotoBox* photo, QWidget* parent);

} // namespace velmora
