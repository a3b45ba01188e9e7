/*
 * Builds the pages of the card editor and carries texts by field between their boxes and the
 * editor. The functions that add a field or its copy read limit and label from the field tables,
 * makeBox() creates and registers the box, and place() puts it into the grid. m_boxes serves
 * showText() and setEditable(), while m_order serves firstBox(), so a box can be in one and not in
 * the other. A text that is typed or set leaves as textChanged(); showText() stops at an equal
 * text, which ends the echo between boxes showing one field.
 */
#include "editor/ui/editorpages.h"

#include "contact/listkinds.h"
#include "controls/ui/button.h"
#include "editor/ui/editorboxes.h"
#include "editor/ui/editorhandles.h"
#include "editor/ui/inputmethodswitcher.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>

#include <algorithm>

namespace velmora {

EditorPageBase::EditorPageBase(EditorPage page, QWidget* parent)
    : QFrame(parent)
    , m_page(page)
{
    // The number is the page's enum value, so page 2 is named "FraCardsC2".
    setObjectName(QString::fromUtf16(editorhandles::pagePrefix) + QString::number(int(page)));
    setFrameShape(QFrame::NoFrame);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);
}

QLabel* EditorPageBase::fieldLabel(const QString& text, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    return l;
}

QGridLayout* EditorPageBase::fieldGrid(int firstColumn)
{
    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(10);
    // Only the box columns stretch; the label columns keep the width of their texts. With
    // firstColumn 0 the boxes stand in columns 1 and 3.
    grid->setColumnStretch(firstColumn + 1, 1);
    grid->setColumnStretch(firstColumn + 3, 1);
    return grid;
}

void EditorPageBase::finishPage(QBoxLayout* outer, QGridLayout* grid)
{
    auto* form = new QWidget(this);
    form->setMaximumWidth(900);
    grid->setContentsMargins(0, 0, 0, 0);
    // The form becomes the parent of the widgets in the grid, so they are no longer direct
    // children of the page. Up to 900 pixels the form takes the whole width; beyond that the empty
    // stretch beside it takes the rest.
    form->setLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(form, 1);
    row->addStretch(0);
    outer->addLayout(row);
    outer->addStretch(1);
}

Button* EditorPageBase::smallButton(const QString& objectName, const QString& caption)
{
    auto* b = new Button(caption, Button::Style::Dialog, this);
    b->setObjectName(objectName);
    // A caption 12 pixels wide would give 26 and gets the minimum of 32; one of 28 pixels gives
    // 42.
    const int w = std::max(32, b->fontMetrics().horizontalAdvance(caption) + 14);
    b->setFixedSize(w, 25);
    return b;
}

Button* EditorPageBase::listButton(Field field, bool besideCopy)
{
    Button* b = smallButton(editorhandles::listButton(field, besideCopy),
        besideCopy ? QStringLiteral("▲") : QStringLiteral("其它"));
    // Which list it opens: the caption alone says it to no one who cannot see the box beside it.
    if (const ListKind* kind = listKindOf(field))
        b->setToolTip(kind->name + QStringLiteral("列表"));
    connect(b, &Button::click, this, [this, field] { emit listRequested(field); });
    return b;
}

// The kind comes from the field's primary box even when a copy is made, so a copy of the name is
// cut by bytes too. The field must therefore have an entry in the table of primary boxes.
EditorBox* EditorPageBase::makeBox(
    Field field, const QString& objectName, int limit, bool tooltip, bool alwaysReadOnly, InputGroup input)
{
    EditorBox* box = nullptr;
    const FieldBox* primary = boxOfField(field);
    switch (primary->kind) {
    case BoxKind::Name:
        box = new NameBox(this);
        break;
    case BoxKind::Sex: {
        auto* sex = new SexBox(this);
        connect(sex, &SexBox::toggleRequested, this, &EditorPageBase::sexToggleRequested);
        box = sex;
        break;
    }
    default:
        // The birthday is told by its field, not by its box kind.
        box = field == Field::Birthday ? new BirthdayBox(limit, this) : new EditorBox(limit, tooltip, this);
        break;
    }
    box->setObjectName(objectName);
    // As tall as the buttons beside some boxes, so every row has one height.
    box->setFixedHeight(25);
    // One box per field and page: a second insert for the same field would replace the first,
    // which showText() and setEditable() would then no longer reach.
    m_boxes.insert(field, box);
    // This only notes the box; setEditable() is what makes it read-only.
    if (alwaysReadOnly)
        m_alwaysReadOnly << box;
    InputMethodSwitcher::attach(box, input);
    // The box's text, not the signal's: the name box may have cut it meanwhile.
    connect(box, &QLineEdit::textChanged, this, [this, field, box] { emit textChanged(field, box->text()); });
    return box;
}

