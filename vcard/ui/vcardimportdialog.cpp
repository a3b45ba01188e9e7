/*
 * Shows the cards of an import in a tree, one top-level row per card with its changed values as
 * rows beneath, and lets the user tick the ones to store. The ticks in the tree are the selection
 * itself. Each card row carries the card's index in the list given to the constructor, and
 * checkedCards() hands those indexes back, so the caller has to keep that list in the same order.
 * A changed tick leads through itemChanged to updateSummary(), which rewrites the sentence on top
 * and switches the import button.
 */
#include "vcard/ui/vcardimportdialog.h"

#include "platform/ui/windowhelpers.h"
#include "store/cardentry.h"

#include <QDialogButtonBox>
#include <QHeaderView>
#include <QLabel>
#include <QPushButton>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The values are the tree's column numbers. ColumnCount has to stay last, as it gives the number
// of columns (4), and RemarkColumn just before it, as the width loop stops there.
enum Column { NameColumn, TeleColumn, MailColumn, RemarkColumn, ColumnCount };

// The order of `fields` is the order of preference: with Mobile before Phone, a card that has both
// shows the mobile number. Gives an empty string when no element holds text.
QString firstOf(const CardRecord& card, std::initializer_list<Field> fields)
{
    for (Field f : fields)
        for (const QString& t : card.elements(f))
            if (!t.isEmpty())
                return t;
    return {};
}

} // namespace

VcardImportDialog::VcardImportDialog(const QList<vcard::ImportedCard>& cards, const QList<bool>& duplicates,
    const QString& folderName, QWidget* parent)
    : QDialog(parent)
    , m_folderName(folderName)
{
    setObjectName(QStringLiteral("VcardImportDialog"));
    setWindowTitle(QStringLiteral("导入vCard"));
    auto* layout = new QVBoxLayout(this);
    m_summary = new QLabel(this);
    m_summary->setObjectName(QStringLiteral("LblSummary"));
    m_summary->setWordWrap(true);
    layout->addWidget(m_summary);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(QStringLiteral("LstImport"));
    m_list->setAccessibleName(QStringLiteral("要导入的名片"));
    m_list->setColumnCount(ColumnCount);
    m_list->setHeaderLabels(
        { QStringLiteral("名字"), QStringLiteral("电话"), QStringLiteral("E_MAIL"), QStringLiteral("说明") });
    m_list->setRootIsDecorated(true);
    m_list->setUniformRowHeights(true);
    for (qsizetype i = 0; i < cards.size(); ++i) {
        const vcard::ImportedCard& c = cards[i];
        // value() gives false past the end of the list, so a shorter `duplicates` leaves the
        // remaining cards unmarked.
        const bool dup = duplicates.value(i);
        m_duplicates += dup ? 1 : 0;
        auto* item = new QTreeWidgetItem(m_list);
        item->setText(NameColumn, cardListText(c.card));
        item->setText(
            TeleColumn, firstOf(c.card, { Field::Mobile, Field::Phone, Field::CompanyPhone, Field::Pager }));
        item->setText(MailColumn, firstOf(c.card, { Field::Email, Field::CompanyEmail }));
        QStringList remarks;
        // A refusal takes the place of the duplicate remark, while the count of changes is added
        // to either: a duplicate with two changes shows both remarks, joined by “；”.
        if (!c.refused.isEmpty())
            remarks << c.refused;
        else if (dup)
            remarks << QStringLiteral("可能重复：名片夹中或文件里前面已有同名并有相同电话或E_MAIL的名片");
        if (!c.changes.isEmpty())
            remarks << QStringLiteral("%1 项内容有改动").arg(c.changes.size());
        item->setText(RemarkColumn, remarks.join(QStringLiteral("；")));
        item->setData(NameColumn, Qt::UserRole, int(i));
        item->setFlags(item->flags() | Qt::ItemIsUserCheckable);
        item->setCheckState(NameColumn, dup || !c.refused.isEmpty() ? Qt::Unchecked : Qt::Checked);
        // Without the checkable flag setAllChecked() passes the row over, so “全部选中” can't bring a
        // refused card into checkedCards().
        if (!c.refused.isEmpty())
            item->setFlags(item->flags() & ~(Qt::ItemIsUserCheckable | Qt::ItemIsEnabled));
        if (dup)
            item->setForeground(RemarkColumn, QColor(0xB0, 0x30, 0x00));
        for (const vcard::FieldChange& ch : c.changes) {
            auto* child = new QTreeWidgetItem(item);
            child->setText(NameColumn, ch.field);
            // The telephone column is borrowed for the old and new value. Both go in through one
            // arg() call, so a “%2” inside the original text stays as it is.
            child->setText(TeleColumn, QStringLiteral("“%1” → “%2”").arg(ch.original, ch.stored));
            child->setText(RemarkColumn, ch.reason);
            child->setFirstColumnSpanned(false);
            child->setFlags(Qt::ItemIsEnabled);
        }
        item->setExpanded(!c.changes.isEmpty());
    }
    m_list->header()->setStretchLastSection(true);
    for (int col = 0; col < RemarkColumn; ++col)
        m_list->resizeColumnToContents(col);
    // Gives 24 pixels more than the measured width, and at least 110: a width of 70 becomes 110,
    // one of 100 becomes 124.
    m_list->setColumnWidth(NameColumn, qMax(m_list->columnWidth(NameColumn) + 24, 110));
    layout->addWidget(m_list, 1);

    auto* buttons = new QDialogButtonBox(this);
    QPushButton* all = buttons->addButton(QStringLiteral("全部选中"), QDialogButtonBox::ActionRole);
    all->setObjectName(QStringLiteral("BtnAll"));
    QPushButton* none = buttons->addButton(QStringLiteral("全部不选"), QDialogButtonBox::ActionRole);
    none->setObjectName(QStringLiteral("BtnNone"));
    QPushButton* ok = buttons->addButton(QStringLiteral("导入"), QDialogButtonBox::AcceptRole);
    ok->setObjectName(QStringLiteral("BtnImport"));
    QPushButton* cancel = buttons->addButton(QStringLiteral("取消"), QDialogButtonBox::RejectRole);
    cancel->setObjectName(QStringLiteral("BtnCancel"));
    layout->addWidget(buttons);
    connect(all, &QPushButton::clicked, this, [this] { setAllChecked(true); });
    connect(none, &QPushButton::clicked, this, [this] { setAllChecked(false); });
    connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    // Connected after the rows are built, since filling them would otherwise run updateSummary()
    // again and again on a half-built tree. The direct call below gives the first text.
    connect(m_list, &QTreeWidget::itemChanged, this, [this] { updateSummary(); });
    updateSummary();
    resize(720, 420);
    prepareDialog(this);
    centerOnScreen(this);
}

