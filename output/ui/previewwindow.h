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
class QPageLayout;
class QMenuBar;

namespace velmora {

class CardListModel;
class CardStore;
class PreviewCanvas;

class PreviewWindow final : public QDialog
{
    Q_OBJECT
public:
    // Opens on the cards of the card list. `listChanged` is called when a
    // listed card changed on disk since it was listed: the list is read again.
    PreviewWindow(CardStore& store, const CardListModel& list, QWidget* parent = nullptr,
        std::function<void()> listChanged = {});
    ~PreviewWindow() override;

    // The menu commands.
    void chooseSet(CardSet set);
    void nextPage();
    void previousPage();
    // The whole set on the printer; false when it failed (the error is shown).
    bool printPages();
    // The whole set into a PDF file chosen in the save dialog; false when
    // cancelled or failed.
    bool exportPdf();
    // The same into this file, without a dialog; errors are thrown as FileError.
    void writePdf(const QString& path);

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
    PrintJob& job();
    // The set's pages as one PDF document on paper of this layout.
    QByteArray renderPages(const QPageLayout& layout, int* pages);

    CardStore& m_store;
    const CardListModel& m_list;
    std::function<void()> m_listChanged;
    QMenuBar* m_menu = nullptr;
    PreviewCanvas* m_canvas = nullptr;
    std::unique_ptr<PrintJob> m_job;
    FontMeasure m_measure;
    std::optional<PageMetrics> m_printerPage;
    CardPages m_pages;
    CardSet m_set = CardSet::List;
};

} // namespace velmora