void EditorPageBase::place(QGridLayout* grid, int row, int col, EditorBox* box, const QString& label,
    int span, const QList<Button*>& buttons, const QString& hint, int visibleChars)
{
    m_order << box;
    // A box for a few characters is no wider than they need.
    const int limit = box->typingLimit();
    // A limit from 1 to 6 sets the width and wins over visibleChars. With a limit of 20 and
    // visibleChars 0 the box gets no maximum width. The width is measured with a Chinese
    // character, as wide as a typed one gets.
    const int shortText = limit > 0 && limit <= ShortBoxChars ? limit : visibleChars;
    if (shortText > 0)
        box->setMaximumWidth(std::max(
            ShortBoxMinWidth, box->fontMetrics().horizontalAdvance(QString(shortText, QChar(0x4E2D))) + 16));
    auto* lbl = fieldLabel(label, this);
    // The first three characters of the box's name are replaced by "Lbl".
    lbl->setObjectName(QStringLiteral("Lbl") + box->objectName().mid(3));
    lbl->setBuddy(box);
    grid->addWidget(lbl, row, col);
    // A span counts label and box pairs: span 1 covers one grid column, span 2 covers three, as
    // the box also takes the label and box columns of the next pair.
    const int boxSpan = span * 2 - 1;
    if (buttons.isEmpty() && hint.isEmpty()) {
        // Without AlignLeft a box with a maximum width would stand in the middle of a wider cell.
        grid->addWidget(box, row, col + 1, 1, boxSpan, shortText > 0 ? Qt::AlignLeft : Qt::Alignment());
        return;
    }
    // The buttons were made before the box: Tab reaches the box first.
    QWidget* before = box;
    for (Button* b : buttons) {
        setTabOrder(before, b);
        before = b;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(box, 1);
    if (!hint.isEmpty())
        line->addWidget(new QLabel(hint, this));
    for (Button* b : buttons)
        line->addWidget(b);
    grid->addLayout(line, row, col + 1, 1, boxSpan);
}

EditorBox* EditorPageBase::addFieldBox(
    QGridLayout* grid, int row, int col, Field field, int span, const QList<Button*>& buttons)
{
    const FieldBox* f = boxOfField(field);
    // The name keeps to its bytes by itself; its character limit would only get in the way.
    const int limit = f->kind == BoxKind::Name ? 0 : f->limit;
    // A box of kind List is never open to typing; its text comes from elsewhere, such as the list
    // dialog.
    EditorBox* box = makeBox(
        field, f->objectName, limit, f->tooltip, f->kind == BoxKind::List, primaryInputGroup(field));
    const QString hint = field == Field::Birthday ? QStringLiteral("YYYY-MM-DD") : QString();
    place(grid, row, col, box, f->label, span, buttons, hint, f->kind == BoxKind::Sex ? 1 : 0);
    return box;
}

EditorBox* EditorPageBase::addCopyBox(
    QGridLayout* grid, int row, int col, Field field, const QList<Button*>& buttons)
{
    const CommonCopy* c = copyOfField(field);
    const int limit = field == Field::Name ? 0 : c->limit;
    EditorBox* box
        = makeBox(field, c->objectName, limit, false, !copyIsEditable(field), copyInputGroup(field));
    place(grid, row, col, box, c->label, 1, buttons, QString(), field == Field::Sex ? 1 : 0);
    return box;
}

EditorBox* EditorPageBase::addHiddenBox(Field field)
{
    // The box is registered in m_boxes but never passed to place(): it takes and reports texts
    // like the others, yet has no label and is no focus target.
    EditorBox* box = makeBox(field, boxOfField(field)->objectName, 0, false, false, InputGroup::Plain);
    box->hide();
    return box;
}

EditorBox* EditorPageBase::addOwnBox(
    QGridLayout* grid, int row, int col, const QString& objectName, const QString& label, int visibleChars)
{
    // Made without makeBox(), so it is not in m_boxes: showTexts() and setEditable() pass it by
    // and it sends no textChanged() of the page. The page that adds it must fill and lock it
    // itself. place() still enters it in m_order, so firstBox() may return it.
    auto* box = new EditorBox(0, false, this);
    box->setObjectName(objectName);
    box->setFixedHeight(25);
    InputMethodSwitcher::attach(box, InputGroup::Plain);
    place(grid, row, col, box, label, 1, {}, QString(), visibleChars);
    return box;
}

void EditorPageBase::showTexts(const BoxTexts& texts)
{
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        showText(it.key(), texts.value(it.key()));
}

void EditorPageBase::showText(Field field, const QString& text)
{
    // The cast holds because makeBox() alone fills m_boxes, with EditorBox objects. A field
    // without a box on this page gives null and is ignored.
    auto* box = static_cast<EditorBox*>(m_boxes.value(field));
    if (!box || box->text() == text)
        return;
    box->showText(text);
    // A loaded text longer than its box shows its beginning, not its end. The
    // name boxes keep their caret at the end, as their byte cut puts it.
    if (field != Field::Name && !box->hasFocus())
        box->setCursorPosition(0);
}

void EditorPageBase::setEditable(bool editable)
{
    for (QLineEdit* box : std::as_const(m_boxes))
        box->setReadOnly(!editable || m_alwaysReadOnly.contains(box));
}

QWidget* EditorPageBase::firstBox() const
{
    QWidget* first = nullptr;
    for (QWidget* w : m_order) {
        // isHidden() is about the box itself, so boxes of a page that is not on show yet still
        // count.
        if (w->isHidden())
            continue;
        if (!static_cast<QLineEdit*>(w)->isReadOnly())
            return w;
        // Remembered for viewing, when every box is read-only. The result is null only when no box
        // was placed or all are hidden.
        if (!first)
            first = w;
    }
    return first;
}

EditorPageBase* createEditorPage(EditorPage page, PhotoBox* photo, QWidget* parent)
{
    switch (page) {
    case EditorPage::Personal:
        return new PagePersonal(photo, parent);
    case EditorPage::PersonalContact:
        return new PagePersonalContact(parent);
    case EditorPage::Company:
        return new PageCompany(parent);
    case EditorPage::CompanyContact:
        return new PageCompanyContact(parent);
    case EditorPage::Note:
        return new PageNote(parent);
    case EditorPage::Details:
        return new PageDetails(parent);
    case EditorPage::Common:
        return new PageCommon(parent);
    }
    // Reached only by a value that names none of the pages above.
    return nullptr;
}

} // namespace velmora
