#include "editor/ui/cardeditor.h"

#include "controls/ui/button.h"
#include "editor/editorfields.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/editorpages.h"
#include "editor/ui/photobox.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "search/pinyin.h"

#include <QApplication>
#include <QFrame>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QShortcut>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {
// The note box shows line breaks as "\n"; card files keep them as CR LF.
QString noteForBox(QString stored)
{
    return stored.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
}
QString noteForCard(QString shown)
{
    return shown.replace(u'\n', QStringLiteral("\r\n"));
}
} // namespace

CardEditor::CardEditor(EditorHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
{
    setObjectName(QStringLiteral("CardEditor"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QStringLiteral("TSCards"));
    m_tabs->setExpanding(false);
    for (int i = 0; i < EditorPageCount; ++i)
        m_tabs->addTab(editorTabCaption(i));

    m_pages = new QStackedWidget(this);
    auto* personal = new PagePersonal(m_pages);
    auto* note = new PageNote(m_pages);
    auto* details = new PageDetails(m_pages);
    // A page scrolls rather than loses its lower rows when the window is small.
    const auto add = [this](QWidget* page) {
        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        scroll->setWidget(page);
        m_pages->addWidget(scroll);
    };
    add(personal);
    add(new PagePersonalContact(m_pages));
    add(new PageCompany(m_pages));
    add(new PageCompanyContact(m_pages));
    add(note);
    add(details);
    add(new PageCommon(m_pages));
    m_photo = personal->photo();
    m_note = note->note();
    m_details = details->list();

    for (QLineEdit* e : m_pages->findChildren<QLineEdit*>())
        if (!e->objectName().isEmpty())
            m_boxes.insert(e->objectName(), e);
    // A date stays readable when the window is at its smallest.
    if (QLineEdit* birthday = m_boxes.value(QStringLiteral("TxtBirthday")))
        birthday->setMinimumWidth(birthday->fontMetrics().horizontalAdvance(QStringLiteral("0000-00-00")) + 16);

    buildButtonFrame();
    buildDetailsMenu();
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_buttonFrame);
    connect(m_tabs, &QTabBar::currentChanged, m_pages, &QStackedWidget::setCurrentIndex);
    // The tab strip alone has no keys of its own for the next page.
    const auto step = [this](int by) {
        m_tabs->setCurrentIndex((m_tabs->currentIndex() + by + m_tabs->count()) % m_tabs->count());
        // The focus was on the page just hidden: it goes along to the new one.
        focusFirstBox();
    };
    for (const auto& [keys, by] : { std::pair { QKeySequence(Qt::CTRL | Qt::Key_PageDown), 1 },
             std::pair { QKeySequence(Qt::CTRL | Qt::Key_PageUp), -1 },
             std::pair { QKeySequence(Qt::CTRL | Qt::Key_Tab), 1 },
             std::pair { QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Backtab), -1 } }) {
        auto* shortcut = new QShortcut(keys, this);
        shortcut->setContext(Qt::WidgetWithChildrenShortcut);
        connect(shortcut, &QShortcut::activated, this, [step, by = by] { step(by); });
    }

    wireBoxes();
    wireButtons();
    // At start the editor is empty and viewing.
    setBoxText(QStringLiteral("TxtSex"), QStringLiteral("男"));
    setBoxText(QStringLiteral("CobNation"), QStringLiteral("汉"));
    setEditable(false);
    setOkCancelEnabled(false);
}

void CardEditor::buildButtonFrame()
{
    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QStringLiteral("FraBtnC"));
    auto* row = new QHBoxLayout(m_buttonFrame);
    row->setContentsMargins(8, 6, 20, 8);
    row->setSpacing(8);
    row->addStretch(1);
    auto make = [this](const char* name, const QString& caption) {
        auto* b = new Button(caption, Button::Style::Dialog, m_buttonFrame);
        b->setObjectName(QString::fromLatin1(name));
        b->setFixedSize(b->sizeHint());
        return b;
    };
    m_ok = make("BtnOk", QStringLiteral("确定"));
    m_apply = make("BtnApply", QStringLiteral("应用"));
    m_cancel = make("BtnCancel", QStringLiteral("取消"));
    m_goBack = make("BtnGoBack", QStringLiteral("列表"));
    for (Button* b : { m_ok, m_apply, m_cancel, m_goBack })
        row->addWidget(b);
    connect(m_ok, &Button::click, this, &CardEditor::pressOk);
    connect(m_apply, &Button::click, this, &CardEditor::pressApply);
    connect(m_cancel, &Button::click, this, &CardEditor::pressCancel);
    connect(m_goBack, &Button::click, this, [this] { m_host.showTable(); });
}

