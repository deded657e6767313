/*
 * Shows one image file in a modal dialog. The constructor builds the header, a stacked area and
 * the footer, then reads the file on the storage context's executor and passes the result to
 * showLoaded. The stacked area holds a message label and an ImageCanvas; showLoaded picks one of
 * them, fills in the size and emits imageSettled in every case. ImageCanvas keeps its own zoom and
 * offset, which are reset whenever it is given a new image. copyPath and the open button work from
 * the stored path alone, so they behave the same whether or not the image loaded.
 */
#include "ui/dialogs/image_processor_dialog.h"

#include "core/services/media_service.h"
#include "core/state/theme_provider.h"
#include "core/storage/storage_context.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/app_stores.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QApplication>
#include <QClipboard>
#include <QFileInfo>
#include <QFrame>
#include <QHBoxLayout>
#include <QImageReader>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QWheelEvent>

#include <algorithm>

namespace qb {

constexpr quint32 viewerAccent = 0xFF5E6AD2;
constexpr quint32 errorRed = 0xFFFF5252;

// The image fitted to the widget, zoomed by the wheel around the pointer and panned by
// dragging. Zoom stays between the fitted size and 16 times it.
class ImageCanvas final : public QWidget
{
public:
    explicit ImageCanvas(QWidget *parent) : QWidget(parent)
    {
        setObjectName(QStringLiteral("imageCanvas"));
        setCursor(Qt::OpenHandCursor);
    }

    // Replacing the image resets zoom to 1 and the offset to zero, so a new image always starts
    // fitted and centred.
    void setImage(const QImage &image)
    {
        m_image = image;
        m_zoom = 1.0;
        m_offset = {};
        update();
    }
    qreal zoom() const { return m_zoom; }
    QPointF offset() const { return m_offset; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        // The canvas paints nothing until showLoaded has handed it an image.
        if (m_image.isNull())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawImage(imageRect(), m_image);
    }

    void wheelEvent(QWheelEvent *event) override
    {
        // Any wheel step that is not upward counts as zoom out, including a purely horizontal one
        // whose vertical delta is zero.
        const qreal factor = event->angleDelta().y() > 0 ? 1.25 : 0.8;
        const qreal zoom = std::clamp(m_zoom * factor, 1.0, 16.0);
        // Keep the point under the pointer in place.
        const QPointF centre = QRectF(rect()).center() + m_offset;
        const QPointF pointer = event->position();
        // Moving the offset by the pointer's distance from the image centre times (1 - new/old)
        // keeps the pixel under the pointer fixed. Example: a 400x300 canvas has its centre at
        // (200,150); with no offset, the pointer at (300,150) and zoom going from 1 to 1.25, the
        // offset becomes (-25,0). The point that was 100 px right of the old centre is now 125 px
        // right of 175, so it is still at 300. At a clamped limit the ratio is 1 and nothing
        // moves.
        m_offset += (pointer - centre) * (1 - zoom / m_zoom);
        m_zoom = zoom;
        // Back at the fitted size, any leftover pan is dropped so the image sits centred again.
        if (m_zoom == 1.0)
            m_offset = {};
        update();
        event->accept();
    }

    void mousePressEvent(QMouseEvent *event) override
    {
        // Any button records the drag start, but only a move with the left button pans.
        m_dragFrom = event->position();
        setCursor(Qt::ClosedHandCursor);
    }
    void mouseMoveEvent(QMouseEvent *event) override
    {
        if (!(event->buttons() & Qt::LeftButton))
            return;
        // The offset grows by the pointer movement since the last event, so the image follows the
        // pointer one to one at any zoom.
        m_offset += event->position() - m_dragFrom;
        m_dragFrom = event->position();
        update();
    }
    void mouseReleaseEvent(QMouseEvent *) override { setCursor(Qt::OpenHandCursor); }

private:
    QRectF imageRect() const
    {
        // The device-independent size is scaled up or down to fit the widget, keeping its aspect
        // ratio, then multiplied by the zoom. For example, 800x400 in a 400x300 widget fits as
        // 400x200, draws as 800x400 at zoom 2, and is centred on the widget centre plus the
        // offset.
        const QSizeF fitted =
            m_image.deviceIndependentSize().scaled(QSizeF(size()), Qt::KeepAspectRatio) * m_zoom;
        QRectF target(QPointF(), fitted);
        target.moveCenter(QRectF(rect()).center() + m_offset);
        return target;
    }

