#include "prefs/ui/tipsdialog.h"

#include "controls/ui/button.h"
#include "platform/errors.h"
#include "platform/paths.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/uifont.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/settingkeys.h"

#include <QCheckBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace velmora {

TipsDialog::TipsDialog(const QString& appPath, Settings& settings, QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
    , m_settings(settings)
{
    setObjectName(QStringLiteral("frmTip"));
    setWindowTitle(QStringLiteral("日积月累"));
    setWindowIcon(velmoraIcon(QStringLiteral("tip")));

    auto* panel = new QFrame(this);
    panel->setObjectName(QStringLiteral("PicPanel"));
    panel->setFrameShape(QFrame::StyledPanel);
    panel->setFrameShadow(QFrame::Sunken);
    panel->setAutoFillBackground(true);
    QPalette white = panel->palette();
    white.setColor(QPalette::Window, Qt::white);
    white.setColor(QPalette::WindowText, Qt::black);
    panel->setPalette(white);
    auto* picture = new QLabel(panel);
    picture->setPixmap(velmoraPixmap(QStringLiteral("tip"), 48));
    picture->setAlignment(Qt::AlignTop);
    auto* heading = new QLabel(QStringLiteral("您知道吗？"), panel);
    // Shown at the start: bold from the face the main window already has open.
    QFont bold = boldFromRegularFace(heading->font());
    bold.setPointSizeF(bold.pointSizeF() * 1.3);
    heading->setFont(bold);
    m_text = new QLabel(panel);
    m_text->setObjectName(QStringLiteral("lblTipText"));
    m_text->setWordWrap(true);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setMinimumSize(300, 130);
    auto* panelLayout = new QGridLayout(panel);
    panelLayout->addWidget(picture, 0, 0, 2, 1);
    panelLayout->addWidget(heading, 0, 1);
    panelLayout->addWidget(m_text, 1, 1);
    panelLayout->setColumnStretch(1, 1);
    panelLayout->setRowStretch(1, 1);
    panelLayout->setHorizontalSpacing(12);

    m_prev = new Button(QStringLiteral("上一个"), Button::Style::Dialog, this);
    m_prev->setObjectName(QStringLiteral("CmdPrev"));
    m_next = new Button(QStringLiteral("下一个"), Button::Style::Dialog, this);
    m_next->setObjectName(QStringLiteral("cmdNextTip"));
    m_close = new Button(QStringLiteral("关闭"), Button::Style::Dialog, this);
    m_close->setObjectName(QStringLiteral("cmdOK"));
    m_close->setDefault(true);
    for (Button* b : { m_prev, m_next, m_close })
        b->setFixedSize(80, 26);
    connect(m_prev, &Button::click, this, &TipsDialog::previousTip);
    connect(m_next, &Button::click, this, &TipsDialog::nextTip);
    connect(m_close, &Button::click, this, &QDialog::accept);

    m_atStartup = new QCheckBox(QStringLiteral("启动时显示(&S)"), this);
    m_atStartup->setObjectName(QStringLiteral("chkLoadTipsAtStartup"));
    connect(m_atStartup, &QCheckBox::toggled, this, [this](bool on) {
        if (prefs::setShowTipsAtStartup(m_settings, on))
            return;
        const QSignalBlocker still(m_atStartup);
        m_atStartup->setChecked(!on);
        messages::warning(this, m_settings.writeFailure());
    });

    auto* buttons = new QVBoxLayout;
    buttons->addWidget(m_prev);
    buttons->addWidget(m_next);
    buttons->addWidget(m_close);
    buttons->addStretch();
    auto* top = new QHBoxLayout;
    top->addWidget(panel, 1);
    top->addLayout(buttons);
    auto* main = new QVBoxLayout(this);
    main->addLayout(top, 1);
    main->addWidget(m_atStartup);
    setTabOrder(m_prev, m_next);
    setTabOrder(m_next, m_close);
    setTabOrder(m_close, m_atStartup);

    resize(480, 240);
    prepareDialog(this);
    centerOnScreen(this);
    m_book.loadCurrent(m_settings);
    // Marking the box stores "1" through its handler, as a click would.
    m_atStartup->setChecked(true);
    if (!loadTips(findCaseInsensitive(withSlash(appPath), QStringLiteral("tip.txt"))))
        m_text->setText(missingTipFileText());
    m_close->setFocus();
}

bool TipsDialog::loadTips(const QString& path)
{
    QStringList tips;
    int error = 0;
    if (!readTipFile(path, &tips, &error)) {
        messages::information(this, tipFileFailureText(error));
        return false;
    }
    m_book.setTips(tips);
    nextTip();
    return true;
}

void TipsDialog::displayCurrentTip()
{
    // With no tips the label is left alone, so the missing-file text stays when a paging button is
    // pressed.
    if (m_book.count() == 0)
        return;
    m_text->setText(m_book.currentText());
}

void TipsDialog::nextTip()
{
    // The book moves first, since the label is filled from its current number.
    m_book.next(m_settings);
    displayCurrentTip();
}

void TipsDialog::previousTip()
{
    // On the first tip the number stays 1 and the same text is set again.
    m_book.previous(m_settings);
    displayCurrentTip();
}

void showTips(QWidget* parent, const QString& appPath, Settings& settings)
{
    // The constructor has already chosen and stored the tip before exec shows the window. The call
    // blocks until it closes, so the settings reference stays valid throughout.
    TipsDialog tips(appPath, settings, parent);
    tips.exec();
}

} // namespace velmora