QLineEdit* CardEditor::box(const QString& name) const
{
    return m_boxes.value(name);
}

void CardEditor::setBoxText(const QString& name, const QString& text)
{
    if (name == u"TxtNote") {
        m_note->setPlainText(text);
        return;
    }
    if (QLineEdit* e = box(name))
        e->setText(text);
}

QString CardEditor::boxText(const QString& name) const
{
    if (name == u"TxtNote")
        return m_note->toPlainText();
    QLineEdit* e = box(name);
    return e ? e->text() : QString();
}

QString CardEditor::mobileNumber() const
{
    return trimSpaces(boxText(QStringLiteral("TxtPalm")));
}

void CardEditor::wireBoxes()
{
    for (const FieldBox& f : fieldBoxes()) {
        QLineEdit* e = box(f.box);
        if (e && f.tooltip)
            connect(e, &QLineEdit::textChanged, e, &QWidget::setToolTip);
    }

    // The name keeps to its bytes in both boxes and both always agree.
    QLineEdit* name = box(QStringLiteral("TxtName"));
    QLineEdit* name1 = box(QStringLiteral("TxtName1"));
    connect(name, &QLineEdit::textChanged, this, [name, name1](const QString& t) {
        const QString cut = cutName(t);
        if (cut != t) {
            name->setText(cut);
            return;
        }
        name->setCursorPosition(int(cut.size()));
        if (name1->text() != cut)
            name1->setText(cut);
    });
    connect(name1, &QLineEdit::textChanged, this, [name, name1](const QString& t) {
        const QString cut = cutName(t);
        if (name->text() != cut)
            name->setText(cut);
        if (name1->text() != cut)
            name1->setText(cut);
        name1->setCursorPosition(int(name1->text().size()));
    });

    // An empty pinyin box takes the pinyin of the name when the name box loses the focus.
    connect(qApp, &QApplication::focusChanged, this, [this, name, name1](QWidget* old, QWidget*) {
        QLineEdit* pinyin = box(QStringLiteral("TxtPinYin"));
        if ((old == name || old == name1) && !name->isReadOnly() && pinyin && !pinyin->isReadOnly()
            && trimSpaces(pinyin->text()).isEmpty())
            pinyin->setText(pinyinOfName(name->text()));
    });

    for (const CommonCopy& c : commonCopies()) {
        if (c.primary == u"TxtName")
            continue;
        QLineEdit* primary = box(c.primary);
        QLineEdit* copy = box(c.copy);
        connect(primary, &QLineEdit::textChanged, copy, [copy](const QString& t) {
            if (copy->text() != t)
                copy->setText(t);
        });
        if (c.bothWays) {
            connect(copy, &QLineEdit::textChanged, primary, [primary](const QString& t) {
                if (primary->text() != t)
                    primary->setText(t);
            });
        }
    }

    for (const char16_t* sexBox : { u"TxtSex", u"TxtSex1" })
        box(QString::fromUtf16(sexBox))->installEventFilter(this);
    box(QStringLiteral("TxtBirthday"))->installEventFilter(this);
    connect(m_photo, &PhotoBox::clicked, this, &CardEditor::choosePhoto);
}

