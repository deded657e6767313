/*
 * Maps icon names to embedded SVG files and draws them as one-colour masks aligned to device
 * pixels. A name is split into a style suffix, an outline marker and a base, renamed where the
 * font spells it differently, then resolved to an existing file with fallbacks; the path is cached
 * per name. Drawing renders each path and device size once into an alpha mask, keeping the
 * half-pixel shift with the crispest strokes, and tints it per colour in the pixmap cache. paint,
 * icon and the label all share that path.
 */
#include "ui/theme/icons.h"

#include <QFile>
#include <QGuiApplication>
#include <QHash>
#include <QImage>
#include <QLabel>
#include <QPaintDevice>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QSvgRenderer>

#include <array>

namespace qb::icons {

namespace {

constexpr auto resourceRoot = ":/icons/";

// filePath puts filled and outlined in one folder; the fill flag alone chooses between them.
enum class Style
{
    filled,
    rounded,
    outlined,
    sharp,
};

struct StyleSuffix
{
    QStringView suffix;
    Style style;
};

constexpr std::array styleSuffixes{
    StyleSuffix{u"_rounded", Style::rounded},
    StyleSuffix{u"_outlined", Style::outlined},
    StyleSuffix{u"_sharp", Style::sharp},
};

// Icon-font names that Material Symbols spells differently.
QStringView symbolName(QStringView name)
{
    static const QHash<QString, QString> renamed{
        {QStringLiteral("push_pin"), QStringLiteral("keep")},
        {QStringLiteral("restore"), QStringLiteral("history")},
        {QStringLiteral("expand_more"), QStringLiteral("keyboard_arrow_down")},
        {QStringLiteral("expand_less"), QStringLiteral("keyboard_arrow_up")},
        {QStringLiteral("clear"), QStringLiteral("close")},
        {QStringLiteral("insert_link"), QStringLiteral("add_link")},
        {QStringLiteral("file_download"), QStringLiteral("download")},
        {QStringLiteral("file_upload"), QStringLiteral("upload")},
    };
    const auto it = renamed.constFind(name.toString());
    // A name without a rename comes back as the caller's own view, so it lives only as long as the
    // input.
    return it == renamed.cend() ? name : QStringView(*it);
}

// Shapes that the icon font draws as outlines even in its filled style.
bool outlineShape(QStringView base)
{
    static const QStringList names{
        QStringLiteral("folder_open"),
        QStringLiteral("content_copy"),
        QStringLiteral("crop_square"),
        QStringLiteral("filter_none"),
        QStringLiteral("check_box_outline_blank"),
        QStringLiteral("open_in_new"),
    };
    return names.contains(base);
}

QString filePath(Style style, QStringView base, bool fill)
{
    const char16_t *folder = style == Style::rounded ? u"rounded"
                             : style == Style::sharp ? u"sharp"
                                                     : u"outlined";
    QString path = QString::fromLatin1(resourceRoot);
    path += QStringView(folder);
    path += u'/';
    path += base;
    path += QStringView(fill ? u"-fill.svg" : u".svg");
    return path;
}

// The embedded file for one base name in one style, trying the other fill and, for sharp
// (not embedded), the outlined folder.
QString findFile(Style style, QStringView base, bool fill)
{
    // For sharp with fill the order is sharp/x-fill.svg, sharp/x.svg, outlined/x-fill.svg,
    // outlined/x.svg. A request already in outlined stops after its first pass through the break,
    // and an empty string means no file.
    for (const Style candidate : {style, Style::outlined}) {
        for (const bool withFill : {fill, !fill}) {
            const QString path = filePath(candidate, base, withFill);
            if (QFile::exists(path))
                return path;
        }
        if (candidate == Style::outlined)
            break;
    }
    return {};
}

QString resolve(QStringView name)
{
    if (name.isEmpty())
        return {};
    Style style = Style::filled;
    QStringView base = name;
    for (const StyleSuffix &entry : styleSuffixes) {
        // The size check keeps a name that is only a suffix from becoming empty.
        if (name.endsWith(entry.suffix) && name.size() > entry.suffix.size()) {
            style = entry.style;
            base = name.chopped(entry.suffix.size());
            break;
        }
    }
    bool fill = style != Style::outlined;
    for (const QStringView outline : {QStringView(u"_outline"), QStringView(u"_border")}) {
        // The marker is dropped only when an outlined file exists for the stripped name; otherwise
        // the marked name is looked up as it stands. For "star_outline_rounded", that means an
        // unfilled rounded "star" whenever outlined/star.svg exists.
        if (base.endsWith(outline) && base.size() > outline.size()) {
            const QStringView stripped = symbolName(base.chopped(outline.size()));
            if (QFile::exists(filePath(Style::outlined, stripped, false))) {
                base = stripped;
                fill = false;
            }
            break;
        }
    }
    base = symbolName(base);
    if (outlineShape(base))
        fill = false;
    QString path = findFile(style, base, fill);
    // A font name that itself ends in a style word ("…_rounded") keeps its own file.
    if (path.isEmpty() && base != name)
        path = findFile(Style::filled, symbolName(name), true);
    return path;
}

// How concentrated the ink is: higher when strokes cover whole pixels.
qint64 sharpness(const QImage &mask)
{
    // The alpha-weighted mean alpha, times 1000. Ink covering 2 pixels fully scores 2·255²/(2·255)
    // × 1000 = 255000, while the same ink smeared over 4 pixels at 128 scores 128000. A blank mask
    // scores 0.
    qint64 squares = 0;
    qint64 sum = 0;
    for (int y = 0; y < mask.height(); ++y) {
        const auto *line = reinterpret_cast<const QRgb *>(mask.constScanLine(y));
        for (int x = 0; x < mask.width(); ++x) {
            const int alpha = qAlpha(line[x]);
            squares += alpha * alpha;
            sum += alpha;
        }
    }
    return sum == 0 ? 0 : squares * 1000 / sum;
}

// The icon's coverage at size device pixels, shifted by the half pixel (if any) that puts
// its strokes on whole pixels: a 1 px bar whose edges fall mid-pixel would otherwise
// smear across two rows at half strength.
QImage renderMask(const QString &path, int size)
{
    // Keyed by path and size; entries are never removed.
    static QHash<QString, QImage> masks;
    const QString key = path + u'@' + QString::number(size);
    if (const auto it = masks.constFind(key); it != masks.cend())
        return *it;
    QSvgRenderer renderer(path);
    QImage best;
    qint64 bestScore = -1;
    for (const qreal dy : {0.0, 0.5}) {
        for (const qreal dx : {0.0, 0.5}) {
            QImage mask(size, size, QImage::Format_ARGB32_Premultiplied);
            mask.fill(Qt::transparent);
            {
                QPainter painter(&mask);
                painter.setRenderHint(QPainter::Antialiasing);
                renderer.render(&painter, QRectF(dx, dy, size, size));
            }
            const qint64 score = sharpness(mask);
            // Only a clearly sharper shift wins over none.
            if (bestScore < 0 || score > bestScore + bestScore / 50) {
                // With a best of 200000, a later shift must exceed 204000 to replace it; ties and
                // small gains keep the earlier, less shifted render.
                best = mask;
                bestScore = score;
            }
        }
    }
    masks.insert(key, best);
    return best;
}

QPixmap tinted(const QString &path, int size, const QColor &color)
{
    // Path, size and colour (as 8 hex digits) form the key, so each colour has its own pixmap; if
    // the shared cache evicts it, the mask is simply tinted again.
    const QString key = QStringLiteral("qb-icon:%1@%2:%3").arg(path).arg(size).arg(color.rgba(), 8, 16);
    QPixmap pixmap;
    if (QPixmapCache::find(key, &pixmap))
        return pixmap;
    // QImage is implicitly shared, so painting on this copy detaches it and leaves the cached mask
    // untouched.
    QImage image = renderMask(path, size);
    {
        QPainter painter(&image);
        // SourceIn keeps the mask's alpha and replaces its colour, so antialiased edges keep their
        // coverage.
        painter.setCompositionMode(QPainter::CompositionMode_SourceIn);
        painter.fillRect(image.rect(), color);
    }
    pixmap = QPixmap::fromImage(std::move(image));
    QPixmapCache::insert(key, pixmap);
    return pixmap;
}

const QString &cachedPath(QStringView name)
{
    static QHash<QString, QString> paths;
    const QString key = name.toString();
    auto it = paths.find(key);
    if (it == paths.end())
        it = paths.insert(key, resolve(name));
    return *it;
}

// A label that paints its icon in its foreground colour.
class IconLabel : public QLabel
{
public:
    IconLabel(QStringView name, int pixelSize, QWidget *parent)
        : QLabel(parent), m_name(name.toString()), m_pixelSize(pixelSize)
    {
        setAlignment(Qt::AlignCenter);
        setMinimumSize(pixelSize, pixelSize);
    }

