/*
 * Shows a set of cards as printed pages and sends the same pages to a printer or into a PDF file.
 * Choosing a set writes its text to a file and reads that back into the paging state m_pages.
 * Drawing a page moves that state on to the page after it, so paging back or redrawing rewinds it
 * first. Paper and PDF output run on a copy of the state and leave the page on screen alone. File
 * errors end in a message box, except in writePdf, which lets them through to its caller.
 */
#include "output/ui/previewwindow.h"

#include "contact/ui/modalrunner.h"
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
#include "prefs/settingkeys.h"
#include "store/cardfolder.h"
#include "store/cardstore.h"
#include "store/ui/cardlistmodel.h"

#include <QAction>
#include <QFileInfo>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPrintDialog>
#include <QPrinter>
#include <QProgressDialog>
#include <QScrollBar>
#include <QVBoxLayout>

#include <algorithm>
#include <iterator>

namespace velmora {

namespace {

// Turns the success flag into an optional; an empty result makes pageSetup fall back to A4.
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

PreviewWindow::PreviewWindow(CardStore& store, const CardListModel& list, QWidget* parent,
    std::function<void()> listChanged, Settings* settings)
    : QDialog(parent)
    , m_store(store)
    , m_list(list)
    , m_listChanged(std::move(listChanged))
    , m_settings(settings)
    , m_measure(cardPrintFont())
{
    setObjectName(QStringLiteral("FrmPrnPreView"));
    setWindowTitle(QStringLiteral("打印预览"));
    setModal(true);
    setWindowFlag(Qt::WindowMaximizeButtonHint, true);

    m_menu = new QMenuBar(this);
    // Keeps the bar inside the window, where the page label can sit in its corner.
    m_menu->setNativeMenuBar(false);
    // A null `run` marks an entry connected by hand further down, because its handler takes an
    // argument, returns a value or needs the checked state.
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
        // The object name is the key command() searches by, so it has to be set before the lookups
        // below.
        a->setObjectName(QString::fromLatin1(e.name));
        if (e.run)
            connect(a, &QAction::triggered, this, e.run);
    }
    // The view: first and last page, zoom, and the page numbers at the foot.
    QMenu* view = m_menu->addMenu(QStringLiteral("显示"));
    view->menuAction()->setObjectName(QStringLiteral("MnuView"));
    const Entry viewEntries[] = {
        { "MnuFirstPage", u"首页", &PreviewWindow::firstPage },
        { "MnuLastPage", u"末页", &PreviewWindow::lastPage },
        { "MnuZoomIn", u"放大", &PreviewWindow::zoomIn },
        { "MnuZoomOut", u"缩小", &PreviewWindow::zoomOut },
        { "MnuFitWidth", u"适合宽度", &PreviewWindow::fitToWidth },
        { "MnuPageNumbers", u"打印页码", nullptr },
    };
    for (const Entry& e : viewEntries) {
        QAction* a = view->addAction(QString::fromUtf16(e.caption));
        a->setObjectName(QString::fromLatin1(e.name));
        if (e.run)
            connect(a, &QAction::triggered, this, e.run);
    }
    // command() finds these although they sit in the submenu, as findChild searches children of
    // children too. It gives null for an unknown name, so the names here must match the tables
    // exactly.
    command("MnuFirstPage")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_Home));
    command("MnuLastPage")->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_End));
    command("MnuZoomIn")->setShortcut(QKeySequence(QKeySequence::ZoomIn));
    command("MnuZoomOut")->setShortcut(QKeySequence(QKeySequence::ZoomOut));
    QAction* numbers = command("MnuPageNumbers");
    numbers->setCheckable(true);
    // Set before `toggled` is connected: the handler redraws the page, and the canvas does not
    // exist yet. Without settings the numbers start switched on.
    numbers->setChecked(!m_settings || prefs::printPageNumbers(*m_settings));
    m_pages.setPageNumbers(numbers->isChecked());
    connect(numbers, &QAction::toggled, this, [this](bool on) {
        m_pages.setPageNumbers(on);
        if (m_settings)
            prefs::setPrintPageNumbers(*m_settings, on);
        redrawPage();
    });
    m_pageLabel = new QLabel(m_menu);
    m_pageLabel->setObjectName(QStringLiteral("LblPage"));
    m_pageLabel->setContentsMargins(8, 0, 8, 0);
    m_menu->setCornerWidget(m_pageLabel, Qt::TopRightCorner);

    connect(command("MNuPrint"), &QAction::triggered, this, [this] { printWithDialog(); });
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
    // The paging gets a pointer to a member. m_measure is declared before m_pages, so it is
    // destroyed after it.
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
    connect(m_canvas, &PreviewCanvas::zoomRequested, this,
        [this](int steps) { steps > 0 ? zoomIn() : zoomOut(); });

    // Wide enough for the whole menu bar and the page number beside it.
    resize(std::max(twips::toPixelsX(6855), m_menu->sizeHint().width() + 80), twips::toPixelsY(4365));
    prepareDialog(this);
    centerOnScreen(this);
    // Comes last because it draws the first page, which needs the canvas, the label and the page
    // metrics. It may already show a warning here, before the window is opened.
    chooseSet(CardSet::List);
}