    QImage m_image;
    qreal m_zoom = 1.0;
    QPointF m_offset;
    QPointF m_dragFrom;
};

ImageProcessorDialog::ImageProcessorDialog(AppStores &stores, QString path, QWidget *parent)
    : QDialog(parent), m_stores(stores), m_path(std::move(path))
{
    setObjectName(QStringLiteral("imageProcessorDialog"));
    setWindowTitle(fileName(m_path));
    setAccessibleName(windowTitle());
    setModal(true);
    resize(dialogWidth, dialogHeight);
    const ThemeData theme = TesselTheme::forMode(stores.theme().isDark(), stores.theme().accentColor());
    setPalette(theme.palette());

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    QLabel *icon = icons::label(u"image_rounded", 20, this);
    QPalette iconPalette = icon->palette();
    iconPalette.setColor(QPalette::WindowText, QColor::fromRgba(viewerAccent));
    icon->setPalette(iconPalette);
    header->addWidget(icon);
    m_name = new QLabel(this);
    m_name->setObjectName(QStringLiteral("imageName"));
    QFont bold = m_name->font();
    bold.setBold(true);
    m_name->setFont(bold);
    // The visible name is cut with an ellipsis at dialogWidth - 220, which is 500 px; the tooltip
    // keeps the whole name.
    m_name->setText(m_name->fontMetrics().elidedText(fileName(m_path), Qt::ElideRight, dialogWidth - 220));
    m_name->setToolTip(fileName(m_path));
    header->addWidget(m_name, 1);
    // Shows "0 KB" until showLoaded replaces it with the real size.
    m_size = new QLabel(sizeText(0, false), this);
    m_size->setObjectName(QStringLiteral("imageSize"));
    header->addWidget(m_size);
    auto *close = new TesselIconButton(stores.theme(), QStringLiteral("close_rounded"), 18, this);
    close->setObjectName(QStringLiteral("imageCloseCross"));
    close->setToolTipText(QStringLiteral("Close"));
    connect(close, &TesselIconButton::clicked, this, &QDialog::reject);
    header->addWidget(close);

    auto *line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);

    auto *area = new QFrame(this);
    area->setObjectName(QStringLiteral("imageArea"));
    area->setStyleSheet(
        QStringLiteral("#imageArea { background: %1; border: 1px solid %2; border-radius: 6px; }")
            .arg(QColor::fromRgba(theme.dark ? 0xFF0E0F12 : 0xFFF7F8FA).name(), theme.border.name()));
    // The message label is added first, so it is the current page while loading and the area shows
    // only its empty text until showLoaded switches pages.
    m_area = new QStackedLayout(area);
    m_message = new QLabel(area);
    m_message->setObjectName(QStringLiteral("imageMessage"));
    m_message->setAlignment(Qt::AlignCenter);
    m_message->setWordWrap(true);
    m_message->setStyleSheet(QStringLiteral("color: %1;").arg(QColor::fromRgba(errorRed).name()));
    m_canvas = new ImageCanvas(area);
    m_area->addWidget(m_message);
    m_area->addWidget(m_canvas);

