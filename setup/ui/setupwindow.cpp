/*
 * Shows the installer's dialog and runs an installation or a removal from it. The constructor
 * fills the hooks the caller left empty with ones that use this window, so the installer can copy,
 * ask and warn without knowing about it. The path box is the shared state: the recorded or default
 * folder goes in first, chooseFolder() may replace it, and install() and uninstallHere() read it
 * when pressed. Both leave the window open when they refuse the folder, and close it once the work
 * has been tried, whatever the result.
 */
#include "setup/ui/setupwindow.h"

#include "controls/ui/button.h"
#include "controls/ui/etchedline.h"
#include "controls/ui/linklabel.h"
#include "platform/paths.h"
#include "platform/ui/icons.h"
#include "platform/ui/messages.h"
#include "platform/ui/windowhelpers.h"
#include "prefs/siteaddresses.h"
#include "setup/ui/folderbrowser.h"
#include "setup/ui/progresscopier.h"
#include "setup/uninstaller.h"

#include <QDir>
#include <QFile>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProcess>
#include <QTextLayout>
#include <QVBoxLayout>

// The pictures live in a static library: naming them links them in, and
// works without a window system, as a scripted install runs.
static void linkProgramPictures()
{
    // The macro declares a function of the global namespace, which is why this helper stands
    // outside velmora; used inside a namespace it would name a function that does not exist.
    Q_INIT_RESOURCE(icons);
}

