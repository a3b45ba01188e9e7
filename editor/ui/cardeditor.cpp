#include "editor/ui/cardeditor.h"

#include "controls/ui/button.h"
#include "editor/ui/editorhandles.h"
#include "editor/ui/editorhost.h"
#include "editor/ui/editorpages.h"
#include "editor/ui/photobox.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/messages.h"
#include "search/pinyin.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QScrollArea>
#include <QShortcut>
#include <QStackedWidget>
#include <QTabBar>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

CardEditor::CardEditor(EditorHost& host, QWidget* parent)
    : QWidget(parent)
    , m_host(host)
    , m_texts(emptyBoxTexts())
{
    setObjectName(QString::fromUtf16(editorhandles::editor));
    // The photo is shown before its page exists (at start, on loading).
    m_photo = new PhotoBox(this);
    m_photo->hide();
    connect(m_photo, &PhotoBox::clicked, this, &CardEditor::choosePhoto);
    buildDetailsMenu();

    // The tab strip alone has no keys of its own for the next page.
    const auto step = [this](int by) {
        if (!m_tabs)
            return;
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

    // At start the editor is empty and viewing.
    setEditable(false);
    setOkCancelEnabled(false);
}

void CardEditor::buildFrame()
{
    // The tab strip, the pages' holders and the button bar: the main window
    // holds the editor hidden until a card is opened, and laying out the
    // captions of the tabs and buttons cost the start more than the rest of
    // the editor.
    if (m_tabs)
        return;
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    m_tabs = new QTabBar(this);
    m_tabs->setObjectName(QString::fromUtf16(editorhandles::tabStrip));
    m_tabs->setExpanding(false);
    for (int i = 0; i < EditorPageCount; ++i)
        m_tabs->addTab(editorTabCaption(i));
    m_tabs->setCurrentIndex(m_tabIndex);

    // Each page sits in a scroll area, so it scrolls rather than loses its
    // lower rows when the window is small; the page itself is made when it
    // is first shown.
    m_pages = new QStackedWidget(this);
    for (int i = 0; i < EditorPageCount; ++i) {
        auto* scroll = new QScrollArea(m_pages);
        scroll->setFrameShape(QFrame::NoFrame);
        scroll->setWidgetResizable(true);
        m_pages->addWidget(scroll);
        m_holders[size_t(i)] = scroll;
    }
    m_pages->setCurrentIndex(m_tabIndex);

    buildButtonFrame();
    setOkCancelEnabled(m_okCancelEnabled);
    layout->addWidget(m_tabs);
    layout->addWidget(m_pages, 1);
    layout->addWidget(m_buttonFrame);
    connect(m_tabs, &QTabBar::currentChanged, this, [this](int index) {
        m_tabIndex = index;
        m_pages->setCurrentIndex(index);
        if (isVisible())
            buildPage(index);
    });
    if (isVisible()) {
        // Made while shown: the new children show now and take their places
        // before the editor is painted.
        for (QWidget* w : { static_cast<QWidget*>(m_tabs), static_cast<QWidget*>(m_pages),
                 static_cast<QWidget*>(m_buttonFrame) })
            w->show();
        layout->activate();
    }
}

void CardEditor::buildButtonFrame()
{
    m_buttonFrame = new QFrame(this);
    m_buttonFrame->setObjectName(QString::fromUtf16(editorhandles::buttonFrame));
    auto* row = new QHBoxLayout(m_buttonFrame);
    row->setContentsMargins(8, 6, 20, 8);
    row->setSpacing(8);
    // The stretch comes before the buttons and takes the spare width, which keeps them at the
    // right edge.
    row->addStretch(1);
    auto make = [this](const char16_t* name, const QString& caption) {
        auto* b = new Button(caption, Button::Style::Dialog, m_buttonFrame);
        b->setObjectName(QString::fromUtf16(name));
        b->setFixedSize(b->sizeHint());
        return b;
    };
    m_ok = make(editorhandles::okButton, QStringLiteral("确定"));
    m_apply = make(editorhandles::applyButton, QStringLiteral("应用"));
    m_cancel = make(editorhandles::cancelButton, QStringLiteral("取消"));
    m_toCardList = make(editorhandles::cardListButton, QStringLiteral("列表"));
    for (Button* b : { m_ok, m_apply, m_cancel, m_toCardList })
        row->addWidget(b);
    connect(m_ok, &Button::click, this, &CardEditor::pressOk);
    connect(m_apply, &Button::click, this, &CardEditor::pressApply);
    connect(m_cancel, &Button::click, this, &CardEditor::pressCancel);
    connect(m_toCardList, &Button::click, this, [this] { m_host.showTable(); });
}

void CardEditor::setVisible(bool visible)
{
    // Built before it shows, so its children show with it.
    if (visible)
        buildFrame();
    QWidget::setVisible(visible);
}

void CardEditor::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    // Shown with its window, without a call of its own.
    buildFrame();
    buildPage(m_tabIndex);
}