void CardEditor::wireButtons()
{
    for (const ListKind& k : listKinds()) {
        QStringList buttons;
        switch (k.field) {
        case Field::Tele:
            buttons = { QStringLiteral("BtnPTele"), QStringLiteral("BtnOtherTele") };
            break;
        case Field::BP:
            buttons = { QStringLiteral("BtnBp"), QStringLiteral("BtnOtherBp") };
            break;
        case Field::EMail:
            buttons = { QStringLiteral("BtnPEMail"), QStringLiteral("BtnOtherMail") };
            break;
        case Field::WWW:
            buttons = { QStringLiteral("BtnPWWW") };
            break;
        case Field::ComTele:
            buttons = { QStringLiteral("BtnTele") };
            break;
        case Field::ComFax:
            buttons = { QStringLiteral("BtnFax") };
            break;
        case Field::ComEMail:
            buttons = { QStringLiteral("BtnEmail") };
            break;
        case Field::ComWWW:
            buttons = { QStringLiteral("BtnWWW") };
            break;
        default:
            break;
        }
        const Field field = k.field;
        for (const QString& name : buttons)
            if (auto* b = m_pages->findChild<Button*>(name))
                connect(b, &Button::click, this, [this, field] { openListDialog(field); });
    }
    if (auto* b = m_pages->findChild<Button*>(QStringLiteral("BtnCallBp")))
        connect(b, &Button::click, this, &CardEditor::dialFirstPager);
    if (auto* b = m_pages->findChild<Button*>(QStringLiteral("BtnCallPhoto")))
        connect(b, &Button::click, this, &CardEditor::dialFirstTelephone);
    if (auto* b = m_pages->findChild<Button*>(QStringLiteral("BtnGoMail")))
        connect(b, &Button::click, this, &CardEditor::mailFirstAddress);
}

bool CardEditor::eventFilter(QObject* watched, QEvent* event)
{
    const QString name = watched->objectName();
    if ((name == u"TxtSex" || name == u"TxtSex1") && event->type() == QEvent::MouseButtonRelease) {
        auto* me = static_cast<QMouseEvent*>(event);
        if (me->button() == Qt::LeftButton)
            toggleSex();
        return false;
    }
    if ((name == u"TxtSex" || name == u"TxtSex1") && event->type() == QEvent::KeyPress
        && static_cast<QKeyEvent*>(event)->key() == Qt::Key_Space) {
        // The keyboard's way to the click: Space flips the sex.
        toggleSex();
        return true;
    }
    if (name == u"TxtBirthday" && event->type() == QEvent::KeyPress)
        return filterBirthdayKey(static_cast<QKeyEvent*>(event));
    return QWidget::eventFilter(watched, event);
}

bool CardEditor::filterBirthdayKey(QKeyEvent* event)
{
    // Only the digit keys pass as keys; any other key still types its
    // character, so "-" and the keypad's digits can be typed and Backspace
    // works, while keys that act without a character (Delete, the cursor
    // keys, Home, End) do nothing here.
    const int key = event->key();
    if (key >= Qt::Key_0 && key <= Qt::Key_9 && !(event->modifiers() & Qt::KeypadModifier))
        return false;
    if (key == Qt::Key_Backspace || key == Qt::Key_Tab || key == Qt::Key_Backtab || key == Qt::Key_Return
        || key == Qt::Key_Enter || key == Qt::Key_Escape)
        return false;
    if (event->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier))
        return false;
    const QString text = event->text();
    auto* edit = box(QStringLiteral("TxtBirthday"));
    if (!text.isEmpty() && text.at(0).isPrint() && !edit->isReadOnly())
        edit->insert(text);
    return true;
}

void CardEditor::toggleSex()
{
    const QString next = trimSpaces(boxText(QStringLiteral("TxtSex"))) == u"男" ? QStringLiteral("女")
                                                                                : QStringLiteral("男");
    setBoxText(QStringLiteral("TxtSex"), next);
    setBoxText(QStringLiteral("TxtSex1"), next);
}

void CardEditor::loadCard(int record, const QString& folder)
{
    try {
        m_record = CardFolder(folder).read(record);
        m_loadedText = cardListText(m_record);
    } catch (const FileError&) {
        // Nothing could be read: the editor keeps showing what it showed.
        return;
    }
    m_ref = CardRef { folder, record };

    for (const FieldBox& f : fieldBoxes()) {
        switch (f.kind) {
        case BoxKind::Sex:
            break;
        case BoxKind::Note:
            setBoxText(f.box, noteForBox(m_record.text(f.field)));
            break;
        default:
            setBoxText(f.box, m_record.text(f.field, 0));
            break;
        }
    }
    setBoxText(QStringLiteral("TxtSex"), sexText(m_record.sex()));
    showBoxStarts();

    const QString photo = trimSpaces(boxText(QStringLiteral("TxtPhoto")));
    if (!photo.isEmpty())
        showPhoto(findCaseInsensitive(m_host.store().photosPath(), photo));
    else
        showPhoto(m_host.store().defaultPhoto(boxText(QStringLiteral("TxtSex")) == u"男"));

    const auto age = cardAge(m_record.text(Field::Birthday), m_host.today());
    setBoxText(QString::fromUtf16(AgeBox), age ? QString::number(*age) : QString());
}

