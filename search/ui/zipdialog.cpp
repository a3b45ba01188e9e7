/*
 * Looks up places with their postal and area codes and lists them. Both query buttons go through
 * lookUp(), which disables them while showPlaces() asks findPlaces() and rebuilds the rows;
 * loading everything is the same query with an empty criterion. Choosing a row copies its place
 * into the text box, ready to be the next criterion. Adding a place is left to AddZipCodeDialog,
 * which gets the same file path, and the rows stay as they are until the next query.
 */
#include "search/ui/zipdialog.h"

#include "controls/ui/button.h"
#include "controls/ui/iconheading.h"
#include "platform/ui/icons.h"
#include "platform/ui/windowhelpers.h"
#include "search/ui/addzipdialog.h"
#include "search/zipcodes.h"
#include "store/cardrecord.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QTreeWidget>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The controls' objectName() handles, by which tests and the main window find them.
constexpr struct
{
    QLatin1StringView dialog { "FrmZip" };
    QLatin1StringView heading { "PicLabel1" };
    QLatin1StringView list { "LVzip" };
    QLatin1StringView prompt { "Label1" };
    QLatin1StringView placeBox { "TxtAero" };
    QLatin1StringView add { "BtnAddzip" };
    QLatin1StringView lookUp { "BtnOk" };
    QLatin1StringView loadAll { "BtnLOadAllZip" };
    QLatin1StringView close { "BtnExit" };
} kHandles;

} // namespace

// The list starts empty, since nothing is queried until a button is used. Only appPath is stored;
// zipFilePath() derives the directory file's path from it at each use.
ZipCodeDialog::ZipCodeDialog(const QString& appPath, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint)
    , m_appPath(appPath)
{
    setObjectName(kHandles.dialog);
    setWindowTitle(QStringLiteral("查找指定地区的邮政编码和区号"));
    setModal(true);

    auto* heading = new IconHeading(QStringLiteral("下列为所有符合要求的地名和它的资料"),
        QStringLiteral("采用模糊查询方式,所以书写的地名顺序并不重要，有些错误也可查出"), this);
    heading->setObjectName(kHandles.heading);
    heading->setMinimumHeight(44);

    m_list = new QTreeWidget(this);
    m_list->setObjectName(kHandles.list);
    m_list->setAccessibleName(QStringLiteral("地名、邮政编码和区号"));
    m_list->setRootIsDecorated(false);
    m_list->setUniformRowHeights(true);
    m_list->setAllColumnsShowFocus(true);
    m_list->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_list->setIconSize(QSize(16, 16));
    m_list->setHeaderLabels({ QStringLiteral("地名"), QStringLiteral("邮政编码"), QStringLiteral("区号") });
    m_list->setFixedSize(540, 340);
    // A quarter of the width for the place and the postal code, a third for the area code.
    QHeaderView* header = m_list->header();
    header->setStretchLastSection(false);
    // setFixedSize() has already set the width, so it can be read before a layout runs. Of 540
    // pixels the columns take 135, 135 and 180, together 450, which leaves room for a vertical
    // scroll bar.
    const int w = m_list->width();
    m_list->setColumnWidth(0, w / 4);
    m_list->setColumnWidth(1, w / 4);
    m_list->setColumnWidth(2, w / 3);
    // Fills the box without starting a query. Where the platform activates a row by a single
    // click, both signals arrive and the same text is simply set twice.
    const auto copyPlace = [this](QTreeWidgetItem* item) { m_placeBox->setText(item->text(0)); };
    connect(m_list, &QTreeWidget::itemClicked, this, copyPlace);
    // Enter on an entry does the same from the keyboard.
    connect(m_list, &QTreeWidget::itemActivated, this, copyPlace);

    auto* prompt = new QLabel(QStringLiteral("输入要查找的地名"), this);
    prompt->setObjectName(kHandles.prompt);
    m_placeBox = new QLineEdit(this);
    m_placeBox->setObjectName(kHandles.placeBox);
    prompt->setBuddy(m_placeBox);

    auto* add = new Button(QStringLiteral("添加邮编区号"), Button::Style::Dialog, this);
    add->setObjectName(kHandles.add);
    m_lookUp = new Button(QStringLiteral("查询邮编区号"), Button::Style::Dialog, this);
    m_lookUp->setObjectName(kHandles.lookUp);
    m_loadAll = new Button(QStringLiteral("调入所有邮编"), Button::Style::Dialog, this);
    m_loadAll->setObjectName(kHandles.loadAll);
    auto* exit = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    exit->setObjectName(kHandles.close);
    connect(add, &Button::click, this, &ZipCodeDialog::onAddClicked);
    connect(m_lookUp, &Button::click, this, &ZipCodeDialog::onLookUpClicked);
    connect(m_loadAll, &Button::click, this, &ZipCodeDialog::onLoadAllClicked);
    connect(exit, &Button::click, this, &QDialog::accept);
    m_lookUp->setDefault(true);

    auto* side = new QVBoxLayout;
    side->setSpacing(8);
    side->addWidget(prompt);
    side->addWidget(m_placeBox);
    side->addSpacing(10);
    for (Button* b : { add, m_lookUp, m_loadAll }) {
        b->setMinimumWidth(130);
        side->addWidget(b);
    }
    // The stretch takes up the spare height and pushes the close button to the bottom, apart from
    // the three actions.
    side->addStretch(1);
    exit->setMinimumWidth(130);
    side->addWidget(exit);

    auto* body = new QHBoxLayout;
    body->setSpacing(14);
    body->addWidget(m_list);
    body->addLayout(side);

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 14);
    layout->setSpacing(10);
    layout->addWidget(heading);
    layout->addLayout(body);

    // Down the right side, then the list.
    QWidget* const order[] = { m_placeBox, add, m_lookUp, m_loadAll, exit, m_list };
    // The list was created before the box and the buttons, so by default Tab would reach it first.
    // Each call puts one widget straight after its predecessor, which is why the chain is built
    // from front to back.
    for (size_t i = 1; i < std::size(order); ++i)
        QWidget::setTabOrder(order[i - 1], order[i]);

    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
    m_placeBox->setFocus();
}

