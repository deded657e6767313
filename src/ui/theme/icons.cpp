#include "ui/theme/icons.h"

#include <QFile>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHash>
#include <QLabel>
#include <QPainter>
#include <QPixmap>

#include <array>

namespace qb::icons {

namespace {

constexpr auto fontPath = ":/fonts/MaterialIcons-Regular.ttf";
constexpr auto codepointsPath = ":/fonts/_variables.scss";
// Only the regular style of the icon set is installed; the other styles draw from it.
constexpr std::array styleSuffixes{u"_rounded", u"_outlined", u"_sharp"};

// Lines of the form `"folder_open": e2c8,`. Read as bytes: this runs while the first frame
// is built, and the file has a few thousand lines.
QHash<QString, char32_t> parseCodepoints()
{
    QHash<QString, char32_t> map;
    QFile file(QString::fromLatin1(codepointsPath));
    if (!file.open(QIODevice::ReadOnly))
        return map;
    const QByteArray bytes = file.readAll();
    map.reserve(2400);
    for (QByteArrayView rest(bytes); !rest.isEmpty();) {
        const qsizetype newline = rest.indexOf('\n');
        QByteArrayView line = rest.first(newline < 0 ? rest.size() : newline).trimmed();
        rest = newline < 0 ? QByteArrayView() : rest.sliced(newline + 1);
        if (!line.startsWith('"'))
            continue;
        const qsizetype close = line.indexOf('"', 1);
        const qsizetype colon = close < 2 ? -1 : line.indexOf(':', close + 1);
        if (colon < 0)
            continue;
        QByteArrayView value = line.sliced(colon + 1).trimmed();
        if (value.endsWith(','))
            value.chop(1);
        bool ok = false;
        const uint code = value.trimmed().toUInt(&ok, 16);
        if (ok && code > 0 && code <= 0x10FFFF)
            map.insert(QString::fromLatin1(line.sliced(1, close - 1)), char32_t(code));
    }
    return map;
}

const QHash<QString, char32_t> &codepoints()
{
    static const QHash<QString, char32_t> map = parseCodepoints();
    return map;
}

} // namespace

QString family()
{
    static QString name;
    static bool tried = false;
    if (tried || !QGuiApplication::instance())
        return name;
    tried = true;
    const int id = QFontDatabase::addApplicationFont(QString::fromLatin1(fontPath));
    if (id >= 0) {
        const QStringList families = QFontDatabase::applicationFontFamilies(id);
        if (!families.isEmpty())
            name = families.constFirst();
    }
    return name;
}

QFont font(int pixelSize)
{
    QFont font(family());
    font.setPixelSize(qMax(1, pixelSize));
    // A missing glyph must not be drawn from another font.
    font.setStyleStrategy(QFont::StyleStrategy(QFont::NoFontMerging | QFont::PreferAntialias));
    return font;
}

QString glyph(QStringView name)
{
    const auto &map = codepoints();
    auto it = map.constFind(name.toString());
    if (it == map.cend()) {
        for (const auto suffix : styleSuffixes) {
            if (name.endsWith(suffix)) {
                it = map.constFind(name.chopped(std::char_traits<char16_t>::length(suffix)).toString());
                break;
            }
        }
    }
    if (it == map.cend())
        return {};
    const char32_t code = it.value();
    return QString::fromUcs4(&code, 1);
}

void paint(QPainter &painter, const QRectF &rect, QStringView name, const QColor &color, int pixelSize)
{
    const QString text = glyph(name);
    if (text.isEmpty())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::TextAntialiasing);
    painter.setFont(font(pixelSize));
    painter.setPen(color);
    painter.drawText(rect, Qt::AlignCenter, text);
    painter.restore();
}

QLabel *label(QStringView name, int pixelSize, QWidget *parent)
{
    auto *label = new QLabel(glyph(name), parent);
    label->setFont(font(pixelSize));
    label->setAlignment(Qt::AlignCenter);
    return label;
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
