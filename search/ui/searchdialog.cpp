/*
 * Collects search criteria in a form, runs searchCards() with them and puts the matches in the
 * caller's card list. The search calls m_hook as it goes, and by default that processes pending
 * events, so clicks and close requests can arrive in the middle of it. m_searching holds them off:
 * while it is set, no second search starts and the close button, reject() and closeEvent() leave
 * the dialog open. A finished search sets m_searched and accepts the dialog, while a FileError
 * leaves it open with the criteria still in place.
 */
#include "search/ui/searchdialog.h"

#include "controls/ui/button.h"
#include "controls/ui/etchedline.h"
#include "controls/ui/listbox.h"
#include "platform/errors.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "store/ui/cardlistmodel.h"

#include <QCloseEvent>
#include <QComboBox>
#include <QCoreApplication>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The controls' objectName() handles, by which tests find them.
constexpr struct
{
    QLatin1StringView dialog { "FrmSearch" };
    QLatin1StringView icon { "ImgSearch" };
    QLatin1StringView notes[4] { QLatin1StringView("Label1"), QLatin1StringView("Label2"),
        QLatin1StringView("Label3"), QLatin1StringView("Label4") };
    QLatin1StringView scope { "CobGroup" };
    QLatin1StringView sex { "CobSex" };
    QLatin1StringView name { "TxtName" };
    QLatin1StringView pinyin { "TxtPinYin" };
    QLatin1StringView englishName { "TxtEName" };
    QLatin1StringView address { "TxtLetter" };
    QLatin1StringView webName { "TxtWebName" };
    QLatin1StringView ageFrom { "TxtAge" };
    QLatin1StringView ageTo { "TxtAgeUP" };
    QLatin1StringView ageArrow { "LblAgeTo" };
    QLatin1StringView note { "TxtNote" };
    QLatin1StringView phone { "TxtTele" };
    QLatin1StringView mail { "TxtMail" };
    QLatin1StringView fax { "TxtFax" };
    QLatin1StringView line { "Line3d1" };
    QLatin1StringView search { "BtnSearch" };
    QLatin1StringView close { "BtnExit" };
} kHandles;

// The buddy link also lets assistive tools use the caption as the name of the box.
QLabel* caption(const QString& text, QWidget* buddy, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setBuddy(buddy);
    return l;
}

} // namespace