QTabBar* CardEditor::tabStrip()
{
    buildFrame();
    return m_tabs;
}

bool CardEditor::isPageBuilt(int index) const
{
    return index >= 0 && index < EditorPageCount && m_built[size_t(index)];
}

QWidget* CardEditor::page(int index)
{
    return buildPage(index);
}

EditorPageBase* CardEditor::buildPage(int index)
{
    if (index < 0 || index >= EditorPageCount)
        return nullptr;
    if (EditorPageBase* built = m_built[size_t(index)])
        return built;
    buildFrame();
    const auto which = EditorPage(index);
    QScrollArea* holder = m_holders[size_t(index)];
    EditorPageBase* page = createEditorPage(which, m_photo, holder);
    m_built[size_t(index)] = page;

    connect(page, &EditorPageBase::textChanged, this, &CardEditor::showFieldText);
    connect(page, &EditorPageBase::listRequested, this, &CardEditor::openListDialog);
    connect(page, &EditorPageBase::sexToggleRequested, this, &CardEditor::toggleSex);
    if (auto* personal = qobject_cast<PagePersonal*>(page)) {
        personal->showAge(m_age);
        personal->showFolderName(m_folderName);
        // The folder box is the one place that names the target folder on screen.
        connect(
            personal, &PagePersonal::folderNameChanged, this, [this](const QString& n) { m_folderName = n; });
    }
    if (auto* details = qobject_cast<PageDetails*>(page)) {
        details->showRows(m_detailRows);
        attachDetailsMenu(details->list());
    }
    if (auto* common = qobject_cast<PageCommon*>(page)) {
        connect(common, &PageCommon::dialPagerRequested, this, &CardEditor::dialFirstPager);
        connect(common, &PageCommon::dialTelephoneRequested, this, &CardEditor::dialFirstTelephone);
        connect(common, &PageCommon::mailRequested, this, &CardEditor::mailFirstAddress);
    }
    page->showTexts(m_texts);
    page->setEditable(m_editable);
    if (QLineEdit* box = page->boxes().value(Field::NamePinyin))
        box->setPlaceholderText(m_pinyinSuggestion);
    holder->setWidget(page);
    page->show();
    return page;
}

void CardEditor::showFieldText(Field field, const QString& text)
{
    if (m_texts.value(field) == text)
        return;
    m_texts.insert(field, text);
    for (EditorPageBase* p : m_built)
        if (p)
            p->showText(field, text);
    if (field == Field::Name)
        showPinyinSuggestion();
}

void CardEditor::showAllTexts()
{
    for (EditorPageBase* p : m_built)
        if (p)
            p->showTexts(m_texts);
    showPinyinSuggestion();
}

void CardEditor::showPinyinSuggestion()
{
    // Grey in the empty box, never its text: typing replaces it, a new name
    // replaces it, and storing with the box left empty stores it.
    m_pinyinSuggestion = m_editable ? pinyinOfName(fieldText(Field::Name)) : QString();
    for (EditorPageBase* p : m_built)
        if (p)
            if (QLineEdit* box = p->boxes().value(Field::NamePinyin))
                box->setPlaceholderText(m_pinyinSuggestion);
}

QString CardEditor::mobileNumber() const
{
    return trimSpaces(fieldText(Field::Mobile));
}

void CardEditor::toggleSex()
{
    // Any text other than 男, an empty one included, becomes 男.
    showFieldText(
        Field::Sex, trimSpaces(fieldText(Field::Sex)) == u"男" ? QStringLiteral("女") : QStringLiteral("男"));
}

// The detail rows are not touched here; showCardDetails makes them from m_record, so it has to run
// after this call.
void CardEditor::loadCard(int record, const QString& folder)
{
    try {
        m_record = CardFolder(folder).read(record);
        m_loadedText = cardListText(m_record);
        m_ref = CardRef { folder, record };
    } catch (const FileError& e) {
        // Never the previous card under this card's entry: the error, then an
        // empty card that storing would add anew.
        messages::warning(this, e.description());
        m_record.clear();
        m_loadedText.clear();
        m_ref.reset();
    }
    m_texts = boxTextsOf(m_record);
    showAllTexts();

    const QString photo = trimSpaces(fieldText(Field::Photo));
    // A card that names a photo gets that file from the photos folder, whatever the case of its
    // letters; one without gets the default picture for its sex, where anything but 男 counts as
    // not a man.
    if (!photo.isEmpty())
        showPhoto(findCaseInsensitive(m_host.store().photosPath(), photo));
    else
        showPhoto(m_host.store().defaultPhoto(fieldText(Field::Sex) == u"男"));
    showCardAge();
}