PreviewWindow::~PreviewWindow() = default;

QAction* PreviewWindow::command(const char* objectName) const
{
    return m_menu->findChild<QAction*>(QString::fromLatin1(objectName));
}

// The same value goes into drawing, seeking the last page and rendering for output, so all of them
// test for a full page by one measure.
double PreviewWindow::lineHeight() const
{
    // One line of the window's own font (text of a single line: the font's line height).
    return QFontMetricsF(font()).height() * twips::perPixelY();
}

// Made on first use and then kept for the window's life; preview and output share it. It asks for
// the metrics through `this` each time, not from a copy.
PrintJob& PreviewWindow::job()
{
    if (!m_job)
        m_job = std::make_unique<PrintJob>([this] { return m_printerPage; });
    return *m_job;
}

// Rebuilds the pages from the cards of `set` and shows the first one. On a failure the pages are
// emptied and still drawn, so no cards of the previous set stay on screen.
void PreviewWindow::chooseSet(CardSet set)
{
    m_set = set;
    m_pages.restart();
    // The command of the set now shown is disabled, the other two are enabled.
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
            // Adds the file's path to the error. Being thrown from the inner handler, it passes on
            // to the outer ones, which show it.
            throw fileFailure(file, e);
        }
    } catch (const CardChanged& e) {
        messages::warning(this, e.description());
        m_pages.setLines({});
        // A second attempt makes sense only when there is a callback to read the list again.
        again = bool(m_listChanged);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        m_pages.setLines({});
    }
    if (again) {
        // The list read again, once: its cards are the ones on disk now.
        m_listChanged();
        // The callback is taken away during the second attempt. If a card has changed yet again,
        // the nested call finds no callback and ends with empty pages instead of recursing without
        // end. Afterwards it is put back for later calls.
        const std::function<void()> changed = std::exchange(m_listChanged, {});
        chooseSet(set);
        m_listChanged = changed;
        // The nested call has already drawn the page; going on would move to the one after it.
        return;
    }
    showPage();
}

// Draws from the current paging position and leaves the position behind that page, so calling it
// again shows the next page. The label is set afterwards because drawing settles the page number.
void PreviewWindow::showPage()
{
    m_pages.printPage(job(), *m_canvas, lineHeight());
    m_pageLabel->setText(QStringLiteral("第 %1 页").arg(m_pages.pageNo()));
}

void PreviewWindow::redrawPage()
{
    // Without this step showPage would go on to the following page.
    m_pages.backToPageStart();
    // The bars keep their place on the new sheet as far as its size allows.
    const int h = m_canvas->horizontalBar()->value(), v = m_canvas->verticalBar()->value();
    showPage();
    m_canvas->horizontalBar()->setValue(h);
    m_canvas->verticalBar()->setValue(v);
}

void PreviewWindow::firstPage()
{
    m_pages.restart();
    showPage();
}