// The store and the card list are held by reference and must outlive the dialog. The folder path
// and the date are copies, so a search uses the values given at opening.
SearchDialog::SearchDialog(
    CardStore& store, CardListModel& list, const QString& currentFolder, const QDate& today, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_store(store)
    , m_list(list)
    , m_currentFolder(currentFolder)
    , m_today(today)
    , m_hook([] { QCoreApplication::processEvents(); })
{
    setObjectName(kHandles.dialog);
    setWindowTitle(QStringLiteral("查询"));
    setModal(true);

    // The explanation at the top.
    auto* icon = new QLabel(this);
    icon->setObjectName(kHandles.icon);
    icon->setPixmap(velmoraPixmap(QStringLiteral("search"), 48));
    icon->setFixedSize(56, 56);
    icon->setAlignment(Qt::AlignCenter);
    auto* notes = new QVBoxLayout;
    notes->setSpacing(2);
    const QString noteTexts[] = { QStringLiteral("可以在下列文本框内输入查询条件"),
        QStringLiteral("各种名称支持模糊查询"), QStringLiteral("中文拼音支持缩写查询"),
        QStringLiteral("没输入内容的项不做为查询的依据，不起任何作用") };
    // Texts and handles are paired by index, so a note added to one array needs its partner in the
    // other and a new loop bound. The first note is the heading, hence bold.
    for (int i = 0; i < 4; ++i) {
        auto* l = new QLabel(noteTexts[i], this);
        l->setObjectName(kHandles.notes[i]);
        if (i == 0) {
            QFont f = l->font();
            f.setBold(true);
            l->setFont(f);
        }
        notes->addWidget(l);
    }
    auto* top = new QHBoxLayout;
    top->setSpacing(12);
    top->addWidget(icon, 0, Qt::AlignTop);
    top->addLayout(notes, 1);

    m_scope = new ListBox(this);
    m_scope->setObjectName(kHandles.scope);
    m_scope->addItems({ allFoldersScopeText(), currentFolderScopeText() });
    m_scope->setCurrentIndex(0);
    m_sex = new ListBox(this);
    m_sex->setObjectName(kHandles.sex);
    // The empty third entry lets the user take back a choice of sex. It and the initial index of
    // -1 both give an empty currentText(), so criteria() passes the same value for either.
    m_sex->addItems({ QStringLiteral("男"), QStringLiteral("女"), QString() });
    m_sex->setCurrentIndex(-1);

    // Tab follows the order of creation unless told otherwise, so the boxes are made row by row,
    // left before right, with the two age boxes next to each other. Moving a line here changes the
    // keyboard path.
    m_name = addBox(kHandles.name);
    m_pinyin = addBox(kHandles.pinyin);
    m_englishName = addBox(kHandles.englishName);
    m_address = addBox(kHandles.address);
    m_webName = addBox(kHandles.webName);
    m_ageFrom = addBox(kHandles.ageFrom);
    m_ageTo = addBox(kHandles.ageTo);
    m_note = addBox(kHandles.note);
    m_phone = addBox(kHandles.phone);
    m_mail = addBox(kHandles.mail);
    m_fax = addBox(kHandles.fax);
    // The pattern also matches an empty text, so an age can be deleted again. Each validator is a
    // child of its box and goes with it.
    for (QLineEdit* age : { m_ageFrom, m_ageTo }) {
        age->installEventFilter(this);
        // What a paste could bring in besides the typed keys.
        age->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), age));
        age->setAlignment(Qt::AlignRight);
        age->setMinimumWidth(100);
    }
    auto* ages = new QHBoxLayout;
    ages->setSpacing(4);
    ages->addWidget(m_ageFrom, 1);
    auto* arrow = new QLabel(QStringLiteral("--→"), this);
    arrow->setObjectName(kHandles.ageArrow);
    // The row's caption belongs to the first age box alone, so the second needs a name of its own.
    m_ageTo->setAccessibleName(QStringLiteral("年龄上限"));
    ages->addWidget(arrow);
    ages->addWidget(m_ageTo, 1);

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(8);
    grid->setVerticalSpacing(8);
    // Both columns of boxes equally wide, whatever their rows hold.
    grid->setColumnMinimumWidth(1, 250);
    grid->setColumnMinimumWidth(3, 250);
    grid->setColumnStretch(1, 1);
    grid->setColumnStretch(3, 1);
    // Places one grid row of two captioned boxes. When rl is given, that layout fills the last
    // column and rw serves only as the caption's buddy: the age row passes m_ageFrom as rw and the
    // layout holding both age boxes as rl.
    const auto row
        = [&](int r, const QString& left, QWidget* l, const QString& right, QWidget* rw, QLayout* rl) {
              grid->addWidget(caption(left, l, this), r, 0);
              grid->addWidget(l, r, 1);
              auto* rc = caption(right, rw, this);
              rc->setContentsMargins(16, 0, 0, 0);
              grid->addWidget(rc, r, 2);
              if (rl)
                  grid->addLayout(rl, r, 3);
              else
                  grid->addWidget(rw, r, 3);
          };
    row(0, QStringLiteral("所属组"), m_scope, QStringLiteral("性别"), m_sex, nullptr);
    row(1, QStringLiteral("中文名字"), m_name, QStringLiteral("姓名拼音"), m_pinyin, nullptr);
    row(2, QStringLiteral("英文名字"), m_englishName, QStringLiteral("地址"), m_address, nullptr);
    row(3, QStringLiteral("网名"), m_webName, QStringLiteral("年龄"), m_ageFrom, ages);
    row(4, QStringLiteral("备注"), m_note, QStringLiteral("电话"), m_phone, nullptr);
    row(5, QStringLiteral("E_mail"), m_mail, QStringLiteral("传真"), m_fax, nullptr);

    auto* line = new EtchedLine(Qt::Horizontal, this);
    line->setObjectName(kHandles.line);

    m_search = new Button(QStringLiteral("查找"), Button::Style::Dialog, this);
    m_search->setObjectName(kHandles.search);
    m_close = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    m_close->setObjectName(kHandles.close);
    m_search->setDefault(true);
    connect(m_search, &Button::click, this, &SearchDialog::onSearchClicked);
    connect(m_close, &Button::click, this, &SearchDialog::onCloseClicked);
    auto* buttons = new QHBoxLayout;
    buttons->setSpacing(8);
    buttons->addStretch(1);
    buttons->addWidget(m_search);
    buttons->addWidget(m_close);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 12);
    layout->setSpacing(12);
    layout->addLayout(top);
    layout->addLayout(grid);
    layout->addWidget(line);
    layout->addLayout(buttons);

    // Taken after all rows are in the layout, so the hint covers them.
    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
    // The scope is usually left as it is; the name is what one types first.
    m_name->setFocus();
}