    auto *footer = new QHBoxLayout;
    auto *copy = new QPushButton(icons::icon(u"content_copy_rounded", theme.textPrimary, 16),
                                 QStringLiteral("Copy Path"), this);
    copy->setObjectName(QStringLiteral("imageCopyPath"));
    connect(copy, &QPushButton::clicked, this, &ImageProcessorDialog::copyPath);
    auto *open = new QPushButton(icons::icon(u"open_in_new_rounded", Qt::white, 16),
                                 QStringLiteral("Open in System App / Editor"), this);
    open->setObjectName(QStringLiteral("imageOpenInSystem"));
    open->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; "
                                       "border-radius: 6px; padding: 6px 12px; }")
                            .arg(QColor::fromRgba(viewerAccent).name()));
    connect(open, &QPushButton::clicked, this,
            [this] { MediaService::openInSystemViewer(m_stores.context(), m_path); });
    auto *closeButton = new QPushButton(QStringLiteral("Close"), this);
    closeButton->setObjectName(QStringLiteral("imageClose"));
    closeButton->setFlat(true);
    connect(closeButton, &QPushButton::clicked, this, &QDialog::reject);
    footer->addWidget(copy);
    footer->addWidget(open);
    footer->addStretch(1);
    footer->addWidget(closeButton);

    auto *column = new QVBoxLayout(this);
    column->setContentsMargins(16, 12, 16, 12);
    column->addLayout(header);
    column->addWidget(line);
    column->addWidget(area, 1);
    column->addLayout(footer);

    // The worker lambda captures its own copy of the path and returns a Loaded value, so it never
    // touches the dialog. The continuation, given this dialog as its context, delivers that value
    // to showLoaded.
    m_stores.context()
        .executor()
        .run([path = m_path] {
            Loaded loaded;
            const QFileInfo info(path);
            // isFile is false for a directory or a path that names nothing on disk, and then
            // neither the size nor the image is read.
            loaded.exists = info.isFile();
            if (!loaded.exists)
                return loaded;
            loaded.bytes = info.size();
            QImageReader reader(path);
            // Auto-transform applies the orientation stored in the file, so such images are shown
            // upright.
            reader.setAutoTransform(true);
            loaded.image = reader.read();
            // The reader's error text is kept only when decoding gives a null image; showLoaded
            // appends it to the message.
            if (loaded.image.isNull())
                loaded.error = reader.errorString();
            return loaded;
        })
        .then(this, [this](const Loaded &loaded) { showLoaded(loaded); });
}

QString ImageProcessorDialog::sizeText(qint64 bytes, bool exists)
{
    if (!exists)
        return QStringLiteral("0 KB");
    // Bytes are divided by 1024 and shown with one decimal: 2048 gives "2.0 KB", 1536 gives "1.5
    // KB" and 100 gives "0.1 KB".
    return QString::number(double(bytes) / 1024.0, 'f', 1) + QStringLiteral(" KB");
}

QString ImageProcessorDialog::fileName(const QString &path)
{
    // The path is cut at the last backslash and then at the last slash, so mixed separators work:
    // "C:\pics/a.png" gives "pics/a.png" and then "a.png". A path with neither separator is
    // returned whole, and one ending in a separator gives an empty name.
    const QString afterBackslash = path.section(u'\\', -1);
    return afterBackslash.section(u'/', -1);
}

void ImageProcessorDialog::showLoaded(const Loaded &loaded)
{
    m_size->setText(sizeText(loaded.bytes, loaded.exists));
    // A missing file and an undecodable one both show the red message page; only a decoded image
    // switches the area to the canvas.
    if (!loaded.exists) {
        m_message->setText(QStringLiteral("File not found"));
        m_area->setCurrentWidget(m_message);
    } else if (loaded.image.isNull()) {
        m_message->setText(QStringLiteral("Error loading image: ") + loaded.error);
        m_area->setCurrentWidget(m_message);
    } else {
        m_canvas->setImage(loaded.image);
        m_area->setCurrentWidget(m_canvas);
    }
    Q_EMIT imageSettled();
}

void ImageProcessorDialog::copyPath()
{
    QApplication::clipboard()->setText(m_path);
    // The confirmation goes to the first MessageBar found under the parent's top-level window.
    // With no parent or no bar, the path is still copied and no message appears.
    QWidget *host = parentWidget() ? parentWidget()->window() : nullptr;
    if (auto *bar = host ? host->findChild<MessageBar *>() : nullptr)
        bar->showMessage(QStringLiteral("Image path copied to clipboard"));
}

} // namespace qb