void PreviewWindow::lastPage()
{
    // Seeking uses the same job and line height as drawing, so the page breaks it counts are those
    // that showPage then makes.
    m_pages.seekLastPage(job(), lineHeight());
    showPage();
}

namespace {
// Must stay in ascending order: zoomIn takes the first larger step, zoomOut the first smaller one
// from the back, and setZoom uses both ends as limits.
constexpr double kZoomSteps[] = { 0.25, 0.5, 0.75, 1, 1.25, 1.5, 2, 3, 4 };
} // namespace

// Accepts values between the steps, as fitToWidth produces them: 0.6 stays 0.6, while 0.1 becomes
// 0.25 and 5 becomes 4. An unchanged zoom returns early and spares the redraw.
void PreviewWindow::setZoom(double zoom)
{
    zoom = std::clamp(zoom, kZoomSteps[0], kZoomSteps[std::size(kZoomSteps) - 1]);
    if (qFuzzyCompare(zoom, m_pages.zoom()))
        return;
    m_pages.setZoom(zoom);
    redrawPage();
}

// From 1.1 this goes to 1.25; at 4 no step is larger and nothing happens. The small tolerance
// keeps a zoom that equals a step, but for rounding, from choosing that step again.
void PreviewWindow::zoomIn()
{
    for (double z : kZoomSteps)
        if (z > m_pages.zoom() + 1e-6) {
            setZoom(z);
            return;
        }
}

// The mirror of zoomIn: from 1.1 it goes to 1, and at 0.25 it does nothing.
void PreviewWindow::zoomOut()
{
    for (auto it = std::rbegin(kZoomSteps); it != std::rend(kZoomSteps); ++it)
        if (*it < m_pages.zoom() - 1e-6) {
            setZoom(*it);
            return;
        }
}

void PreviewWindow::fitToWidth()
{
    // The sheet rests three margins in on each side; a little less, so no
    // bar is needed to move it sideways.
    const double room
        = m_canvas->sheetLayout().viewport().width() - 6.0 * SheetLayout::Margin - 2 * twips::perPixelX();
    // Both widths are in twips, so their ratio is the zoom: 9000 of room for paper 12000 wide
    // gives 0.75. A viewport too narrow for the margins leaves the zoom as it is.
    const double paper = pageSetup().paperWidth;
    if (room > 0 && paper > 0)
        setZoom(room / paper);
}

void PreviewWindow::nextPage()
{
    showPage();
}

// When there is no page to go back to, nothing is redrawn; calling showPage anyway would page
// forwards.
void PreviewWindow::previousPage()
{
    if (m_pages.backOnePage())
        showPage();
}

PageMetrics PreviewWindow::pageSetup() const
{
    if (m_printerPage)
        return *m_printerPage;
    // Without a printer the printable area is the whole A4 sheet, with no margins taken off.
    return PageMetrics { A4Width, A4Height, A4Width, A4Height };
}

// Callers must test `pages`, not the returned bytes, to learn whether the user stopped the work.
QByteArray PreviewWindow::renderPages(
    const QPageLayout& layout, int* pages, int first, int last, const QString& what)
{
    PagedSurface paper(layout, documentTitle());
    paper.setQtFont(cardPrintFont());
    // A set of more than a few pages shows how far it is and can be stopped.
    std::unique_ptr<QProgressDialog> progress;
    // Counts lines of text, not pages; the progress range below is in lines too.
    if (m_pages.lines().size() > 200) {
        progress = std::make_unique<QProgressDialog>(
            what, QStringLiteral("取消"), 0, int(m_pages.lines().size()), this);
        progress->setWindowTitle(QStringLiteral("打印预览"));
        progress->setWindowModality(Qt::WindowModal);
        progress->setMinimumDuration(0);
        progress->setValue(0);
    }
    // Printing runs on its own copy of the paging, so the page on screen stays.
    CardPages printing = m_pages;
    // The zoom belongs to the screen only; paper is rendered at full size whatever the preview
    // shows.
    printing.setZoom(1);
    *pages = printing.printAll(job(), paper, lineHeight(), first, last, [&](int done, int) {
        if (!progress)
            return true;
        // On a modal progress dialog setValue also processes events, which is how a click on the
        // cancel button gets noticed during the loop.
        progress->setValue(done);
        return !progress->wasCanceled();
    });
    if (*pages < 0)
        return {};
    return paper.finish();
}

