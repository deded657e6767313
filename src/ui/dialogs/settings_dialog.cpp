/*
 * Implements a frameless settings dialog with four tabs: a left column of tab buttons in an
 * exclusive group, and a scroll area holding a stacked widget whose pages are built once by the
 * _build*Tab methods. Each builder wires its tiles and buttons to store setters and appends a
 * closure to m_refreshers, which rewrites texts, selection and busy state from the stores.
 * _refresh restyles the panel and runs every closure. It runs on tab clicks and on every theme,
 * locale or settings change, so a click changes a store and the widgets only follow through that
 * change. Storage switching, export and import run through futures, and _confirm turns a
 * ConfirmDialog into a QFuture<bool>.
 */
#include "ui/dialogs/settings_dialog.h"

#include "core/state/collection_transfer.h"
#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/shell/app_stores.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QAbstractButton>
#include <QApplication>
#include <QButtonGroup>
#include <QFontDatabase>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPromise>
#include <QPushButton>
#include <QScrollArea>
#include <QtMath>
#include <QStackedWidget>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

namespace qb {

namespace {

// Grey for untinted tile icons, descriptions, unchecked tab labels and the directory caption.
constexpr QRgb grey = 0xFF9CA3AF;
// Length of a tile's selection fade, in milliseconds.
constexpr int tileAnimationMs = 150;

// Rebuilt from mode and accent on each call, so painting always reflects the store at that moment.
ThemeData currentTheme(const ThemeProvider &theme)
{
    return TesselTheme::forMode(theme.isDark(), theme.accentColor());
}

// The ring is drawn only when the window's last focus change came from the keyboard. If the
// painter's device is not a widget, the test is skipped and the ring is always drawn. The dotted 2
// px accent line sits 1 px inside the given rect.
void drawFocusRing(QPainter &painter, const QRectF &rect, const QColor &accent, qreal radius)
{
    // Only for focus that the keyboard moved, as the toolkit's own controls do.
    const auto *widget = dynamic_cast<const QWidget *>(painter.device());
    if (widget && !widget->window()->testAttribute(Qt::WA_KeyboardFocusChange))
        return;
    painter.setBrush(Qt::NoBrush);
    painter.setPen(QPen(accent, 2, Qt::DotLine));
    painter.drawRoundedRect(rect.adjusted(1, 1, -1, -1), radius, radius);
}

// A selectable tile: an icon (a glyph name, or text such as a flag), a bold title, an
// optional description wrapped over as many lines as it needs, and on the selected tile a
// check mark, or a busy arc while its action runs. The selection fades over 150 ms.
class OptionTile final : public QAbstractButton
{
public:
    // Height of a tile with no description.
    static constexpr int plainHeight = 48;
    // Lower bound for a described tile; heightForWidth returns more when the description wraps
    // further.
    static constexpr int describedHeight = 62;
    static constexpr int iconLeft = 14;
    static constexpr int iconSize = 22;
    // Titles and descriptions start at 14 + 22 + 12 = 48 px.
    static constexpr int textLeft = iconLeft + iconSize + 12;
    // The check mark or busy arc and the gap before it, kept free on every tile so a
    // description wraps the same way whether the tile is selected or not.
    static constexpr int markRoom = 14 + 20 + 8;
    // Top and bottom padding, used only when computing the wrapped height.
    static constexpr int verticalPadding = 11;
    static constexpr int descriptionGap = 3;

    // The description is a child QLabel that wraps plain text and lets mouse events through to the
    // tile. It stays hidden until setTexts gives it text. The size policy asks for
    // height-for-width, so layouts query heightForWidth.
    OptionTile(ThemeProvider &theme, QString glyph, bool glyphIsText, bool withCheck, QWidget *parent)
        : QAbstractButton(parent), m_theme(theme), m_glyph(std::move(glyph)), m_glyphIsText(glyphIsText),
          m_withCheck(withCheck)
    {
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        QSizePolicy policy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        policy.setHeightForWidth(true);
        setSizePolicy(policy);
        m_descriptionLabel = new QLabel(this);
        m_descriptionLabel->setObjectName(QStringLiteral("tileDescription"));
        m_descriptionLabel->setWordWrap(true);
        m_descriptionLabel->setTextFormat(Qt::PlainText);
        m_descriptionLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
        QFont descriptionFont = font();
        descriptionFont.setPixelSize(11);
        m_descriptionLabel->setFont(descriptionFont);
        m_descriptionLabel->setStyleSheet(
            QStringLiteral("color: %1; background: transparent;").arg(cssColor(QColor::fromRgba(grey))));
        m_descriptionLabel->hide();
        // Checked mirrors the store's selection, for assistive tools; a click never toggles it.
        setCheckable(true);
        // The busy state is also exposed as a dynamic property, kept in step by setBusy.
        setProperty("busy", false);
        // Start and end values are set on each selection change; every step stores the amount and
        // repaints.
        m_fade.setDuration(tileAnimationMs);
        connect(&m_fade, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
            m_amount = value.toReal();
            update();
        });
        // One full turn every 900 ms, repeating until setBusy(false) stops it; each step repaints.
        m_spin.setDuration(900);
        m_spin.setStartValue(0.0);
        m_spin.setEndValue(360.0);
        m_spin.setLoopCount(-1);
        connect(&m_spin, &QVariantAnimation::valueChanged, this, qOverload<>(&QWidget::update));
    }

    // Refreshers call this on every _refresh, so unchanged texts return early. Otherwise
    // updateGeometry makes layouts re-query the height, because a new description may wrap to more
    // lines, and the label is moved to its new place.
    void setTexts(const QString &title, const QString &description)
    {
        if (title == m_title && description == m_description)
            return;
        m_title = title;
        m_description = description;
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(description);
        m_descriptionLabel->setText(description);
        m_descriptionLabel->setVisible(!description.isEmpty());
        updateGeometry();
        _placeDescription();
        update();
    }

    bool isSelected() const { return m_selected; }
    // The fade starts from the current amount, not from 0 or 1. A tile deselected at 0.6 therefore
    // fades 0.6 → 0 over a full 150 ms instead of jumping.
    void setSelected(bool selected)
    {
        if (selected == m_selected)
            return;
        m_selected = selected;
        setChecked(selected);
        m_fade.stop();
        m_fade.setStartValue(m_amount);
        m_fade.setEndValue(selected ? 1.0 : 0.0);
        m_fade.start();
    }

