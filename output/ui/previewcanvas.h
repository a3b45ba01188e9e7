#pragma once
// The preview control: one page as a sheet of paper inside a scrollable grey
// surround with a drop shadow. It takes the print job's drawing calls in the
// printer's coordinates (its extent is the printable area) and draws them
// into a picture of the sheet, so the sheet keeps what is drawn on it when it
// is moved or uncovered. Sizes and positions are kept in twips.

#include "output/printsurface.h"
#include "output/sheetlayout.h"
#include "output/ui/paintersurface.h"

#include <QImage>
#include <QVariantMap>
#include <QWidget>

class QFrame;
class QScrollBar;

namespace velmora {

class PreviewCanvas final : public QWidget, public PainterSurface<CanvasSurface>
{
    Q_OBJECT
public:
    explicit PreviewCanvas(QWidget* parent = nullptr);

    // Where beginDocument asks for the printer's paper; none by default.
    void setPrinterMetrics(PrinterMetrics metrics) { m_printerMetrics = std::move(metrics); }

    // CanvasSurface
    void clearSheet() override;
    void beginDocument(double zoom, double width, double height) override;
    double paperWidth() const override { return m_layout.sheetSize().width(); }
    void setPaperWidth(double w) override;
    double paperHeight() const override { return m_layout.sheetSize().height(); }
    void setPaperHeight(double h) override;
    double scaleWidth() const override { return m_scaleW; }
    double scaleHeight() const override { return m_scaleH; }
    void setScaleWidth(double w) override;
    void setScaleHeight(double h) override;

    // The surround's colour; the sheet's own is the stored "BackColor".
    quint32 backColor() const override { return m_viewportColor; }
    void setBackColor(quint32 c) override;
    void setForeColor(quint32 c) override;
    void setQtFont(const QFont& f) override;
    void setFontName(const QString& family) override;
    void setFontSize(double points) override;
    void setFontBold(bool on) override;
    void setFontItalic(bool on) override;
    void setFontStrikethru(bool on) override;
    void setFontUnderline(bool on) override;
    void setDrawWidth(int w) override;
    void setLineStyle(LineStyle s) override;
    void setPenMode(PenMode m) override;
    void setCurrentX(double x) override;
    void setCurrentY(double y) override;

    // Places the sheet again by both scroll bars.
    void refresh();

    // The stored properties ("BackColor", "ForeColor", "Font", "BackStyle",
    // "BorderStyle", "DrawStyle", "DrawMode", "FontStrikethru",
    // "FontUnderline"): those that differ from their defaults, and reading
    // them back (a missing name takes its default).
    QVariantMap storedProperties() const;
    void loadProperties(const QVariantMap& values);

    // For tests and the window: the layout in twips, the parts, the picture.
    const SheetLayout& sheetLayout() const { return m_layout; }
    QScrollBar* horizontalBar() const { return m_hs; }
    QScrollBar* verticalBar() const { return m_vs; }
    QWidget* viewport() const { return m_outp; }
    QWidget* sheet() const { return m_dc; }
    const QImage& sheetImage() const { return m_image; }
    quint32 sheetColor() const { return m_sheetColor; }
    int borderStyle() const { return m_borderStyle; }

signals:
    // A click on the sheet.
    void clicked();
    // The name of a property just written ("fontname" for the font name).
    void propertyChanged(const QString& name);
    // Ctrl and the wheel: a step larger (positive) or smaller.
    void zoomRequested(int steps);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void wheelEvent(QWheelEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

    // PainterSurface
    void paint(const std::function<void(QPainter&)>& step) override;
    const QPaintDevice* measuringDevice() const override { return &m_image; }
    double scaleX() const override;
    double scaleY() const override;

private:
    void resizeSheet();
    void doLayout();
    void placeSheet();
    void changed(const char* name);

    PrinterMetrics m_printerMetrics;
    SheetLayout m_layout;
    double m_scaleW = A4Width;
    double m_scaleH = A4Height;
    QImage m_image;
    quint32 m_viewportColor = 0x8000000F;
    quint32 m_sheetColor = 0x8000000F;
    int m_backStyle = 1;
    int m_borderStyle = 1;
    QWidget* m_outp = nullptr;
    QWidget* m_dc = nullptr;
    QFrame* m_line1 = nullptr;
    QFrame* m_line2 = nullptr;
    QScrollBar* m_hs = nullptr;
    QScrollBar* m_vs = nullptr;
};

} // namespace velmora