namespace velmora {

namespace {

// The heading's longest form: a caption from setup.ini may be of any length,
// the window stays on the screen.
constexpr int kCaptionLines = 4;
// The window's fixed width. The room for the heading is worked out from it as well, so both follow
// a change here.
constexpr int kWindowWidth = 560;

// The text as it fits `lines` lines of `width` pixels, the last line elided
// when some is left over.
QString fitLines(const QString& text, const QFont& font, int width, int lines)
{
    QTextLayout layout(text, font);
    QTextOption option;
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    QStringList kept;
    // Each round lays out one line and copies the stretch of text it covers. Text that runs out
    // early ends the loop.
    for (int n = 0; n < lines; ++n) {
        QTextLine line = layout.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(width);
        kept.append(text.mid(line.textStart(), line.textLength()));
    }
    // Asks for one line beyond the limit just to learn whether text is left over; this has to
    // happen before endLayout().
    const bool more = layout.createLine().isValid();
    layout.endLayout();
    // Text that fits comes back unchanged, without added line breaks, so the caller can compare it
    // with the original to see whether it was cut.
    if (!more)
        return text;
    const QFontMetrics metrics(font);
    // The dots are appended first and the line is then elided to the width. A short last line thus
    // ends in the added dots, while a full one loses characters to make room for the ellipsis.
    kept.last() = metrics.elidedText(kept.last() + QStringLiteral("……"), Qt::ElideRight, width);
    return kept.join(u'\n');
}

} // namespace

// Maps the pixel size to the resource path. A size with no picture in the resources is left out,
// so a caller must not count on a given key.
QMap<int, QString> programIconFiles()
{
    linkProgramPictures();
    QMap<int, QString> files;
    for (int size : { 16, 24, 32, 48, 64, 128 }) {
        const QString path = QStringLiteral(":/velmora/png/app-%1.png").arg(size);
        if (QFile::exists(path))
            files.insert(size, path);
    }
    return files;
}

// The text in `error` is written on failure only, and the pointer must not be null.
bool startDetached(const QString& program, const QString& workingDir, QString* error)
{
    QProcess process;
    process.setProgram(program);
    process.setWorkingDirectory(workingDir);
    // The started program gets no input from the terminal the installer may have been run from.
    process.setStandardInputFile(QProcess::nullDevice());
    if (process.startDetached())
        return true;
    *error = process.errorString();
    return false;
}

// The installer is kept by reference and must outlive the window. The hooks are the window's own
// copy, so filling the gaps below does not touch the caller's.
SetupWindow::SetupWindow(const Installer& installer, InstallHooks hooks, QWidget* parent)
    : QDialog(parent,
        Qt::Window | Qt::MSWindowsFixedSizeDialogHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint
            | Qt::CustomizeWindowHint)
    , m_installer(installer)
    , m_hooks(std::move(hooks))
{
    setObjectName(QStringLiteral("FrmSetup"));
    setWindowIcon(velmoraIcon(QStringLiteral("app")));
    const SetupInfo& info = m_installer.info();
    setWindowTitle(info.name + QStringLiteral(" 安装程序"));

    // The raw pointer in the hooks is what gets used; m_ownCopier merely keeps the window's own
    // copier alive. A copier passed in stays in the caller's hands.
    if (!m_hooks.copier) {
        m_ownCopier = std::make_unique<ProgressCopier>(this);
        m_hooks.copier = m_ownCopier.get();
    }
    // Only OK counts as a yes; another result of the box is a no.
    if (!m_hooks.askNewUser)
        m_hooks.askNewUser = [this](const QString& question) {
            return messages::show(this, messages::Icon::Question, question, {},
                       QMessageBox::Ok | QMessageBox::Cancel, QMessageBox::Ok)
                == QMessageBox::Ok;
        };
    if (!m_hooks.warn)
        m_hooks.warn = [this](const QString& text) { messages::warning(this, text); };
    if (!m_hooks.start)
        m_hooks.start = startDetached;

    auto* picture = new QLabel(this);
    picture->setObjectName(QStringLiteral("Picture"));
    picture->setPixmap(velmoraPixmap(QStringLiteral("app"), 64));
    picture->setFixedSize(64, 64);
    m_caption = new QLabel(info.caption, this);
    m_caption->setObjectName(QStringLiteral("LabCaption"));
    m_caption->setWordWrap(true);
    QFont heading = m_caption->font();
    heading.setPointSizeF(heading.pointSizeF() * 1.4);
    heading.setBold(true);
    m_caption->setFont(heading);
    // Beside the 64-pixel picture in the 500-pixel window.
    const int captionWidth = kWindowWidth - 18 - 18 - 64 - 14;
    // 560 less two margins of 18, the picture's 64 and the gap of 14 leaves 446 pixels. The
    // margins and the spacing are set again in the layouts below and have to agree with this sum.
    // The text is measured in the enlarged bold font, so that font must be ready by now.
    m_caption->setText(fitLines(info.caption, heading, captionWidth, kCaptionLines));
    // A shortened heading can still be read in full in its tool tip.
    if (m_caption->text() != info.caption)
        m_caption->setToolTip(info.caption);

    m_pathLabel = new QLabel(QStringLiteral("请选择你所要安装的目录"), this);
    m_pathLabel->setObjectName(QStringLiteral("LabPath"));
    m_path = new QLineEdit(this);
    m_path->setObjectName(QStringLiteral("TxtPath"));
    m_pathLabel->setBuddy(m_path);
    m_choose = new Button(QStringLiteral("选择目录"), Button::Style::Dialog, this);
    m_choose->setObjectName(QStringLiteral("CmdPath"));
    m_install = new Button(QStringLiteral("安装"), Button::Style::Dialog, this);
    m_install->setObjectName(QStringLiteral("CmdSetup"));
    m_install->setDefault(true);
    m_uninstall = new Button(QStringLiteral("卸载"), Button::Style::Dialog, this);
    m_uninstall->setObjectName(QStringLiteral("CmdUninstall"));
    m_close = new Button(QStringLiteral("退出"), Button::Style::Dialog, this);
    m_close->setObjectName(QStringLiteral("CmdClose"));
    for (Button* b : { m_choose, m_install, m_uninstall, m_close })
        b->setFixedSize(88, 28);
    m_mail = new LinkLabel(site::mailAddress(), this);
    m_mail->setObjectName(QStringLiteral("LabMail"));
    m_browser = new FolderBrowser(this);
    m_browser->setObjectName(QStringLiteral("BFFC"));
    // The parent given above governs the browser's lifetime; the owner set here is the window its
    // dialogs belong to.
    m_browser->setOwner(this);

    auto* head = new QHBoxLayout;
    head->setSpacing(14);
    head->addWidget(picture, 0, Qt::AlignTop);
    head->addWidget(m_caption, 1);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(m_path, 1);
    pathRow->addWidget(m_choose);
    auto* bottom = new QHBoxLayout;
    bottom->addWidget(new QLabel(QStringLiteral("技术支持："), this));
    bottom->addWidget(m_mail);
    bottom->addStretch(1);
    bottom->addWidget(m_install);
    bottom->addWidget(m_uninstall);
    bottom->addWidget(m_close);
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(18, 16, 18, 14);
    layout->addLayout(head);
    layout->addSpacing(10);
    layout->addWidget(m_pathLabel);
    layout->addLayout(pathRow);
    layout->addSpacing(8);
    layout->addWidget(new EtchedLine(Qt::Horizontal, this));
    layout->addLayout(bottom);

    connect(m_choose, &Button::click, this, &SetupWindow::chooseFolder);
    connect(m_install, &Button::click, this, &SetupWindow::install);
    connect(m_uninstall, &Button::click, this, &SetupWindow::uninstallHere);
    connect(m_close, &Button::click, this, &QDialog::close);

    // A recorded folder is offered as it stands, and the label says that it was found. Without
    // one, a default is made from the product name. Either is a proposal that the user or the
    // command line may replace.
    if (!info.previousPath.isEmpty()) {
        m_path->setText(info.previousPath);
        m_pathLabel->setText(QStringLiteral("安装程序已经找到以前的版本所在位置"));
    } else {
        m_path->setText(Installer::defaultTarget(info.name));
    }
    // Comes last, since the height depends on the texts and the layout above. The size is fixed
    // from here on and does not follow later changes of text.
    setFixedSize(kWindowWidth, sizeHint().height());
}

SetupWindow::~SetupWindow() = default;

// Centres the window the first time only, so a window that is hidden and shown again stays where
// the user moved it.
void SetupWindow::showEvent(QShowEvent* event)
{
    QDialog::showEvent(event);
    if (!m_placed) {
        m_placed = true;
        centerOnScreen(this);
    }
}

void SetupWindow::chooseFolder()
{
    // Start where the proposed folder would go, else in the home folder.
    const QString parent = parentPart(stripSlash(m_path->text()), true);
    m_browser->setStartFolder(isFolder(parent) ? parent : withSlash(QDir::homePath()));
    const QString target = Installer::chosenTarget(m_browser->choose(), m_installer.info().name);
    // An empty result leaves the box as it was.
    if (!target.isEmpty())
        m_path->setText(target);
}

// The order matters: the folder is recorded after a successful run only, then the message is
// shown, then the program is started, and the window closes last.
void SetupWindow::install()
{
    const QString target = m_path->text();
    if (!Installer::isAcceptableTarget(target)) {
        messages::information(this, QStringLiteral("目录错误.........."));
        return;
    }
    // Takes the window's hooks, so questions, warnings and copy progress appear during this call,
    // before the report exists.
    const InstallReport report = m_installer.runInstall(target, m_hooks);
    // A cancelled or failed installation is no installation to come back to.
    if (report.ok())
        m_installer.recordTarget(target);
    messages::show(this, report.ok() ? messages::Icon::Information : messages::Icon::Warning,
        m_installer.completionMessage(report, site::homePage(), site::mailAddress()));
    // After the message: the program's window would cover it, and here it
    // cannot be asked to start minimised. Nothing half-installed is started.
    if (report.ok())
        m_installer.startProgram(target, m_hooks);
    close();
}

void SetupWindow::uninstallHere()
{
    const QString target = m_path->text();
    if (!Installer::isAcceptableTarget(target)) {
        messages::information(this, QStringLiteral("目录错误.........."));
        return;
    }
    // Checked before the question, so the user is not asked to confirm a removal that has nothing
    // to remove.
    if (!hasInstallation(m_installer, target)) {
        messages::information(this, noInstallationText(m_installer, target));
        return;
    }
    // Both values go in through one arg() call, so a "%2" inside the folder's name is not taken
    // for a placeholder.
    const QString question = QStringLiteral(
        "要从 %1 卸载 %2 吗？\n\n程序文件和菜单项会被删除；名片（Cards）、照片（Photos）和设置都会保留。")
                                 .arg(QDir::toNativeSeparators(target), m_installer.info().name);
    // Cancel is the preselected button here, unlike in the new-user question, because the step
    // deletes files.
    if (messages::show(this, messages::Icon::Question, question, {}, QMessageBox::Ok | QMessageBox::Cancel,
            QMessageBox::Cancel)
        != QMessageBox::Ok)
        return;
    // The data folder must be the one used at install time, or the menu entry will not be found.
    const UninstallReport report = uninstall(m_installer, target, m_hooks.dataHome);
    messages::show(this, report.ok() ? messages::Icon::Information : messages::Icon::Warning,
        uninstallMessage(report, target));
    close();
}

} // namespace velmora