    bool isBusy() const { return m_busy; }
    // Turning busy on starts the endless spin; turning it off stops the spin and repaints without
    // the arc.
    void setBusy(bool busy)
    {
        if (busy == m_busy)
            return;
        m_busy = busy;
        setProperty("busy", busy);
        if (busy)
            m_spin.start();
        else
            m_spin.stop();
        update();
    }

    // One line of description; the layouts ask heightForWidth for the wrapped height, so a
    // narrow guess here does not make the page taller than it is.
    QSize sizeHint() const override { return {200, m_description.isEmpty() ? plainHeight : describedHeight}; }
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override
    {
        if (m_description.isEmpty())
            return plainHeight;
        const int needed = 2 * verticalPadding + _titleHeight() + descriptionGap +
                           m_descriptionLabel->heightForWidth(_textWidth(width));
        return std::max(describedHeight, needed);
    }

protected:
    // An empty override makes clicks emit clicked() without toggling; checked only changes through
    // setSelected.
    void nextCheckState() override {}

    // The description's width and position depend on the tile size, so they are recomputed on each
    // resize.
    void resizeEvent(QResizeEvent *event) override
    {
        QAbstractButton::resizeEvent(event);
        _placeDescription();
    }

    // The fill mixes the plain fill towards a 12 % accent tint, and the border goes from the
    // outline colour at 1 px to the accent at 1.5 px, both by the fade amount.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = m_theme.isDark();
        const ThemeData theme = currentTheme(m_theme);
        const QColor accent = QColor::fromRgba(m_theme.accentColor());
        const QColor plainFill = QColor::fromRgba(dark ? 0xFF1C1D24 : 0xFFF7F8FA);
        const QColor base = QColor::fromRgba(dark ? 0xFF15161A : 0xFFFFFFFF);
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        painter.setBrush(mix(plainFill, mix(base, accent, 0.12), m_amount));
        painter.setPen(QPen(mix(theme.outline, accent, m_amount), 1.0 + 0.5 * m_amount));
        painter.drawRoundedRect(box, 10, 10);
        if (hasFocus())
            drawFocusRing(painter, box, accent, 10);

        const QColor iconColor = mix(QColor::fromRgba(grey), accent, m_amount);
        const QRectF iconRect(iconLeft, height() / 2.0 - iconSize / 2.0, iconSize, iconSize);
        // A text glyph is drawn at 18 px in the primary text colour, untinted; a named glyph is
        // tinted from grey to the accent with the fade.
        if (m_glyphIsText) {
            QFont emoji = font();
            emoji.setPixelSize(18);
            painter.setFont(emoji);
            painter.setPen(theme.textPrimary);
            painter.drawText(iconRect, Qt::AlignCenter, m_glyph);
        } else {
            icons::paint(painter, iconRect, m_glyph, iconColor, 22);
        }

        qreal right = width() - 14.0;
        // drawArc takes angles in sixteenths of a degree: this draws a 270° arc whose start turns
        // with the spin value, in the clockwise direction because of the minus sign.
        if (m_busy) {
            const QRectF arc(right - 18, height() / 2.0 - 9, 18, 18);
            painter.setPen(QPen(accent, 2, Qt::SolidLine, Qt::RoundCap));
            painter.setBrush(Qt::NoBrush);
            painter.drawArc(arc, int(-m_spin.currentValue().toReal() * 16), 270 * 16);
            right = arc.left() - 8;
        } else if (m_withCheck && m_selected) {
            const QRectF check(right - 20, height() / 2.0 - 10, 20, 20);
            icons::paint(painter, check, u"check_circle_rounded", withAlpha(accent, m_amount), 20);
            right = check.left() - 8;
        }

        // A title with no description may use all the room left of the mark. With a description it
        // uses the fixed _textWidth, so title and description wrap to the same edge: a 300 px tile
        // with nothing on the right gives 238 px, while _textWidth gives 300 − 48 − 42 = 210.
        const qreal textWidth =
            m_description.isEmpty() ? std::max<qreal>(0, right - textLeft) : qreal(_textWidth(width()));
        const QFont titleFont = _titleFont();
        const QFontMetricsF titleMetrics(titleFont);
        painter.setFont(titleFont);
        painter.setPen(mix(theme.textPrimary, accent, m_amount));
        painter.drawText(QRectF(textLeft, _titleTop(), textWidth, titleMetrics.height()),
                         Qt::AlignLeft | Qt::AlignVCenter,
                         titleMetrics.elidedText(m_title, Qt::ElideRight, textWidth));
    }

private:
    QFont _titleFont() const
    {
        QFont titleFont = font();
        titleFont.setPixelSize(13);
        titleFont.setBold(true);
        return titleFont;
    }
    // Rounded up so integer layout arithmetic never clips the title.
    int _titleHeight() const { return qCeil(QFontMetricsF(_titleFont()).height()); }
    // Tile width less the 48 px left edge and the 42 px mark room, never below 0.
    int _textWidth(int tileWidth) const { return std::max(0, tileWidth - textLeft - markRoom); }
    int _descriptionHeight() const
    {
        return m_description.isEmpty() ? 0 : m_descriptionLabel->heightForWidth(_textWidth(width()));
    }
    // The title and the description are centred together in the tile.
    int _titleTop() const
    {
        const int block =
            _titleHeight() + (m_description.isEmpty() ? 0 : descriptionGap + _descriptionHeight());
        // Centres the title-plus-description block: height 62, title 16, description 14 gives a 33
        // px block and a top at 14.
        return (height() - block) / 2;
    }
    // Places the label 3 px under the title at the shared text width. Tiles without a description
    // leave their hidden label alone.
    void _placeDescription()
    {
        if (m_description.isEmpty())
            return;
        m_descriptionLabel->setGeometry(textLeft, _titleTop() + _titleHeight() + descriptionGap,
                                        _textWidth(width()), _descriptionHeight());
    }

    ThemeProvider &m_theme;
    QString m_glyph;
    bool m_glyphIsText;
    bool m_withCheck;
    QLabel *m_descriptionLabel = nullptr;
    QString m_title;
    QString m_description;
    bool m_selected = false;
    bool m_busy = false;
    qreal m_amount = 0;
    QVariantAnimation m_fade;
    QVariantAnimation m_spin;
};