QList<int> VcardImportDialog::checkedCards() const
{
    QList<int> out;
    for (int i = 0; i < m_list->topLevelItemCount(); ++i) {
        const QTreeWidgetItem* item = m_list->topLevelItem(i);
        if (item->checkState(NameColumn) == Qt::Checked)
            out << item->data(NameColumn, Qt::UserRole).toInt();
    }
    return out;
}

void VcardImportDialog::setAllChecked(bool checked)
{
    for (int i = 0; i < m_list->topLevelItemCount(); ++i)
        if (QTreeWidgetItem* item = m_list->topLevelItem(i); item->flags() & Qt::ItemIsUserCheckable)
            item->setCheckState(NameColumn, checked ? Qt::Checked : Qt::Unchecked);
}

void VcardImportDialog::updateSummary()
{
    QString text = QStringLiteral("导入到名片夹“%1”：文件中有 %2 个名片，选中了 %3 个。")
                       .arg(m_folderName)
                       .arg(m_list->topLevelItemCount())
                       .arg(checkedCards().size());
    if (m_duplicates > 0)
        text += QStringLiteral("其中 %1 个可能已经存在，没有选中。").arg(m_duplicates);
    m_summary->setText(text);
    // The button is found by its object name, so the name set in the constructor and the one here
    // must agree; otherwise the button would stay enabled with nothing ticked.
    if (auto* ok = findChild<QPushButton*>(QStringLiteral("BtnImport")))
        ok->setEnabled(!checkedCards().isEmpty());
}

} // namespace velmora
