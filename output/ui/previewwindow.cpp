#include "output/ui/previewwindow.h"

#include "editor/ui/filedialogs.h"
#include "output/textfile.h"
#include "output/ui/outputcommands.h"
#include "output/ui/paintersurface.h"
#include "output/ui/previewcanvas.h"
#include "output/ui/printers.h"
#include "output/ui/printfont.h"
#include "output/ui/printservice.h"
#include "platform/errors.h"
#include "platform/ui/messages.h"
#include "platform/ui/twips.h"
#include "platform/ui/windowhelpers.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QAction>
#include <QFileInfo>
#include <QMenuBar>
#include <QVBoxLayout>

namespace velmora {

namespace {

std::optional<PageMetrics> printerMetrics()
{
    PageMetrics m;
    if (defaultPrinterMetrics(&m))
        return m;
    return std::nullopt;
}

QString documentTitle()
{
    return QStringLiteral("名片");
}

} // namespace

PreviewWindow::PreviewWindow(
    CardStore& store, const CardListModel& list, QWidget* parent, std::function<void()> listChanged)
    : QDialog(parent)
    , m_store(store)
    , m_list(list)
    , m_listChanged(std::move(listChanged))
    , m_measure(cardPrintFont())
{
    setObjectName(QStringLiteral("FrmPrnPreView"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_menu = new QMenuBar(this);
    m_menu->setNativeMenuBar(false);
    struct Entry
    {
        const char* name;
        const char16_t* caption;
        void (PreviewWindow::*run)();
    };
    const Entry entries[] = {
        { "MNuPrint", u"打印", nullptr },
        { "MnuPdf", u"输出PDF...", nullptr },
        { "MnuPrevPage", u"上一页", &PreviewWindow::previousPage },
        { "MnuNextPage", u"下一页", &PreviewWindow::nextPage },
        { "MNuAllCards", u"所有名片", nullptr },
        { "MnuCurCards", u"当前名片", nullptr },
        { "MNuSelCards", u"选择的名片", nullptr },
    };
    for (const Entry& e : entries) {
        QAction* a = m_menu->addAction(QString::fromUtf16(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        if (e.run)
            connect(a, &QAction::triggered, this, e.run);
    }
    connect(command("MNuPrint"), &QAction::triggered, this, [this] { printPages(); });
    connect(command("MnuPdf"), &QAction::triggered, this, [this] { exportPdf(); });
    connect(command("MNuAllCards"), &QAction::triggered, this, [this] { chooseSet(CardSet::All); });
    connect(command("MnuCurCards"), &QAction::triggered, this, [this] { chooseSet(CardSet::List); });
    connect(command("MNuSelCards"), &QAction::triggered, this, [this] { chooseSet(CardSet::Selected); });
    // Paging from the keyboard as well.
    command("MnuPrevPage")->setShortcut(QKeySequence(Qt::Key_PageUp));
    command("MnuNextPage")->setShortcut(QKeySequence(Qt::Key_PageDown));
    command("MNuPrint")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_P));

    // One page set-up for the whole time the window is open: the sheet, paper
    // and the PDF take the same.
    m_printerPage = printerMetrics();
    m_pages.setMeasure(&m_measure);
    m_canvas = new PreviewCanvas(this);
    m_canvas->setPrinterMetrics([this] { return m_printerPage; });
    // The sheet shows the font the pages are printed in.
    QFont sheetFont = cardPrintFont();
    sheetFont.setPointSize(9);
    m_canvas->loadProperties({
        { QStringLiteral("BackColor"), quint32(0x80000005) },
        { QStringLiteral("ForeColor"), quint32(0x80000008) },
        { QStringLiteral("Font"), sheetFont },
        { QStringLiteral("BorderStyle"), 0 },
    });

    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->setMenuBar(m_menu);
    layout->addWidget(m_canvas, 1);

    resize(twips::toPixelsX(6855), twips::toPixelsY(4365));
    prepareDialog(this);
    centerOnScreen(this);
    chooseSet(CardSet::List);
}

PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::command(const char* objectName) const
{
    return m_menu->findChild<QAction*>(QString::fromLatin1(objectName));
}

double PreviewWindow::lineHeight() const
{
    // One line of the window's own font (text of a single line: the font's line height).
    return QFontMetricsF(font()).height() * twips::perPixelY();
}

PrintJob& PreviewWindow::job()
{
    if (!m_job)
        m_job = std::make_unique<PrintJob>([this] { return m_printerPage; });
    return *m_job;
}

void PreviewWindow::chooseSet(CardSet set)
{
    m_set = set;
    m_pages.restart();
    command("MNuAllCards")->setEnabled(set != CardSet::All);
    command("MnuCurCards")->setEnabled(set != CardSet::List);
    command("MNuSelCards")->setEnabled(set != CardSet::Selected);
    bool again = false;
    try {
        QByteArray text;
        writeCardSet(text, m_store, set, cardSetEntries(m_list, set));
        const QString file = printFilePath(m_store);
        try {
            writeTextFile(file, text, WriteMode::Replace);
            m_pages.setText(readTextFile(file));
        } catch (const FileError& e) {
            throw fileFailure(file, e);
        }
    } catch (const CardChanged& e) {
        messages::warning(this, e.description());
        m_pages.setLines({});
        again = bool(m_listChanged);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        m_pages.setLines({});
    }
    if (again) {
        // The list read again, once: its cards are the ones on disk now.
        m_listChanged();
        const std::function<void()> changed = std::exchange(m_listChanged, {});
        chooseSet(set);
        m_listChanged = changed;
        return;
    }
    showPage();
}

void PreviewWindow::showPage()
{
    m_pages.printPage(job(), *m_canvas, lineHeight());
}

void PreviewWindow::nextPage()
{
    showPage();
}

void PreviewWindow::previousPage()
{
    if (m_pages.backOnePage())
        showPage();
}

PageMetrics PreviewWindow::pageSetup() const
{
    if (m_printerPage)
        return *m_printerPage;
    return PageMetrics { A4Width, A4Height, A4Width, A4Height };
}

QByteArray PreviewWindow::renderPages(const QPageLayout& layout, int* pages)
{
    PagedSurface paper(layout, documentTitle());
    paper.setFont(cardPrintFont());
    // Printing runs on its own copy of the paging, so the page on screen stays.
    CardPages printing = m_pages;
    *pages = printing.printAll(job(), paper, lineHeight());
    return paper.finish();
}

bool PreviewWindow::printPages()
{
    try {
        const QString printer = printService().defaultPrinter();
        const std::optional<QPageLayout> layout
            = printer.isEmpty() ? std::nullopt : printService().pageLayout(printer);
        if (!layout)
            throw FileError(QStringLiteral("没有安装打印机。"));
        int pages = 0;
        const QByteArray pdf = renderPages(*layout, &pages);
        const QString notice = submitDocument(printer, documentTitle(), pdf, pages);
        if (!notice.isEmpty())
            messages::information(this, notice);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        return false;
    }
    return true;
}

void PreviewWindow::writePdf(const QString& path)
{
    int pages = 0;
    const QByteArray pdf = renderPages(pageLayoutOf(pageSetup()), &pages);
    // The file is written whole or not at all.
    writeTextFile(path, pdf, WriteMode::Replace);
}

bool PreviewWindow::exportPdf()
{
    FileDialogs dlg;
    dlg.setOwner(this);
    dlg.setDialogTitle(QStringLiteral("输出PDF"));
    dlg.setFilter(QStringLiteral("PDF 文件|*.pdf"));
    dlg.setFilterIndex(1);
    dlg.setDefaultExt(QStringLiteral("pdf"));
    if (!dlg.exec(FileDialogs::Save))
        return false;
    QString path = trimSpaces(dlg.fileName());
    if (path.isEmpty())
        return false;
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        writePdf(path);
    } catch (const FileError& e) {
        messages::warning(this, fileFailure(path, e).description());
        return false;
    }
    return true;
}

} // namespace velmora