// One accent colour: a 14 px dot and the colour's English name.
class AccentChip final : public QAbstractButton
{
public:
    // The option colour is kept both as a QColor for painting and as the raw value that is
    // compared with the store.
    AccentChip(ThemeProvider &theme, const ThemeOptionColor &option, QWidget *parent)
        : QAbstractButton(parent), m_theme(theme), m_color(QColor::fromRgba(option.color)),
          m_value(option.color)
    {
        setText(option.name);
        setAccessibleName(option.name);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setCheckable(true);
    }

    // Brings checked in line with the store after an accent change, for assistive tools, and
    // repaints.
    void refresh()
    {
        setChecked(isSelected());
        update();
    }

    quint32 value() const { return m_value; }
    // Selected only on an exact match between the store's accent value and this chip's value.
    bool isSelected() const { return m_theme.accentColor() == m_value; }

    // Measured with the bold font used when selected: text + 14 px dot + 8 px gap + 24 px padding,
    // 32 px high. This keeps the hint the same whichever chip is selected.
    QSize sizeHint() const override
    {
        QFont bold = font();
        bold.setPixelSize(12);
        bold.setBold(true);
        return {int(QFontMetricsF(bold).horizontalAdvance(text())) + 14 + 8 + 24, 32};
    }

protected:
    // Clicks never toggle; checked follows the store through refresh().
    void nextCheckState() override {}
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool selected = isSelected();
        const bool dark = m_theme.isDark();
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        // A selected chip gets a 20 % fill and a 1.5 px border in its own colour; other chips get
        // a neutral fill and no visible border.
        painter.setBrush(selected ? withAlpha(m_color, 0.2)
                                  : QColor::fromRgba(dark ? 0xFF1C1D24 : 0xFFF0F1F5));
        painter.setPen(selected ? QPen(m_color, 1.5) : QPen(Qt::transparent));
        painter.drawRoundedRect(box, 16, 16);
        if (hasFocus())
            drawFocusRing(painter, box, QColor::fromRgba(m_theme.accentColor()), 16);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(12, height() / 2.0 - 7, 14, 14));
        QFont label = font();
        label.setPixelSize(12);
        label.setBold(selected);
        painter.setFont(label);
        // The label takes the chip's own colour when selected and the theme's secondary text
        // colour otherwise.
        painter.setPen(selected ? m_color : currentTheme(m_theme).textSecondary);
        painter.drawText(QRectF(34, 0, width() - 40, height()), Qt::AlignLeft | Qt::AlignVCenter, text());
    }

private:
    ThemeProvider &m_theme;
    QColor m_color;
    quint32 m_value;
};

// Chips in rows, wrapping at the width, with the same gap between chips and rows.
class FlowLayout final : public QLayout
{
public:
    FlowLayout(int gap, QWidget *parent) : QLayout(parent), m_gap(gap) { setContentsMargins(0, 0, 0, 0); }
    // The layout owns its items and deletes them with itself.
    ~FlowLayout() override { qDeleteAll(m_items); }
    Q_DISABLE_COPY_MOVE(FlowLayout)

    void addItem(QLayoutItem *item) override { m_items.append(item); }
    int count() const override { return int(m_items.size()); }
    QLayoutItem *itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem *takeAt(int index) override
    {
        // Out-of-range indexes return null instead of touching the list.
        return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
    }
    Qt::Orientations expandingDirections() const override { return {}; }
    bool hasHeightForWidth() const override { return true; }
    // Runs the same wrapping pass as setGeometry without moving any item, so the reported height
    // matches what placement will produce.
    int heightForWidth(int width) const override { return arrange(QRect(0, 0, width, 0), false); }
    QSize sizeHint() const override { return minimumSize(); }
    // The largest single item, so the layout can shrink down to one chip per row.
    QSize minimumSize() const override
    {
        QSize size;
        for (const QLayoutItem *item : m_items)
            size = size.expandedTo(item->sizeHint());
        return size;
    }
    void setGeometry(const QRect &rect) override
    {
        QLayout::setGeometry(rect);
        arrange(rect, true);
    }

private:
    // An item wraps when it would pass the right edge, unless it is first in its row, so an item
    // wider than the layout still gets a row. With width 300, gap 10 and 120 px chips, the chips
    // sit at 0 and 130, and the third (260 + 120 > 300) moves to the next row. The result is the
    // total height, and 0 with no items.
    int arrange(const QRect &rect, bool place) const
    {
        int x = rect.x();
        int y = rect.y();
        int rowHeight = 0;
        for (QLayoutItem *item : m_items) {
            const QSize size = item->sizeHint();
            if (x > rect.x() && x + size.width() > rect.right() + 1) {
                x = rect.x();
                y += rowHeight + m_gap;
                rowHeight = 0;
            }
            if (place)
                item->setGeometry(QRect(QPoint(x, y), size));
            x += size.width() + m_gap;
            rowHeight = std::max(rowHeight, size.height());
        }
        return y + rowHeight - rect.y();
    }

    QList<QLayoutItem *> m_items;
    int m_gap;
};

// A tab of the left column: an icon and a label; the checked one has a filled background.
class TabButton final : public QAbstractButton
{
public:
    // Checkable so the exclusive group can mark the current tab; 38 px fixed height.
    TabButton(ThemeProvider &theme, QString glyph, QWidget *parent)
        : QAbstractButton(parent), m_theme(theme), m_glyph(std::move(glyph))
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setFixedHeight(38);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const bool dark = m_theme.isDark();
        const QColor accent = QColor::fromRgba(m_theme.accentColor());
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor::fromRgba(dark ? 0xFF262831 : 0xFFE2E4EA));
            painter.drawRoundedRect(box, 8, 8);
        }
        if (hasFocus())
            drawFocusRing(painter, box, accent, 8);
        const QColor tint = isChecked() ? accent : QColor::fromRgba(grey);
        icons::paint(painter, QRectF(8, height() / 2.0 - 9, 18, 18), m_glyph, tint, 18);
        QFont label = font();
        label.setPixelSize(12);
        label.setWeight(isChecked() ? QFont::DemiBold : QFont::Normal);
        const QRectF textRect(32, 0, width() - 36, height());
        // Long labels step down a size before they are cut.
        if (QFontMetricsF(label).horizontalAdvance(text()) > textRect.width())
            label.setPixelSize(11);
        painter.setFont(label);
        painter.setPen(isChecked() ? currentTheme(m_theme).textPrimary : QColor::fromRgba(grey));
        // Labels still too wide at 11 px are cut with an ellipsis.
        painter.drawText(textRect, Qt::AlignLeft | Qt::AlignVCenter,
                         QFontMetricsF(label).elidedText(text(), Qt::ElideRight, textRect.width()));
    }

