/*
 * Builds the about window in its constructor and shows it modally. The picture, names and version
 * stand above the links, and the confirming button comes last, with etched lines between the
 * parts. Two links are given their address as text, while the download link carries a caption and
 * gets its address from a click handler.
 */
#include "prefs/ui/aboutdialog.h"

#include "controls/ui/button.h"
#include "controls/ui/etchedline.h"
#include "controls/ui/linklabel.h"
#include "platform/ui/icons.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/siteaddresses.h"
#include "prefs/version.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace velmora {

AboutDialog::AboutDialog(QWidget* parent)
    : QDialog(parent,
        Qt::Dialog | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint)
{
    setObjectName(QStringLiteral("FrmAbout"));
    setWindowTitle(QStringLiteral("关于..."));
    setWindowIcon(velmoraIcon(QStringLiteral("about")));

    auto* picture = new QLabel(this);
    // The picture is aligned to the top so that it starts level with the product name when the
    // text column is taller.
    picture->setPixmap(velmoraPixmap(QStringLiteral("app"), 64));
    picture->setAlignment(Qt::AlignTop);

    auto* product = new QLabel(QStringLiteral("Velmora"), this);
    product->setObjectName(QStringLiteral("LblProduct"));
    QFont big = product->font();
    big.setPointSize(22);
    big.setBold(true);
    product->setFont(big);
    product->setStyleSheet(QStringLiteral("color: #0000ff;"));
    auto* chinese = new QLabel(QStringLiteral("——维墨拉"), this);
    m_version = new QLabel(versionLine(), this);
    m_version->setObjectName(QStringLiteral("Lblver"));

    m_home = new LinkLabel(site::homePage(), this);
    m_home->setObjectName(QStringLiteral("LinkLabel2"));
    m_mail = new LinkLabel(site::mailAddress(), this);
    m_mail->setObjectName(QStringLiteral("LinkLabel1"));
    m_download = new LinkLabel(QStringLiteral("到 中国下载 下载软件"), this);
    m_download->setObjectName(QStringLiteral("LinkLabel3"));
    // The caption is no address, so the link's own opening is switched off and the handler below
    // supplies the page. Leaving out either half would break the link.
    m_download->setOpensAddress(false);
    connect(m_download, &LinkLabel::click, this,
        [this] { m_download->openLocation(site::downloadPage(), false); });

    auto* ok = new Button(QStringLiteral("确定"), Button::Style::Dialog, this);
    ok->setObjectName(QStringLiteral("CmdOk"));
    ok->setFixedSize(80, 26);
    ok->setDefault(true);
    connect(ok, &Button::click, this, &QDialog::accept);

    auto* text = new QVBoxLayout;
    text->setSpacing(4);
    text->addWidget(product);
    text->addWidget(chinese);
    text->addSpacing(6);
    text->addWidget(m_version);
    auto* top = new QHBoxLayout;
    top->addWidget(picture);
    top->addSpacing(12);
    // The text column takes the spare width; the picture keeps its own.
    top->addLayout(text, 1);

    auto* links = new QVBoxLayout;
    links->setSpacing(6);
    // With an alignment set, each link keeps its natural width instead of being stretched across
    // the dialog.
    for (LinkLabel* l : { m_home, m_mail, m_download })
        links->addWidget(l, 0, Qt::AlignLeft);

    auto* bottom = new QHBoxLayout;
    bottom->addStretch();
    bottom->addWidget(ok);

    // Built with the dialog as parent, this layout is installed on it and takes ownership of the
    // nested layouts added below.
    auto* main = new QVBoxLayout(this);
    main->addLayout(top);
    main->addWidget(new EtchedLine(Qt::Horizontal, this));
    main->addLayout(links);
    main->addWidget(new EtchedLine(Qt::Horizontal, this));
    main->addLayout(bottom);
    // The layout now dictates the dialog's size from its size hint, so the user cannot resize the
    // window.
    main->setSizeConstraint(QLayout::SetFixedSize);
    setMinimumWidth(360);
    // The size has to be settled before the window is centred, or the centring would work from an
    // outdated width and height.
    adjustSize();
    prepareDialog(this);
    centerOnScreen(this);
}

void showAboutBox(QWidget* owner)
{
    // The box lives on the stack until exec returns, so pointers from its accessors must not be
    // kept beyond that.
    AboutDialog box(owner);
    box.exec();
}

} // namespace velmora