    QSize sizeHint() const override { return {m_pixelSize, m_pixelSize}; }
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        // Uses the foreground role's colour, so the palette or a style sheet colour tints the
        // icon.
        paint(painter, QRectF(contentsRect()), m_name, palette().color(foregroundRole()), m_pixelSize);
    }

private:
    QString m_name;
    int m_pixelSize;
};

} // namespace

QString resourcePath(QStringView name)
{
    return cachedPath(name);
}

void paint(QPainter &painter, const QRectF &rect, QStringView name, const QColor &color, int pixelSize)
{
    const QString &path = cachedPath(name);
    // An unknown name, a size of zero or below, or an invisible colour draws nothing.
    if (path.isEmpty() || pixelSize <= 0 || color.alpha() == 0)
        return;
    const QTransform toDevice = painter.deviceTransform();
    const QRectF target(rect.center() - QPointF(pixelSize, pixelSize) / 2.0, QSizeF(pixelSize, pixelSize));
    // Rotation, shear, unequal axis scales or a non-positive scale fall back to a smoothly scaled
    // pixmap at logical size, without pixel snapping.
    if (toDevice.type() > QTransform::TxScale || toDevice.m11() != toDevice.m22() || toDevice.m11() <= 0) {
        painter.save();
        painter.setRenderHint(QPainter::SmoothPixmapTransform);
        painter.drawPixmap(target, tinted(path, pixelSize, color), QRectF(0, 0, pixelSize, pixelSize));
        painter.restore();
        return;
    }
    // Render at the device size and put the top-left corner on a whole device pixel.
    const qreal scale = toDevice.m11();
    // 20 px at scale 1.5 renders at 30 device pixels; qMax keeps the size at least one.
    const int deviceSize = qMax(1, qRound(pixelSize * scale));
    const QPointF deviceCorner = toDevice.map(target.topLeft());
    // Rounding the device-space corner, for example 10.5 to 11, puts every pixel edge of the
    // pixmap on the grid.
    const QPointF snapped(std::round(deviceCorner.x()), std::round(deviceCorner.y()));
    QPixmap pixmap = tinted(path, deviceSize, color);
    pixmap.setDevicePixelRatio(scale);
    painter.drawPixmap(toDevice.inverted().map(snapped), pixmap);
}

QLabel *label(QStringView name, int pixelSize, QWidget *parent)
{
    return new IconLabel(name, pixelSize, parent);
}

QIcon icon(QStringView name, const QColor &color, int pixelSize)
{
    const qreal ratio = qGuiApp ? qGuiApp->devicePixelRatio() : 1.0;
    QPixmap pixmap(QSize(pixelSize, pixelSize) * ratio);
    pixmap.setDevicePixelRatio(ratio);
    pixmap.fill(Qt::transparent);
    {
        QPainter painter(&pixmap);
        paint(painter, QRectF(0, 0, pixelSize, pixelSize), name, color, pixelSize);
    }
    return QIcon(pixmap);
}

} // namespace qb::icons