private:
    ThemeProvider &m_theme;
    QString m_glyph;
};

// Text is left empty here; the page refreshers fill it in the current language.
QLabel *sectionHeading(QWidget *parent)
{
    auto *label = new QLabel(parent);
    QFont font = label->font();
    font.setPixelSize(13);
    font.setBold(true);
    label->setFont(font);
    return label;
}

// The object name ties the line to the #settingsDivider rule in the panel style sheet, which gives
// it the outline colour.
QWidget *divider(QWidget *parent)
{
    auto *line = new QWidget(parent);
    line->setObjectName(QStringLiteral("settingsDivider"));
    line->setAttribute(Qt::WA_StyledBackground);
    line->setFixedHeight(1);
    return line;
}

// The column every tab page lays its sections out in.
QVBoxLayout *tabColumn(QWidget *page)
{
    // Same margins and spacing on every page, so the sections line up across tabs.
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(20, 18, 20, 18);
    column->setSpacing(10);
    return column;
}

QLabel *addHeading(QVBoxLayout *column, QWidget *page)
{
    auto *heading = sectionHeading(page);
    column->addWidget(heading);
    return heading;
}

// Six px of space, the 1 px divider, then six px again.
void addSectionBreak(QVBoxLayout *column, QWidget *page)
{
    column->addSpacing(6);
    column->addWidget(divider(page));
    column->addSpacing(6);
}

// The object name gives each tile an identity that does not change with its translated text.
OptionTile *namedTile(ThemeProvider &theme, const QString &glyph, bool glyphIsText, bool withCheck,
                      const QString &name, QWidget *page)
{
    auto *tile = new OptionTile(theme, glyph, glyphIsText, withCheck, page);
    tile->setObjectName(name);
    return tile;
}

// Both tiles use an Expanding horizontal policy, so they share the row's width equally.
QHBoxLayout *tileRow(OptionTile *first, OptionTile *second)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(first);
    row->addWidget(second);
    return row;
}

} // namespace

