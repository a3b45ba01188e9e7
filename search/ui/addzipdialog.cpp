/*
 * Shows a modal form with three boxes and appends their contents as one record to the zip file it
 * was given. The constructor builds the form and connects the buttons. OK goes to onOkClicked(),
 * which trims the texts and passes them to appendZipRecord(), while the other button rejects the
 * dialog and writes nothing.
 */
#include "search/ui/addzipdialog.h"

#include "controls/ui/button.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "search/zipcodes.h"
#include "store/cardrecord.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

namespace velmora {

namespace {

// The controls' objectName() handles, by which tests find them.
constexpr struct
{
    QLatin1StringView dialog { "FrmAddZip" };
    QLatin1StringView place { "Txtname" };
    QLatin1StringView areaCode { "Txtaero" };
    QLatin1StringView postalCode { "Txtzip" };
    QLatin1StringView ok { "Btnok" };
    QLatin1StringView close { "BtnClose" };
} kHandles;

} // namespace

AddZipCodeDialog::AddZipCodeDialog(const QString& zipFile, QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowSystemMenuHint
            | Qt::WindowCloseButtonHint)
    , m_zipFile(zipFile)
{
    setObjectName(kHandles.dialog);
    setWindowTitle(QStringLiteral("添加没有的区号邮编"));
    setModal(true);
    // The main window's icon.
    if (QWidget* w = parent ? parent->window() : nullptr) {
        // window() stops at the nearest window, which may itself be a dialog, so the loop climbs
        // until it reaches a window without a parent.
        while (w->parentWidget())
            w = w->parentWidget()->window();
        setWindowIcon(w->windowIcon());
    }

    auto* grid = new QGridLayout;
    grid->setHorizontalSpacing(10);
    grid->setVerticalSpacing(10);
    // Builds one labelled row. Edit and label are children of the dialog, which deletes them, so
    // the returned pointer is only borrowed.
    const auto box = [&](int row, const QString& label, QLatin1StringView name) {
        auto* edit = new QLineEdit(this);
        edit->setObjectName(name);
        edit->setMinimumWidth(200);
        auto* l = new QLabel(label, this);
        l->setBuddy(edit);
        grid->addWidget(l, row, 0);
        grid->addWidget(edit, row, 1);
        return edit;
    };
    m_place = box(0, QStringLiteral("地名"), kHandles.place);
    m_areaCode = box(1, QStringLiteral("区号"), kHandles.areaCode);
    m_postalCode = box(2, QStringLiteral("邮编"), kHandles.postalCode);

    auto* ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, this);
    ok->setObjectName(kHandles.ok);
    auto* close = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    close->setObjectName(kHandles.close);
    ok->setDefault(true);
    connect(ok, &Button::click, this, &AddZipCodeDialog::onOkClicked);
    connect(close, &Button::click, this, &QDialog::reject);
    auto* buttons = new QVBoxLayout;
    buttons->setSpacing(8);
    buttons->addWidget(ok);
    buttons->addWidget(close);
    buttons->addStretch(1);

    auto* layout = new QHBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(18);
    layout->addLayout(grid, 1);
    layout->addLayout(buttons);

    // sizeHint() covers the whole form only once the layouts are filled, and centring needs the
    // final size, so this order matters.
    setFixedSize(sizeHint());
    prepareDialog(this);
    centerOnScreen(this);
    m_place->setFocus();
}

void AddZipCodeDialog::onOkClicked()
{
    try {
        // The record takes the postal code before the area code, while the form shows the area
        // code first. The arguments must not be put in row order.
        appendZipRecord(m_zipFile, trimSpaces(m_place->text()), trimSpaces(m_postalCode->text()),
            trimSpaces(m_areaCode->text()));
    } catch (const FileError& e) {
        messages::warning(this, e.description());
    }
    accept();
}

} // namespace velmora