void CardEditor::showBoxStarts()
{
    // A loaded text longer than its box shows its beginning, not its end. The
    // name boxes keep their caret at the end, as their byte cut puts it.
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        if (it.key() != u"TxtName" && it.key() != u"TxtName1")
            it.value()->setCursorPosition(0);
}

void CardEditor::clearEditor()
{
    for (QLineEdit* e : std::as_const(m_boxes))
        e->clear();
    m_note->clear();
    setBoxText(QStringLiteral("TxtSex"), QStringLiteral("男"));
    setBoxText(QStringLiteral("CobNation"), QStringLiteral("汉"));
    QLineEdit* group = box(QString::fromUtf16(GroupBox));
    group->setText(m_host.selectedFolderName());
    m_groupPath = m_host.selectedFolderPath();
    group->setProperty("tag", m_groupPath);
    m_details->clear();
    m_record.clear();
    m_ref.reset();
}

void CardEditor::fillRecordFromEditor()
{
    fillRecordFromBoxes(m_record, [this](const QString& name) {
        const QString t = boxText(name);
        return name == u"TxtNote" ? noteForCard(t) : t;
    });
}

void CardEditor::setEditable(bool editable)
{
    m_editable = editable;
    applyEditable();
}

void CardEditor::applyEditable()
{
    QStringList alwaysReadOnly { QString::fromUtf16(GroupBox), QStringLiteral("TxtSex1") };
    for (const ListKind& k : listKinds()) {
        alwaysReadOnly << k.box;
        if (!k.copy.isEmpty())
            alwaysReadOnly << k.copy;
    }
    for (auto it = m_boxes.cbegin(); it != m_boxes.cend(); ++it)
        it.value()->setReadOnly(!m_editable || alwaysReadOnly.contains(it.key()));
    m_note->setReadOnly(!m_editable);
    m_photo->setClickable(m_editable);
}

void CardEditor::setOkCancelEnabled(bool enabled)
{
    m_ok->setEnabled(enabled);
    m_apply->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

bool CardEditor::showPhoto(const QString& path)
{
    return m_photo->showPhoto(path);
}

void CardEditor::forgetCardIfFreed(const CardRef& freed)
{
    if (m_ref && *m_ref == freed)
        m_ref.reset();
}

void CardEditor::followFolderMove(const QString& oldPath, const QString& newPath)
{
    auto follow = [&](QString& path) {
        if (!path.startsWith(oldPath))
            return false;
        path = newPath + path.mid(oldPath.size());
        return true;
    };
    const bool same = m_groupPath == oldPath;
    if (follow(m_groupPath)) {
        QLineEdit* group = box(QString::fromUtf16(GroupBox));
        if (same) // the folder itself took a new name
            group->setText(newPath.section(QLatin1Char('/'), -2, -2));
        group->setProperty("tag", m_groupPath);
    }
    if (m_ref)
        follow(m_ref->folder);
}

void CardEditor::selectTab(int tab)
{
    if (tab >= 1 && tab <= m_tabs->count())
        m_tabs->setCurrentIndex(tab - 1);
}

void CardEditor::focusFirstBox()
{
    // The first box of the page that takes typing, in the page's tab order;
    // while viewing, the first box at all, so the keys can read and copy.
    QWidget* shown = m_pages->currentWidget();
    QWidget* first = nullptr;
    for (QWidget* w : shown->findChildren<QWidget*>()) {
        auto* line = qobject_cast<QLineEdit*>(w);
        auto* text = qobject_cast<QPlainTextEdit*>(w);
        if ((!line && !text) || w->isHidden())
            continue;
        if ((line && !line->isReadOnly()) || (text && !text->isReadOnly())) {
            w->setFocus(Qt::OtherFocusReason);
            return;
        }
        if (!first)
            first = w;
    }
    if (m_pages->currentIndex() == int(EditorPage::Details))
        first = m_details;
    if (first)
        first->setFocus(Qt::OtherFocusReason);
}

int CardEditor::selectedTab() const
{
    return m_tabs->currentIndex() + 1;
}

QWidget* CardEditor::page(int index) const
{
    auto* scroll = qobject_cast<QScrollArea*>(m_pages->widget(index));
    return scroll ? scroll->widget() : nullptr;
}

} // namespace velmora
