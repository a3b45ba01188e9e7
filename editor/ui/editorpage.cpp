#include "editor/ui/editorpages.h"

#include "controls/ui/button.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

#include <algorithm>

namespace velmora {

namespace {
// Boxes with no limit of their own that still hold a few characters only.
int shortBoxChars(const QString& box)
{
    if (box == u"TxtSex" || box == u"TxtSex1")
        return 1;
    if (box == u"TxtAge")
        return 3;
    return 0;
}
} // namespace

EditorPageBase::EditorPageBase(EditorPage page, QWidget* parent)
    : QFrame(parent)
    , m_page(page)
{
    setObjectName(QStringLiteral("FraCardsC%1").arg(int(page)));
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
    grid->setColumnStretch(firstColumn + 1, 1);
    grid->setColumnStretch(firstColumn + 3, 1);
    return grid;
}

void EditorPageBase::finishPage(QBoxLayout* outer, QGridLayout* grid)
{
    auto* form = new QWidget(this);
    form->setMaximumWidth(900);
    grid->setContentsMargins(0, 0, 0, 0);
    form->setLayout(grid);
    auto* row = new QHBoxLayout;
    row->addWidget(form, 1);
    row->addStretch(0);
    outer->addLayout(row);
    outer->addStretch(1);
}

Button* EditorPageBase::smallButton(const QString& name, const QString& caption)
{
    auto* b = new Button(caption, Button::Style::Dialog, this);
    b->setObjectName(name);
    const int w = std::max(32, b->fontMetrics().horizontalAdvance(caption) + 14);
    b->setFixedSize(w, 25);
    return b;
}

QLineEdit* EditorPageBase::addPlainBox(QGridLayout* grid, int row, int col, const QString& box,
    const QString& label, int limit, int span, const QList<Button*>& buttons, const QString& hint)
{
    auto* edit = new QLineEdit(this);
    edit->setObjectName(box);
    // As tall as the buttons beside some boxes, so every row has one height.
    edit->setFixedHeight(25);
    if (limit > 0)
        edit->setMaxLength(limit);
    // A box for a few characters is no wider than they need.
    const int shortText = limit > 0 && limit <= ShortBoxChars ? limit : shortBoxChars(box);
    if (shortText > 0)
        edit->setMaximumWidth(std::max(ShortBoxMinWidth,
            edit->fontMetrics().horizontalAdvance(QString(shortText, QChar(0x4E2D))) + 16));
    auto* lbl = fieldLabel(label, this);
    lbl->setObjectName(QStringLiteral("Lbl") + box.mid(3));
    lbl->setBuddy(edit);
    grid->addWidget(lbl, row, col);
    const int boxSpan = span * 2 - 1;
    if (buttons.isEmpty() && hint.isEmpty()) {
        grid->addWidget(edit, row, col + 1, 1, boxSpan, shortText > 0 ? Qt::AlignLeft : Qt::Alignment());
        return edit;
    }
    // The buttons were made before the box: Tab reaches the box first.
    QWidget* before = edit;
    for (Button* b : buttons) {
        setTabOrder(before, b);
        before = b;
    }
    auto* line = new QHBoxLayout;
    line->setSpacing(4);
    line->addWidget(edit, 1);
    if (!hint.isEmpty())
        line->addWidget(new QLabel(hint, this));
    for (Button* b : buttons)
        line->addWidget(b);
    grid->addLayout(line, row, col + 1, 1, boxSpan);
    return edit;
}

QLineEdit* EditorPageBase::addFieldBox(
    QGridLayout* grid, int row, int col, const QString& box, int span, const QList<Button*>& buttons)
{
    if (const FieldBox* f = boxNamed(box)) {
        const int limit = f->kind == BoxKind::Name ? 0 : f->limit;
        return addPlainBox(grid, row, col, box, f->label, limit, span, buttons);
    }
    for (const CommonCopy& c : commonCopies()) {
        if (c.copy == box) {
            const int limit = c.primary == u"TxtName" ? 0 : c.limit;
            return addPlainBox(grid, row, col, box, c.label, limit, span, buttons);
        }
    }
    Q_ASSERT_X(false, "addFieldBox", "unknown box");
    return nullptr;
}

} // namespace velmora