void CardEditor::showCardAge()
{
    // The age comes from the record, not from the birthday box, so it does not move while a date
    // is being typed. Without an age the text is empty.
    const auto age = cardAge(m_record.text(Field::Birthday), m_host.today());
    m_age = age ? QString::number(*age) : QString();
    if (auto* personal = qobject_cast<PagePersonal*>(m_built[size_t(EditorPage::Personal)]))
        personal->showAge(m_age);
}

void CardEditor::clearEditor()
{
    m_texts = emptyBoxTexts();
    showAllTexts();
    m_age.clear();
    // Path and name are taken from the tree together. storeShownCard uses m_folderPath, so
    // selecting another folder later does not redirect a card that is being typed.
    m_folderPath = m_host.selectedFolderPath();
    const QString folderName = m_host.selectedFolderName();
    m_folderName = folderName;
    if (auto* personal = qobject_cast<PagePersonal*>(m_built[size_t(EditorPage::Personal)])) {
        personal->showAge(m_age);
        personal->showFolderName(folderName);
    }
    m_detailRows.clear();
    if (auto* details = qobject_cast<PageDetails*>(m_built[size_t(EditorPage::Details)]))
        details->showRows(m_detailRows);
    m_record.clear();
    // Without a reference the next store adds a card instead of replacing one.
    m_ref.reset();
}

void CardEditor::fillRecordFromEditor()
{
    fillRecordFromBoxes(m_record, m_texts);
    if (trimSpaces(fieldText(Field::NamePinyin)).isEmpty() && !m_pinyinSuggestion.isEmpty())
        m_record.setText(Field::NamePinyin, m_pinyinSuggestion);
}

void CardEditor::setEditable(bool editable)
{
    m_editable = editable;
    applyEditable();
}

void CardEditor::applyEditable()
{
    for (EditorPageBase* p : m_built)
        if (p)
            p->setEditable(m_editable);
    m_photo->setClickable(m_editable);
    showPinyinSuggestion();
}

void CardEditor::setOkCancelEnabled(bool enabled)
{
    m_okCancelEnabled = enabled;
    if (!m_ok)
        return;
    m_ok->setEnabled(enabled);
    m_apply->setEnabled(enabled);
    m_cancel->setEnabled(enabled);
}

bool CardEditor::showPhoto(const QString& path)
{
    return m_photo->showPhoto(path);
}

// The boxes and the record stay as they are; only the link to the stored card goes, so storing
// afterwards adds a new one.
void CardEditor::forgetCardIfFreed(const CardRef& freed)
{
    if (m_ref && *m_ref == freed)
        m_ref.reset();
}

void CardEditor::followFolderMove(const QString& oldPath, const QString& newPath)
{
    // Replaces the leading oldPath and keeps the rest: moving "Cards/A/" to "Cards/B/" turns
    // "Cards/A/Sub/" into "Cards/B/Sub/". The closing slash matters, as without it "Cards/AB/"
    // would match as well.
    auto follow = [&](QString& path) {
        if (!path.startsWith(oldPath))
            return false;
        path = newPath + path.mid(oldPath.size());
        return true;
    };
    // Compared before follow() overwrites m_folderPath. When only a parent folder moved, the
    // folder keeps its own name and the box needs no change.
    const bool same = m_folderPath == oldPath;
    if (follow(m_folderPath) && same) {
        // The folder itself took a new name.
        m_folderName = newPath.section(QLatin1Char('/'), -2, -2);
        if (auto* personal = qobject_cast<PagePersonal*>(m_built[size_t(EditorPage::Personal)]))
            personal->showFolderName(m_folderName);
    }
    if (m_ref)
        follow(m_ref->folder);
}

void CardEditor::selectTab(int tab)
{
    if (tab < 1 || tab > EditorPageCount)
        return;
    m_tabIndex = tab - 1;
    if (m_tabs)
        m_tabs->setCurrentIndex(m_tabIndex);
}

void CardEditor::focusFirstBox()
{
    // The first box of the page that takes typing, in the page's order; while
    // viewing, the first box at all, so the keys can read and copy.
    if (EditorPageBase* shown = buildPage(m_tabIndex))
        if (QWidget* first = shown->firstBox())
            first->setFocus(Qt::OtherFocusReason);
}

int CardEditor::selectedTab() const
{
    return m_tabIndex + 1;
}

QTreeWidget* CardEditor::detailsList()
{
    // The cast is unchecked and relies on createEditorPage making a PageDetails for this index.
    return static_cast<PageDetails*>(buildPage(int(EditorPage::Details)))->list();
}

} // namespace velmora
