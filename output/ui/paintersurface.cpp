/*
 * Carries drawing calls to a printer or another paged device through one long-lived painter.
 * beginDocument opens the painter, the drawing methods of the base class reach it through paint,
 * and endDocument or finish closes it. Failures are thrown as FileError, and the destructor clears
 * up a job that was left open.
 */
#include "output/ui/paintersurface.h"

#include "platform/errors.h"

#include <QGuiApplication>
#include <QPagedPaintDevice>
#include <QPalette>
#include <QPrinter>

namespace velmora {

namespace {

QString printerFailure()
{
    return QStringLiteral("打印机没有响应，或拒绝了打印作业。");
}

} // namespace

QColor colorOf(quint32 value)
{
    // The top bit marks a system colour whose index is in the low byte: 0x8000000F gives 15, the
    // button colour. Otherwise red is the lowest byte, so 0x00FF0000 is pure blue.
    if (value & 0x80000000u) {
        const QPalette pal = QGuiApplication::palette();
        switch (value & 0xFF) {
        case 5:
            return pal.color(QPalette::Base);
        case 8:
            return pal.color(QPalette::Text);
        case 15:
            return pal.color(QPalette::Button);
        case 18:
            return pal.color(QPalette::ButtonText);
        default:
            return pal.color(QPalette::WindowText);
        }
    }
    return QColor(int(value & 0xFF), int((value >> 8) & 0xFF), int((value >> 16) & 0xFF));
}

PageMetrics pageMetricsOf(const QPagedPaintDevice& device)
{
    const QPageLayout layout = device.pageLayout();
    const QRectF full = layout.fullRect(QPageLayout::Point);
    const QRectF paint = layout.paintRect(QPageLayout::Point);
    // A point is 20 twips, so a page 595 points wide gives 11900.
    return { full.width() * 20, full.height() * 20, paint.width() * 20, paint.height() * 20 };
}

PagedSurface::PagedSurface(DeviceFactory makeDevice, bool oneFile)
    : m_make(std::move(makeDevice))
    , m_oneFile(oneFile)
{
    useDevice(m_make());
}

PagedSurface::~PagedSurface()
{
    if (m_painter.isActive()) {
        // A job broken off by an error is not sent.
        if (m_printer && !m_oneFile)
            m_printer->abort();
        m_painter.end();
    }
}

// The painter must not be active here, since the assignment destroys the device it would be
// drawing on.
void PagedSurface::useDevice(std::unique_ptr<QPagedPaintDevice> device)
{
    if (!device)
        throw FileError(QStringLiteral("没有安装打印机。"));
    m_device = std::move(device);
    m_printer = dynamic_cast<QPrinter*>(m_device.get());
    m_used = false;
}

std::optional<PageMetrics> PagedSurface::pageMetrics() const
{
    return pageMetricsOf(*m_device);
}

void PagedSurface::checkDevice() const
{
    if (m_printer && m_printer->printerState() == QPrinter::Error)
        throw FileError(printerFailure());
}

void PagedSurface::beginDocument()
{
    m_x = 0;
    m_y = 0;
    ++m_documents;
    if (m_oneFile && m_painter.isActive()) {
        if (!m_device->newPage())
            throw FileError(printerFailure());
        return;
    }
    if (m_painter.isActive())
        m_painter.end();
    // The first document takes the device made in the constructor; a second one finds m_used set
    // and gets a new device.
    if (m_used)
        useDevice(m_make());
    m_used = true;
    if (!m_painter.begin(m_device.get()))
        throw FileError(printerFailure());
    checkDevice();
}

void PagedSurface::newPage()
{
    if (!m_painter.isActive() || !m_device->newPage())
        throw FileError(printerFailure());
    m_x = 0;
    m_y = 0;
}

void PagedSurface::endDocument()
{
    // With oneFile the painter stays open, so that the next beginDocument adds a page; finish
    // closes it.
    if (m_oneFile || !m_painter.isActive())
        return;
    m_painter.end();
    checkDevice();
}

void PagedSurface::finish()
{
    if (!m_painter.isActive())
        return;
    m_painter.end();
    checkDevice();
}

double PagedSurface::scaleWidth() const
{
    return pageMetricsOf(*m_device).printableWidth;
}
double PagedSurface::scaleHeight() const
{
    return pageMetricsOf(*m_device).printableHeight;
}

void PagedSurface::paint(const std::function<void(QPainter&)>& step)
{
    if (!m_painter.isActive())
        throw FileError(printerFailure());
    // Saving and restoring keeps one step's pen, brush and font from leaking into the next.
    m_painter.save();
    step(m_painter);
    m_painter.restore();
}

const QPaintDevice* PagedSurface::measuringDevice() const
{
    return m_device.get();
}
double PagedSurface::scaleX() const
{
    // An inch is 1440 twips: at 600 dots per inch, 720 twips become 300 pixels.
    return m_device->logicalDpiX() / 1440.0;
}
double PagedSurface::scaleY() const
{
    return m_device->logicalDpiY() / 1440.0;
}

} // namespace velmora