// Layout: header, divider, then the tab column, a 1 px line and the scrolling pages. Each builder
// appends its refresher, so all four must run before the first _refresh at the end. The panel's 1
// px margins keep its border from being covered by the children.
SettingsDialog::SettingsDialog(AppStores &stores, MessageBar *messages, QWidget *window)
    : QDialog(window, Qt::Dialog | Qt::FramelessWindowHint), m_stores(stores), m_messages(messages)
{
    setObjectName(QStringLiteral("settingsDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    ThemeProvider &theme = m_stores.theme();

    auto *frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("settingsPanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    frame->addWidget(m_panel);

    auto *outer = new QVBoxLayout(m_panel);
    outer->setContentsMargins(1, 1, 1, 1);
    outer->setSpacing(0);

    auto *header = new QWidget(m_panel);
    auto *headerRow = new QHBoxLayout(header);
    headerRow->setContentsMargins(18, 14, 12, 14);
    headerRow->setSpacing(10);
    m_headerSymbol = icons::label(u"settings_rounded", 20, header);
    m_headerSymbol->setObjectName(QStringLiteral("settingsHeaderSymbol"));
    m_headerSymbol->setFixedSize(22, 22);
    headerRow->addWidget(m_headerSymbol);
    m_title = new QLabel(header);
    m_title->setObjectName(QStringLiteral("settingsTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    headerRow->addWidget(m_title, 1);
    m_closeCross = new TesselIconButton(theme, QStringLiteral("close"), 18, header);
    m_closeCross->setObjectName(QStringLiteral("settingsCloseButton"));
    headerRow->addWidget(m_closeCross);
    outer->addWidget(header);
    outer->addWidget(divider(m_panel));

    auto *body = new QHBoxLayout;
    body->setSpacing(0);
    auto *tabColumn = new QWidget(m_panel);
    tabColumn->setObjectName(QStringLiteral("settingsTabColumn"));
    tabColumn->setAttribute(Qt::WA_StyledBackground);
    tabColumn->setFixedWidth(tabColumnWidth);
    auto *tabs = new QVBoxLayout(tabColumn);
    tabs->setContentsMargins(8, 12, 8, 12);
    tabs->setSpacing(4);
    // Button ids 0–3 are also page indices, because the pages are added to m_pages in the same
    // order.
    m_tabGroup = new QButtonGroup(this);
    m_tabGroup->setExclusive(true);
    const std::array<const char16_t *, 4> tabGlyphs{u"view_agenda_outlined", u"palette_outlined",
                                                    u"language_rounded", u"storage_rounded"};
    const std::array<const char *, 4> tabNames{"settingsTabAppearance", "settingsTabTheme",
                                               "settingsTabLanguage", "settingsTabData"};
    for (int i = 0; i < 4; ++i) {
        auto *tab = new TabButton(theme, QString::fromUtf16(tabGlyphs[std::size_t(i)]), tabColumn);
        tab->setObjectName(QLatin1String(tabNames[std::size_t(i)]));
        m_tabGroup->addButton(tab, i);
        tabs->addWidget(tab);
    }
    tabs->addStretch(1);
    body->addWidget(tabColumn);
    auto *tabLine = new QWidget(m_panel);
    tabLine->setObjectName(QStringLiteral("settingsDivider"));
    tabLine->setAttribute(Qt::WA_StyledBackground);
    tabLine->setFixedWidth(1);
    body->addWidget(tabLine);

    m_scroll = new QScrollArea(m_panel);
    m_scroll->setObjectName(QStringLiteral("settingsScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // With setWidgetResizable and no horizontal scroll bar, pages take the scroll area's width,
    // wrap to it and scroll only vertically.
    m_pages = new QStackedWidget;
    m_pages->setObjectName(QStringLiteral("settingsPages"));
    m_pages->addWidget(_buildAppearanceTab());
    m_pages->addWidget(_buildThemeTab());
    m_pages->addWidget(_buildLanguageTab());
    m_pages->addWidget(_buildDataTab());
    m_scroll->setWidget(m_pages);
    body->addWidget(m_scroll, 1);
    outer->addLayout(body, 1);

    // A tab click switches the page and then refreshes, so the new page shows current values.
    connect(m_tabGroup, &QButtonGroup::idClicked, this, [this](int id) {
        m_pages->setCurrentIndex(id);
        _refresh();
    });
    connect(m_closeCross, &TesselIconButton::clicked, this, &QDialog::reject);
    // Any store change re-runs every refresher, which is how clicks on tiles and chips become
    // visible.
    connect(&theme, &ThemeProvider::changed, this, &SettingsDialog::_refresh);
    connect(&m_stores.locale(), &LocaleProvider::changed, this, &SettingsDialog::_refresh);
    connect(&m_stores.settings(), &SettingsProvider::changed, this, &SettingsDialog::_refresh);

    m_tabGroup->button(0)->setChecked(true);
    m_pages->setCurrentIndex(0);
    _refresh();
}

int SettingsDialog::currentTab() const
{
    return m_pages->currentIndex();
}

// The dialog is never larger than panelWidth × panelHeight, and shrinks with the window down to 0
// so it keeps its margin. Focus starts on the first tab.
void SettingsDialog::open()
{
    // Kept 40 px from the window's edges.
    const QSize room = parentWidget()->window()->size() - QSize(2 * windowMargin, 2 * windowMargin);
    setFixedSize(std::min(panelWidth, std::max(room.width(), 0)),
                 std::min(panelHeight, std::max(room.height(), 0)));
    DialogBackdrop::open(this, cornerRadius);
    m_tabGroup->button(0)->setFocus(Qt::PopupFocusReason);
}

// Two sections, card style and default view mode, with two checkmarked tiles each. A click writes
// the settings store; selection shows only after that store reports the change.
QWidget *SettingsDialog::_buildAppearanceTab()
{
    ThemeProvider &theme = m_stores.theme();
    SettingsProvider &settings = m_stores.settings();
    LocaleProvider &locale = m_stores.locale();
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    auto *styleHeading = addHeading(column, page);
    auto *detailed = namedTile(theme, QStringLiteral("view_agenda_outlined"), false, true,
                               QStringLiteral("tileCardDetailed"), page);
    auto *compact = namedTile(theme, QStringLiteral("view_headline_rounded"), false, true,
                              QStringLiteral("tileCardCompact"), page);
    column->addWidget(detailed);
    column->addWidget(compact);
    addSectionBreak(column, page);
    auto *viewHeading = addHeading(column, page);
    auto *edit = namedTile(theme, QStringLiteral("edit_note_rounded"), false, true,
                           QStringLiteral("tileViewEdit"), page);
    auto *preview = namedTile(theme, QStringLiteral("visibility_outlined"), false, true,
                              QStringLiteral("tileViewPreview"), page);
    column->addWidget(edit);
    column->addWidget(preview);
    column->addStretch(1);

    connect(detailed, &QAbstractButton::clicked, &settings,
            [&settings] { settings.setNoteCardStyle(NoteCardStyle::detailed); });
    connect(compact, &QAbstractButton::clicked, &settings,
            [&settings] { settings.setNoteCardStyle(NoteCardStyle::compactTitleOnly); });
    connect(edit, &QAbstractButton::clicked, &settings,
            [&settings] { settings.setDefaultViewMode(DefaultViewMode::edit); });
    connect(preview, &QAbstractButton::clicked, &settings,
            [&settings] { settings.setDefaultViewMode(DefaultViewMode::preview); });

    // Widget pointers are captured by value and the stores by reference. The widgets are children
    // of the dialog that holds the closure, so they outlive each call.
    m_refreshers.append([=, &settings, &locale] {
        styleHeading->setText(locale.noteCardStyleLabel());
        viewHeading->setText(locale.defaultViewModeLabel());
        detailed->setTexts(locale.styleDetailed(), locale.styleDetailedDesc());
        compact->setTexts(locale.styleCompactTitleOnly(), locale.styleCompactTitleOnlyDesc());
        edit->setTexts(locale.defaultViewEdit(), locale.defaultViewEditDesc());
        preview->setTexts(locale.defaultViewPreview(), locale.defaultViewPreviewDesc());
        detailed->setSelected(settings.noteCardStyle() == NoteCardStyle::detailed);
        compact->setSelected(settings.noteCardStyle() == NoteCardStyle::compactTitleOnly);
        edit->setSelected(settings.defaultViewMode() == DefaultViewMode::edit);
        preview->setSelected(settings.defaultViewMode() == DefaultViewMode::preview);
    });
    return page;
}

// Dark and light tiles without check marks, then one chip per themeOptionColors() entry in a
// wrapping flow with 10 px gaps.
QWidget *SettingsDialog::_buildThemeTab()
{
    ThemeProvider &theme = m_stores.theme();
    LocaleProvider &locale = m_stores.locale();
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    auto *modeHeading = addHeading(column, page);
    auto *dark = namedTile(theme, QStringLiteral("dark_mode_rounded"), false, false,
                           QStringLiteral("tileThemeDark"), page);
    auto *light = namedTile(theme, QStringLiteral("light_mode_rounded"), false, false,
                            QStringLiteral("tileThemeLight"), page);
    column->addLayout(tileRow(dark, light));
    addSectionBreak(column, page);
    auto *accentHeading = addHeading(column, page);
    auto *chips = new QWidget(page);
    auto *flow = new FlowLayout(10, chips);
    QList<AccentChip *> chipList;
    for (const ThemeOptionColor &option : themeOptionColors()) {
        auto *chip = new AccentChip(theme, option, chips);
        // Spaces are removed from the option name; a name "Deep Blue" would give
        // accentChip_DeepBlue.
        chip->setObjectName(QStringLiteral("accentChip_") + QString(option.name).remove(u' '));
        flow->addWidget(chip);
        // Only the colour value is captured; the click sets it as the store's accent.
        connect(chip, &QAbstractButton::clicked, &theme,
                [&theme, value = option.color] { theme.setAccentColor(value); });
        chipList.append(chip);
    }
    column->addWidget(chips);
    column->addStretch(1);

    // toggleTheme only runs when the mode differs, so clicking the active tile changes nothing.
    connect(dark, &QAbstractButton::clicked, &theme, [&theme] {
        if (!theme.isDark())
            theme.toggleTheme();
    });
    connect(light, &QAbstractButton::clicked, &theme, [&theme] {
        if (theme.isDark())
            theme.toggleTheme();
    });
    // Re-reads the mode into the two tiles and lets each chip compare itself with the store's
    // accent.
    m_refreshers.append([=, &theme, &locale] {
        modeHeading->setText(locale.themeModeLabel());
        accentHeading->setText(locale.accentColorLabel());
        dark->setTexts(locale.themeDark(), QString());
        light->setTexts(locale.themeLight(), QString());
        dark->setSelected(theme.isDark());
        light->setSelected(!theme.isDark());
        for (AccentChip *chip : chipList)
            chip->refresh();
    });
    return page;
}

// Each language's title is written in that language and set once. The refresher updates only the
// heading and the selection.
QWidget *SettingsDialog::_buildLanguageTab()
{
    ThemeProvider &theme = m_stores.theme();
    LocaleProvider &locale = m_stores.locale();
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    auto *heading = addHeading(column, page);
    auto *english =
        namedTile(theme, QStringLiteral("🇺🇸"), true, false, QStringLiteral("tileLanguageEnglish"), page);
    english->setTexts(QStringLiteral("English"), QString());
    auto *japanese =
        namedTile(theme, QStringLiteral("🇯🇵"), true, false, QStringLiteral("tileLanguageJapanese"), page);
    japanese->setTexts(QStringLiteral("日本語"), QString());
    column->addLayout(tileRow(english, japanese));
    column->addStretch(1);
    connect(english, &QAbstractButton::clicked, &locale, [&locale] { locale.setLanguage(AppLanguage::en); });
    connect(japanese, &QAbstractButton::clicked, &locale, [&locale] { locale.setLanguage(AppLanguage::ja); });
    m_refreshers.append([=, &locale] {
        heading->setText(locale.languageLabel());
        // English is selected whenever the locale is not Japanese.
        english->setSelected(!locale.isJapanese());
        japanese->setSelected(locale.isJapanese());
    });
    return page;
}

// A storage section (two mode tiles and a box showing the working directory with an open-folder
// link), then export and import buttons.
QWidget *SettingsDialog::_buildDataTab()
{
    ThemeProvider &theme = m_stores.theme();
    LocaleProvider &locale = m_stores.locale();
    SettingsProvider &settings = m_stores.settings();
    auto *page = new QWidget;
    auto *column = tabColumn(page);
    auto *storageHeading = addHeading(column, page);
    auto *portable = namedTile(theme, QStringLiteral("usb_rounded"), false, true,
                               QStringLiteral("tileStoragePortable"), page);
    auto *appData = namedTile(theme, QStringLiteral("folder_special_rounded"), false, true,
                              QStringLiteral("tileStorageAppData"), page);
    column->addWidget(portable);
    column->addWidget(appData);

    auto *box = new QWidget(page);
    box->setObjectName(QStringLiteral("settingsDirectoryBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto *boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 10, 12, 10);
    boxColumn->setSpacing(6);
    auto *boxRow = new QHBoxLayout;
    boxRow->setSpacing(6);
    auto *folderSymbol = icons::label(u"folder_open_rounded", 16, box);
    folderSymbol->setObjectName(QStringLiteral("settingsGreyIcon"));
    folderSymbol->setFixedSize(18, 18);
    boxRow->addWidget(folderSymbol);
    auto *directoryLabel = new QLabel(box);
    directoryLabel->setObjectName(QStringLiteral("settingsDirectoryLabel"));
    boxRow->addWidget(directoryLabel, 1);
    auto *openFolder = new QPushButton(box);
    openFolder->setObjectName(QStringLiteral("settingsOpenFolderButton"));
    openFolder->setCursor(Qt::PointingHandCursor);
    openFolder->setFlat(true);
    openFolder->setAutoDefault(false);
    boxRow->addWidget(openFolder);
    boxColumn->addLayout(boxRow);
    auto *path = new QLabel(box);
    path->setObjectName(QStringLiteral("settingsDirectoryPath"));
    // The path can be selected and copied with mouse or keyboard.
    path->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    path->setWordWrap(true);
    // The platform's fixed-width font at 10 px for the directory path.
    QFont mono = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    mono.setPixelSize(10);
    path->setFont(mono);
    boxColumn->addWidget(path);
    column->addWidget(box);

    addSectionBreak(column, page);
    auto *dataHeading = addHeading(column, page);
    auto *description = new QLabel(page);
    description->setObjectName(QStringLiteral("settingsDataDescription"));
    description->setWordWrap(true);
    column->addWidget(description);
    auto *buttons = new QHBoxLayout;
    buttons->setSpacing(10);
    auto *exportButton = new QPushButton(page);
    exportButton->setObjectName(QStringLiteral("settingsExportButton"));
    auto *importButton = new QPushButton(page);
    importButton->setObjectName(QStringLiteral("settingsImportButton"));
    for (QPushButton *button : {exportButton, importButton}) {
        button->setCursor(Qt::PointingHandCursor);
        // Not auto-default, so pressing Enter elsewhere in the dialog does not trigger export or
        // import.
        button->setAutoDefault(false);
        button->setMinimumHeight(36);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
        buttons->addWidget(button, 1);
    }
    column->addLayout(buttons);
    column->addStretch(1);

    // Storage tiles go through _requestStorageMode, which asks for confirmation, instead of
    // writing the store directly.
    connect(portable, &QAbstractButton::clicked, this,
            [this] { _requestStorageMode(StorageMode::portable); });
    connect(appData, &QAbstractButton::clicked, this, [this] { _requestStorageMode(StorageMode::appData); });
    connect(openFolder, &QPushButton::clicked, &settings, [&settings] { settings.openWorkingFolder(); });
    connect(exportButton, &QPushButton::clicked, this, &SettingsDialog::_exportData);
    connect(importButton, &QPushButton::clicked, this, &SettingsDialog::_importData);

    // Also captures this so it can record m_drawnStorageMode, the mode the tiles currently show,
    // which _requestStorageMode compares against.
    m_refreshers.append([=, this, &theme, &locale, &settings] {
        const ThemeData data = currentTheme(theme);
        const QColor accent = QColor::fromRgba(theme.accentColor());
        storageHeading->setText(locale.storageModeLabel());
        portable->setTexts(locale.storagePortableTitle(), locale.storagePortableDesc());
        appData->setTexts(locale.storageAppDataTitle(), locale.storageAppDataDesc());
        m_drawnStorageMode = settings.storageMode();
        const bool switching = settings.isSwitchingStorage();
        portable->setSelected(m_drawnStorageMode == StorageMode::portable);
        appData->setSelected(m_drawnStorageMode == StorageMode::appData);
        // A switch always goes to the mode not in effect: that tile shows the work.
        portable->setBusy(switching && m_drawnStorageMode != StorageMode::portable);
        appData->setBusy(switching && m_drawnStorageMode != StorageMode::appData);
        // During a switch both tiles show the busy cursor; otherwise the pointing hand.
        for (OptionTile *tile : {portable, appData})
            tile->setCursor(switching ? Qt::BusyCursor : Qt::PointingHandCursor);
        directoryLabel->setText(locale.choose(QStringLiteral("Current Active Directory:"),
                                              QStringLiteral("現在の保存元フォルダ:")));
        openFolder->setText(locale.openFolderBtn());
        openFolder->setIcon(icons::icon(u"launch_rounded", accent, 14));
        openFolder->setAccessibleName(locale.openFolderBtn());
        // An empty path is shown as a resolving note until the store reports one.
        path->setText(settings.workingDirPath().isEmpty() ? QStringLiteral("Resolving path...")
                                                          : settings.workingDirPath());
        dataHeading->setText(locale.dataTab());
        description->setText(locale.choose(
            QStringLiteral(
                "Export your full QuillBay database including notes, folders, and settings as JSON, or "
                "restore from a previous backup file."),
            QStringLiteral("すべてのメモ・フォルダ・設定を1つのJSONファイルとしてエクスポート / "
                           "インポートできます。")));
        exportButton->setText(locale.backupDataBtn());
        exportButton->setAccessibleName(locale.backupDataBtn());
        exportButton->setIcon(icons::icon(u"upload_rounded", Qt::white, 16));
        importButton->setText(locale.restoreDataBtn());
        importButton->setAccessibleName(locale.restoreDataBtn());
        importButton->setIcon(icons::icon(u"download_rounded", accent, 16));
        // Style sheets are rebuilt on each refresh, so the outline, text and accent colours follow
        // theme and accent changes.
        box->setStyleSheet(
            QStringLiteral("#settingsDirectoryBox { border: 1px solid %1; border-radius: 10px; }"
                           "#settingsDirectoryPath { color: %2; }"
                           "#settingsOpenFolderButton { color: %3; border: none; background: transparent; }"
                           "#settingsOpenFolderButton:hover { text-decoration: underline; }")
                .arg(cssColor(data.outline), cssColor(data.textSecondary), cssColor(accent)));
        // Export is drawn filled in the accent with white text, and import outlined in the accent;
        // both use a 2 px primary-text border while focused.
        exportButton->setStyleSheet(
            QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 8px;"
                           " font-weight: 600; } QPushButton:focus { border: 2px solid %2; }")
                .arg(cssColor(accent), cssColor(data.textPrimary)));
        importButton->setStyleSheet(
            QStringLiteral(
                "QPushButton { background: transparent; color: %1; border: 1.5px solid %1;"
                " border-radius: 8px; font-weight: 600; } QPushButton:focus { border: 2px solid %2; }")
                .arg(cssColor(accent), cssColor(data.textPrimary)));
    });
    return page;
}

// "&" marks a mnemonic in button texts, so doubling it makes "Migrate & Switch" show its
// ampersand. The dialog opens through the backdrop with the theme's dialog radius.
QFuture<bool> SettingsDialog::_confirm(const QString &title, const QString &text, const QString &confirmText)
{
    // Button texts mark mnemonics with "&"; the texts here show it as it is.
    auto *question = new ConfirmDialog(m_stores.theme(), title, text, m_stores.locale().cancelBtn(),
                                       QString(confirmText).replace(u'&', QStringLiteral("&&")), false, this);
    question->setObjectName(QStringLiteral("settingsConfirmDialog"));
    // Answered once: confirmed, or any other way of closing it.
    auto promise = std::make_shared<QPromise<bool>>();
    // Started before any result is added.
    promise->start();
    auto answered = std::make_shared<bool>(false);
    // The shared flag lets only the first of confirmed, finished and destroyed settle the promise.
    // A finished that follows confirmed therefore adds no second result.
    const auto answer = [promise, answered](bool confirmed) {
        if (*answered)
            return;
        *answered = true;
        promise->addResult(confirmed);
        promise->finish();
    };
    connect(question, &ConfirmDialog::confirmed, this, [answer] { answer(true); });
    connect(question, &QDialog::finished, this, [answer] { answer(false); });
    connect(question, &QObject::destroyed, this, [answer] { answer(false); });
    DialogBackdrop::open(question, currentTheme(m_stores.theme()).dialogRadius);
    return promise->future();
}

// Clicks are ignored on the mode already shown, while a switch is running, or while a confirmation
// is open, so repeated clicks never stack dialogs.
void SettingsDialog::_requestStorageMode(StorageMode mode)
{
    SettingsProvider &settings = m_stores.settings();
    if (mode == m_drawnStorageMode || settings.isSwitchingStorage() || m_confirming)
        return;
    m_confirming = true;
    const LocaleProvider &locale = m_stores.locale();
    _confirm(locale.choose(QStringLiteral("Switch Storage Location Mode"),
                           QStringLiteral("保存場所モードの切り替え")),
             locale.choose(
                 QStringLiteral("All existing notes, folders, attached media, and backups will be "
                                "automatically migrated to the new storage location.\nDo you want to "
                                "proceed?"),
                 QStringLiteral("保存先フォルダを変更します。現在のノートデータ、画像、バックアップ設定が新"
                                "しい保存場所へ全自動で同期・移動されます。\n続行しますか？")),
             locale.choose(QStringLiteral("Migrate & Switch"), QStringLiteral("移動して切り替え")))
        .then(this, [this, mode, &settings](bool confirmed) {
            // Cleared first so any answer allows the next request. The switching state is checked
            // again because a switch may have started while the question was open.
            m_confirming = false;
            if (!confirmed || settings.isSwitchingStorage())
                return;
            LocaleProvider &locale = m_stores.locale();
            // The outcome is reported even when the dialog has been closed meanwhile.
            settings.setStorageMode(mode).then(&settings, [messages = m_messages, &locale](bool switched) {
                // The continuation has the settings store as its context and holds no this, so a
                // result arriving after the dialog closed needs only the message bar.
                if (!messages)
                    return;
                messages->showMessage(
                    switched ? locale.choose(QStringLiteral("Storage mode updated & data migrated!"),
                                             QStringLiteral("保存先モードを変更しデータを移動しました！"))
                             : locale.choose(QStringLiteral("Failed to switch storage location"),
                                             QStringLiteral("保存場所の変更に失敗しました")));
            });
        });
}

// Runs in the notes store's context with no this captured. A cancelled export shows nothing; a
// failure shows the store's reason after a localised prefix.
void SettingsDialog::_exportData()
{
    LocaleProvider &locale = m_stores.locale();
    m_stores.notes().exportDataReporting().then(
        &m_stores.notes(), [messages = m_messages, &locale](const ExportResult &result) {
            if (!messages || result.status == ExportStatus::cancelled)
                return;
            if (result.status == ExportStatus::exported)
                messages->showMessage(QStringLiteral("Exported backup successfully to ") + result.path);
            else
                messages->showMessage(locale.choose(QStringLiteral("Export failed: "),
                                                    QStringLiteral("エクスポートに失敗しました: ")) +
                                      result.reason);
        });
}

// The store may ask its question later. The QPointer lets the callback answer false without
// showing anything once the dialog is gone.
void SettingsDialog::_importData()
{
    LocaleProvider &locale = m_stores.locale();
    QPointer<SettingsDialog> self(this);
    auto confirm = [self, &locale](const ImportQuestion &question) -> QFuture<bool> {
        if (!self)
            return QtFuture::makeReadyFuture(false);
        // Argument order: current notes, current folders, incoming notes, incoming folders.
        const QString text =
            locale.isJapanese()
                ? QStringLiteral("現在の %1 件のメモと %2 個のフォルダを、バックアップの %3 件のメモと %4 "
                                 "個のフォルダで置き換えますか？現在のデータは先に backups "
                                 "フォルダへ保存されます。")
                : QStringLiteral(
                      "Replace all %1 notes and %2 folders with the backup's %3 notes and %4 folders? The "
                      "current collection is saved to the backups folder first.");
        return self->_confirm(
            locale.choose(QStringLiteral("Import Backup"), QStringLiteral("バックアップの読み込み")),
            text.arg(question.current.notes)
                .arg(question.current.folders)
                .arg(question.incoming.notes)
                .arg(question.incoming.folders),
            locale.choose(QStringLiteral("Replace"), QStringLiteral("置き換える")));
    };
    // Each outcome maps to one message; cancelled and declined imports show none.
    m_stores.notes().importData(confirm).then(&m_stores.notes(), [messages = m_messages,
                                                                  &locale](const ImportResult &result) {
        if (!messages)
            return;
        const QString failed =
            locale.choose(QStringLiteral("Import failed: "), QStringLiteral("インポートに失敗しました: "));
        switch (result.status) {
        case ImportStatus::imported:
            messages->showMessage(QStringLiteral("Data imported successfully!"));
            break;
        case ImportStatus::notABackup:
            messages->showMessage(failed + locale.choose(QStringLiteral("the file is not a QuillBay backup"),
                                                         QStringLiteral("QuillBay のバックアップファイルでは"
                                                                        "ありません")));
            break;
        case ImportStatus::unreadable:
            // An unreadable file shows the detail text carried by the result.
            messages->showMessage(failed + result.detail);
            break;
        case ImportStatus::backupFailed:
            messages->showMessage(locale.choose(
                QStringLiteral("Import cancelled: the current collection could not be saved to the backups "
                               "folder"),
                QStringLiteral(
                    "インポートを中止しました: 現在のデータを backups フォルダへ保存できませんでした")));
            break;
        case ImportStatus::cancelled:
        case ImportStatus::declined:
            break;
        }
    });
}

// Updates the title, the tab labels and the panel style sheet, then runs every page refresher in
// build order. std::as_const keeps the loop from detaching the shared list.
void SettingsDialog::_refresh()
{
    ThemeProvider &theme = m_stores.theme();
    LocaleProvider &locale = m_stores.locale();
    const bool dark = theme.isDark();
    const ThemeData data = currentTheme(theme);
    const QColor accent = QColor::fromRgba(theme.accentColor());
    m_title->setText(locale.settingsTitle());
    setWindowTitle(locale.settingsTitle());
    setAccessibleName(locale.settingsTitle());
    m_panel->setAccessibleName(locale.settingsTitle());
    m_closeCross->setToolTipText(locale.choose(QStringLiteral("Close"), QStringLiteral("閉じる")));
    // Label order matches the tab ids 0–3 given in the constructor.
    const std::array<QString, 4> labels{locale.appearanceTab(), locale.themeColorsTab(),
                                        locale.languageLabel(), locale.dataTab()};
    for (int i = 0; i < 4; ++i) {
        QAbstractButton *tab = m_tabGroup->button(i);
        tab->setText(labels[std::size_t(i)]);
        tab->setAccessibleName(labels[std::size_t(i)]);
        tab->update();
    }
    m_panel->setStyleSheet(
        QStringLiteral(
            "#settingsPanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
            "#settingsTabColumn { background: %3; border-bottom-left-radius: 12px; }"
            "#settingsDivider { background: %2; }"
            "#settingsScroll, #settingsPages, #settingsPages > QWidget { background: transparent; }"
            "QLabel { color: %4; background: transparent; }"
            "#settingsDataDescription, #settingsDirectoryLabel { color: %5; }"
            "#settingsGreyIcon { color: %5; }"
            "#settingsHeaderSymbol { color: %6; }")
            .arg(cssColor(QColor::fromRgba(dark ? 0xFF15161A : 0xFFFFFFFF)), cssColor(data.outline),
                 cssColor(QColor::fromRgba(dark ? 0xFF0E0F12 : 0xFFF7F8FA)), cssColor(data.textPrimary),
                 cssColor(QColor::fromRgba(grey)), cssColor(accent)));
    // With auto-fill off, the panel's own background shows through the scroll area.
    m_scroll->viewport()->setAutoFillBackground(false);
    for (const auto &refresh : std::as_const(m_refreshers))
        refresh();
}

// Fills the whole frameless dialog with the panel's base colour for the current mode; the bordered
// panel is drawn over it.
void SettingsDialog::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), QColor::fromRgba(m_stores.theme().isDark() ? 0xFF15161A : 0xFFFFFFFF));
}

} // namespace qb