QLineEdit* SearchDialog::addBox(QLatin1StringView handle)
{
    auto* box = new QLineEdit(this);
    box->setObjectName(handle);
    return box;
}

// Texts are handed over as typed, with no trimming here. The ages stay text as well, which keeps
// an empty box distinct from an age of 0.
SearchCriteria SearchDialog::criteria() const
{
    SearchCriteria c;
    c.name = m_name->text();
    c.pinYin = m_pinyin->text();
    c.eName = m_englishName->text();
    c.webName = m_webName->text();
    c.note = m_note->text();
    c.address = m_address->text();
    c.tele = m_phone->text();
    c.fax = m_fax->text();
    c.mail = m_mail->text();
    c.sex = m_sex->currentText();
    c.ageFrom = m_ageFrom->text();
    c.ageTo = m_ageTo->text();
    return c;
}

SearchScope SearchDialog::scope() const
{
    // The choice is recognised by its text, and whatever is not the all-folders text counts as the
    // current folder. The constructor fills the box from the same functions, so the two cannot
    // drift apart.
    return m_scope->currentText() == allFoldersScopeText() ? SearchScope::AllFolders
                                                           : SearchScope::CurrentFolder;
}

void SearchDialog::onSearchClicked()
{
    // The hook can bring in another call while a search is under way; that call ends here and
    // leaves the running search alone.
    if (m_searching)
        return;
    m_searching = true;
    m_search->setEnabled(false);
    // The old entries go before the search begins, so after a failure the card list is empty
    // rather than showing earlier matches.
    m_list.clear();
    QList<CardEntry> found;
    try {
        // criteria() and scope() are read once, before the search starts. Typing into the boxes
        // while events are processed does not change the running search.
        found = searchCards(m_store, criteria(), scope(), m_currentFolder, m_today, m_hook);
    } catch (const FileError& e) {
        // The dialog stays open, so the criteria can be tried again.
        m_searching = false;
        // Flag and button are both restored before the message appears, so the dialog is usable as
        // soon as the warning is gone.
        m_search->setEnabled(true);
        messages::warning(this, e.description());
        return;
    }
    m_list.setEntries(found);
    m_searching = false;
    // Set before accept(), so a caller can ask searched() as soon as exec() returns.
    m_searched = true;
    accept();
}

void SearchDialog::onCloseClicked()
{
    if (!m_searching)
        reject();
}

// Escape also arrives here, because QDialog calls the virtual reject() for it. Testing the flag in
// the close button's handler alone would leave that way open.
void SearchDialog::reject()
{
    if (!m_searching)
        QDialog::reject();
}

void SearchDialog::closeEvent(QCloseEvent* event)
{
    // A close request from the window system comes as an event, and ignoring it keeps the window
    // up.
    if (m_searching)
        event->ignore();
    else
        QDialog::closeEvent(event);
}

bool SearchDialog::eventFilter(QObject* watched, QEvent* event)
{
    if ((watched == m_ageFrom || watched == m_ageTo) && event->type() == QEvent::KeyPress) {
        const auto* key = static_cast<QKeyEvent*>(event);
        // Only keys that type a character go through the filter; moving,
        // deleting, Tab, Enter and Escape keep working.
        const QString text = key->text();
        // Backspace types 0x08 and is let through, as are 0x7F and keys without text. A "7" is
        // 0x37 and goes to ageKeyFilter().
        const bool types = !text.isEmpty() && text[0].unicode() >= 0x20 && text[0].unicode() != 0x7F;
        // Returning true drops the key before the box sees it. A result other than 0 only lets the
        // key pass; the box still receives the original event.
        if (types && ageKeyFilter(int(text[0].unicode())) == 0)
            return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace velmora