bool PreviewWindow::printPages(const PrintChoice& choice)
{
    try {
        const QString printer = choice.printer.isEmpty() ? printService().defaultPrinter() : choice.printer;
        // No printer and a printer without a known layout both end up empty here and give the same
        // message.
        const std::optional<QPageLayout> layout
            = printer.isEmpty() ? std::nullopt : printService().pageLayout(printer);
        if (!layout)
            throw FileError(QStringLiteral("没有安装打印机。"));
        int pages = 0;
        const QByteArray pdf
            = renderPages(*layout, &pages, choice.first, choice.last, QStringLiteral("正在准备打印的页面…"));
        // Leaves before the document is submitted, so a stopped job sends nothing to the printer.
        if (pages < 0)
            return false; // stopped by the user
        const QString notice
            = submitDocument(printer, documentTitle(), pdf, pages, choice.copies, choice.collate);
        if (!notice.isEmpty())
            messages::information(this, notice);
    } catch (const FileError& e) {
        messages::warning(this, e.description());
        return false;
    }
    return true;
}

// The dialog only collects choices: `qprinter` is never painted on, and printPages does the
// printing through the print service.
bool PreviewWindow::printWithDialog()
{
    const QString printer = printService().defaultPrinter();
    if (printer.isEmpty()) {
        messages::warning(this, QStringLiteral("没有安装打印机。"));
        return false;
    }
    QPrinter qprinter(QPrinter::HighResolution);
    qprinter.setPrinterName(printer);
    qprinter.setFromTo(0, 0);
    QPrintDialog dlg(&qprinter, this);
    dlg.setWindowTitle(QStringLiteral("打印"));
    dlg.setOptions(QAbstractPrintDialog::PrintPageRange | QAbstractPrintDialog::PrintCurrentPage
        | QAbstractPrintDialog::PrintCollateCopies | QAbstractPrintDialog::PrintShowPageSize);
    dlg.setMinMax(1, 99999);
    runModal(dlg);
    if (dlg.result() != QDialog::Accepted)
        return false;
    PrintChoice choice;
    // The dialog's printer when it names one the service knows.
    if (printService().printers().contains(qprinter.printerName()))
        choice.printer = qprinter.printerName();
    // The service is never asked for fewer than one copy.
    choice.copies = std::max(1, qprinter.copyCount());
    choice.collate = qprinter.collateCopies();
    // Pages 2 to 4 give first 2 and last 4. A start of 0 means no range was entered; then the
    // defaults 1 and 0 print the set to its end.
    if (qprinter.printRange() == QPrinter::PageRange && qprinter.fromPage() > 0) {
        choice.first = qprinter.fromPage();
        choice.last = qprinter.toPage();
    } else if (qprinter.printRange() == QPrinter::CurrentPage) {
        choice.first = choice.last = m_pages.pageNo();
    }
    return printPages(choice);
}

// Takes the paper from pageSetup, so it works without a printer. A stopped export returns before
// the write and leaves an existing file untouched.
bool PreviewWindow::writePdf(const QString& path)
{
    int pages = 0;
    const QByteArray pdf
        = renderPages(pageLayoutOf(pageSetup()), &pages, 1, 0, QStringLiteral("正在输出PDF…"));
    if (pages < 0)
        return false;
    // The file is written whole or not at all.
    writeTextFile(path, pdf, WriteMode::Replace);
    return true;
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
    // "cards" becomes "cards.pdf" and "cards.txt" becomes "cards.txt.pdf"; "cards.PDF" is kept.
    if (!path.endsWith(QStringLiteral(".pdf"), Qt::CaseInsensitive))
        path += QStringLiteral(".pdf");
    try {
        return writePdf(path);
    } catch (const FileError& e) {
        messages::warning(this, fileFailure(path, e).description());
        return false;
    }
}

} // namespace velmora
