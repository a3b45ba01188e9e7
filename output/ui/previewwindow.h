#pragma once
// The print preview: the chosen card set page by page on the preview canvas,
// paging forwards and back, printing the set on the default printer as one
// job and writing its pages into a PDF file.

#include "output/cardpages.h"
#include "output/cardtext.h"
#include "output/printjob.h"
#include "output/ui/printfont.h"

#include <QDialog>

#include <functional>
#include <memory>

class QAction;
class QLabel;
class QPageLayout;
class QMenuBar;

namespace velmora {

class CardListModel;
class CardStore;
class PreviewCanvas;
class Settings;

// What the print dialog chose: the printer (empty: the default), the pages
// (from 1; last 0 for the end), the copies.
struct PrintChoice
{
    QString printer;
    int first = 1;
    int last = 0;
    int copies = 1;
    bool collate = true;
};

class PreviewWindow final : public QDialog
{
    Q_OBJECT
public:
    // Opens on the cards of the card list. `listChanged` is called when a
    // listed card changed on disk since it was listed: the list is read again.
    // With `settings` the page numbers at the foot follow the setting.
    PreviewWindow(CardStore& store, const CardListModel& list, QWidget* parent = nullptr,
        std::function<void()> listChanged = {}, Settings* settings = nullptr);
    ~PreviewWindow() override;

    // The menu commands.
    void chooseSet(CardSet set);
    void nextPage();
    void previousPage();
    // "打印": the print dialog (the default printer chosen, page range,
    // copies), then printPages; false when cancelled or failed.
    bool printWithDialog();
    // The set (or the chosen pages of it) on the printer as one job; false
    // when it failed (the error is shown) or was stopped.
    bool printPages(const PrintChoice& choice = PrintChoice());
    // The whole set into a PDF file chosen in the save dialog; false when
    // cancelled or failed.
    bool exportPdf();
    // The same into this file, without a dialog; false when stopped, errors
    // are thrown as FileError.
    bool writePdf(const QString& path);

    // The view.
    void firstPage();
    void lastPage();
    void zoomIn();
    void zoomOut();
    void fitToWidth();
    void setZoom(double zoom);
    double zoom() const { return m_pages.zoom(); }
    QLabel* pageLabel() const { return m_pageLabel; }

    PreviewCanvas* canvas() const { return m_canvas; }
    const CardPages& pages() const { return m_pages; }
    CardSet cardSet() const { return m_set; }
    QAction* command(const char* objectName) const;
    // The window font's line height, in twips: the page-full test's measure.
    double lineHeight() const;

    // The paper and printable area of the sheet, the printed pages and the PDF.
    PageMetrics pageSetup() const;

private:
    void showPage();
    // The page on screen again (after a zoom or a change of the page numbers).
    void redrawPage();
    PrintJob& job();
    // Pages `first` to `last` of the set as one PDF document on paper of this
    // layout; `pages` is -1 when the user stopped it.
    QByteArray renderPages(const QPageLayout& layout, int* pages, int first, int last, const QString& what);

    CardStore& m_store;
    const CardListModel& m_list;
    std::function<void()> m_listChanged;
    Settings* m_settings = nullptr;
    QLabel* m_pageLabel = nullptr;
    QMenuBar* m_menu = nullptr;
    PreviewCanvas* m_canvas = nullptr;
    std::unique_ptr<PrintJob> m_job;
    FontMeasure m_measure;
    std::optional<PageMetrics> m_printerPage;
    CardPages m_pages;
    CardSet m_set = CardSet::List;
};

} // namespace velmora
