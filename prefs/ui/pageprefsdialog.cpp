#include "prefs/ui/pageprefsdialog.h"

#include "controls/ui/button.h"
#include "controls/ui/listbox.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/settingkeys.h"

#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QVBoxLayout>

#include <utility>

namespace velmora {

namespace {
// A stored page number as a list position; -1 (no selection) outside 1 to 7.
int positionOf(int page)
{
    // Page 7 becomes position 6; pages 0 and 8 both become -1.
    return page >= 1 && page <= prefs::PageCount ? page - 1 : -1;
}
} // namespace

PagePrefsDialog::PagePrefsDialog(Settings& settings, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("FrmTabs"));
    setWindowTitle(QStringLiteral("名片页面设置"));

    m_addEdit = new ListBox(this);
    m_addEdit->setObjectName(QStringLiteral("CobAddEDit"));
    m_view = new ListBox(this);
    m_view->setObjectName(QStringLiteral("CobView"));
    for (QComboBox* list : { m_addEdit, m_view }) {
        list->addItems(prefs::editorPageNames());
        list->setMinimumContentsLength(8);
    }

    auto* rows = new QGridLayout;
    auto* addLabel = new QLabel(QStringLiteral("添加编辑新名片时显示"), this);
    auto* viewLabel = new QLabel(QStringLiteral("启动时显示"), this);
    addLabel->setBuddy(m_addEdit);
    viewLabel->setBuddy(m_view);
    rows->addWidget(addLabel, 0, 0);
    rows->addWidget(m_addEdit, 0, 1);
    rows->addWidget(new QLabel(QStringLiteral("页"), this), 0, 2);
    rows->addWidget(viewLabel, 1, 0);
    rows->addWidget(m_view, 1, 1);
    rows->addWidget(new QLabel(QStringLiteral("页"), this), 1, 2);
    rows->setHorizontalSpacing(8);
    rows->setVerticalSpacing(12);

    m_ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, this);
    m_ok->setObjectName(QStringLiteral("CmdOk"));
    m_ok->setDefault(true);
    m_exit = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    m_exit->setObjectName(QStringLiteral("CmdExit"));
    for (Button* b : { m_ok, m_exit })
        b->setFixedSize(80, 26);
    connect(m_ok, &Button::click, this, &PagePrefsDialog::accept);
    connect(m_exit, &Button::click, this, &PagePrefsDialog::reject);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_ok);
    buttons->addWidget(m_exit);
    auto* main = new QVBoxLayout(this);
    main->addLayout(rows);
    main->addSpacing(8);
    main->addLayout(buttons);
    main->setSizeConstraint(QLayout::SetFixedSize);

    m_view->setCurrentIndex(positionOf(prefs::readInt(m_settings, prefs::EditorPageAtStart, 0)));
    m_addEdit->setCurrentIndex(positionOf(prefs::readInt(m_settings, prefs::EditorPageOnAdd, 0)));
    setTabOrder(m_addEdit, m_view);
    setTabOrder(m_view, m_ok);
    setTabOrder(m_ok, m_exit);
    adjustSize();
    prepareDialog(this);
    centerOnScreen(this);
}

void PagePrefsDialog::accept()
{
    // A list left without a selection (its stored page was out of range) keeps
    // the stored value rather than writing a page 0 that no editor has.
    for (auto [list, key] :
        { std::pair { m_addEdit, prefs::EditorPageOnAdd }, std::pair { m_view, prefs::EditorPageAtStart } }) {
        const bool stored = list->currentIndex() >= 0
            ? prefs::writeInt(m_settings, key, list->currentIndex() + 1)
            : prefs::write(m_settings, key, prefs::read(m_settings, key));
        if (!stored) {
            // The dialog stays open with the choices, as nothing was kept.
            messages::warning(this, m_settings.writeFailure());
            return;
        }
    }
    QDialog::accept();
}

PagePrefsDialog* showPagePrefs(QWidget* owner, Settings& settings)
{
    // The static pointer remembers the window between calls, and QPointer turns null when the
    // dialog is deleted, so it never dangles. The lambda captures the parameters by reference and
    // must therefore run before this function returns.
    static QPointer<PagePrefsDialog> open;
    return showTheOnlyOne(open, [&] { return new PagePrefsDialog(settings, owner); });
}

} // namespace velmora