void ZipCodeDialog::showPlaces(const QString& criterion)
{
    // Deletes the old items too, so no item pointer may be kept from one query to the next.
    m_list->clear();
    const QIcon place = velmoraIcon(QStringLiteral("place"));
    const QList<ZipRecord> found = findPlaces(zipFilePath(m_appPath), criterion);
    // Collected first and added in one call, so the view takes in a long result once and not row
    // by row.
    QList<QTreeWidgetItem*> items;
    items.reserve(found.size());
    for (const ZipRecord& r : found) {
        auto* item = new QTreeWidgetItem({ r.place, r.postalCode, r.areaCode });
        item->setIcon(0, place);
        items.append(item);
    }
    m_list->addTopLevelItems(items);
    // Counted after the rows are in, so the heading matches what is shown, also when nothing was
    // found.
    m_list->headerItem()->setText(0, zipPlaceHeader(m_list->topLevelItemCount()));
}

void ZipCodeDialog::lookUp(const QString& criterion)
{
    // Disabling the clicked button moves the focus on; it comes back afterwards.
    QWidget* focused = focusWidget();
    m_lookUp->setEnabled(false);
    m_loadAll->setEnabled(false);
    showPlaces(criterion);
    // Must come before setFocus(), as a disabled button cannot take the focus.
    m_lookUp->setEnabled(true);
    m_loadAll->setEnabled(true);
    // When the query was started with Enter in the text box, the focus never left it and nothing
    // has to be put back.
    if (focused == m_lookUp || focused == m_loadAll)
        focused->setFocus(Qt::MouseFocusReason);
}

void ZipCodeDialog::onLookUpClicked()
{
    // An empty box gives an empty criterion and so asks for the same as the load-all button.
    lookUp(trimSpaces(m_placeBox->text()));
}

void ZipCodeDialog::onLoadAllClicked()
{
    lookUp(QString());
}

void ZipCodeDialog::onAddClicked()
{
    AddZipCodeDialog add(zipFilePath(m_appPath), this);
    // Blocks until the add dialog closes. Its result is not used, because that dialog reports a
    // failure itself.
    add.exec();
}

} // namespace velmora
