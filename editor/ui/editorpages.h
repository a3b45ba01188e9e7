#pragma once
// The seven pages of the card editor, one object per tab, all built on the
// same base: each page lays out its labels and boxes and names every box after
// its field's box, so the editor finds them by name. The pages hold no card
// logic; the editor wires the boxes together.

#include "editor/editorfields.h"

#include <QFrame>

class QBoxLayout;
class QGridLayout;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QTreeWidget;

namespace velmora {

class Button;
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

protected:
    // A label and the box of a field (or of a copy), placed in `row` at label
    // column `col`; the box spans `span` box columns. Returns the box.
    QLineEdit* addFieldBox(QGridLayout* grid, int row, int col, const QString& box, int span = 1,
        const QList<Button*>& buttons = {});
    QLineEdit* addPlainBox(QGridLayout* grid, int row, int col, const QString& box, const QString& label,
        int limit, int span = 1, const QList<Button*>& buttons = {}, const QString& hint = {});
    Button* smallButton(const QString& name, const QString& caption);
    // A grid with two label and box pairs per row, labels right-aligned.
    QGridLayout* fieldGrid(int firstColumn = 0);
    static QLabel* fieldLabel(const QString& text, QWidget* parent);
    // Puts the grid at the top left of the page, no wider than a form reads well.
    void finishPage(QBoxLayout* outer, QGridLayout* grid);

private:
    EditorPage m_page;
};

class PagePersonal final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PagePersonal(QWidget* parent);
    PhotoBox* photo() const { return m_photo; }

private:
    PhotoBox* m_photo = nullptr;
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
    QPlainTextEdit* note() const { return m_note; }

private:
    QPlainTextEdit* m_note = nullptr;
};

class PageDetails final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageDetails(QWidget* parent);
    QTreeWidget* list() const { return m_list; }

private:
    QTreeWidget* m_list = nullptr;
};

class PageCommon final : public EditorPageBase
{
    Q_OBJECT
public:
    explicit PageCommon(QWidget* parent);
};

} // namespace velmora
