/*
 * Paints each row of the note list as a card, either compact (one title row) or detailed (title,
 * two snippet lines, tag badges and a button row). layoutCard works out every rectangle from the
 * item rectangle and the note; paint, hitTest and helpEvent each call it, so clicks and tooltips
 * land on what is drawn. Hover comes from outside through setHover and startHoverFade, and
 * hoverAmount blends fades over 150 ms. Laid-out texts, snippets, text widths and frame pixmaps
 * are cached in mutable members, each cleared whole once it passes a bound; setTheme clears those
 * tied to fonts and colours, setCompact the laid texts.
 */
#include "ui/notelist/note_card_delegate.h"

#include "core/model/note.h"
#include "ui/notelist/note_card_text.h"
#include "ui/notelist/note_list_model.h"
#include "ui/theme/icons.h"

#include <QAbstractItemView>
#include <QHelpEvent>
#include <QImage>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QToolTip>

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>
#include <span>

namespace qb {

namespace {

constexpr qreal cardRadius = 6;
constexpr int hoverFadeMs = 150;
constexpr int detailedGap = 6;
constexpr int compactGap = 2;
constexpr int detailedPadX = 12;
constexpr int detailedPadTop = 10;
constexpr int detailedPadBottom = 8;
constexpr int compactPadX = 10;
constexpr int compactPadY = 8;
constexpr int titleRowHeight = 18;
constexpr int titlePixelSize = 13;
constexpr int datePixelSize = 11;
constexpr int snippetPixelSize = 12;
constexpr int snippetLineHeight = 16; // 12 px at a line height of 1.3
constexpr int snippetGap = 4;
constexpr int bottomRowGap = 6;
constexpr int pinSize = 12;
constexpr int pinGap = 4;
constexpr int dateGap = 8;
constexpr int buttonPadding = 6;
constexpr int detailedIconSize = 14;
constexpr int compactIconSize = 13;
constexpr int tagPixelSize = 10;
constexpr int tagHeight = 18;
constexpr int tagPadX = 6;
constexpr int tagGap = 4;
constexpr int tagMaxWidth = 96;
// Also sizes the fits array in fitTagWidths and the widths array in layoutCard, so no more than
// this many badges may be passed there.
constexpr int maxTags = 3;
constexpr int minTagWidth = 2 * tagPadX + 18; // room for "#" and a letter or two before the ellipsis
constexpr int stripPadding = 2;
constexpr qreal stripRadius = 4;
// Opacity of the card whose note id equals m_draggedId; below 1, it also keeps paintFrame from
// using a cached copy.
constexpr qreal draggedOpacity = 0.35;

QColor rgba(quint32 value)
{
    return QColor::fromRgba(value);
}

// Primary at 18% on dark and 12% on light; the same fill serves the selected card and its button
// strip.
QColor selectedBackground(const ThemeData &theme)
{
    return withAlpha(theme.primary, theme.dark ? 0.18 : 0.12);
}

// The detailed button row: a 14 px icon with 6 px padding on each side, 26 px.
int bottomRowHeight()
{
    return detailedIconSize + 2 * buttonPadding;
}

// Starts from bodyMedium so family and other settings follow the theme, and overrides only the
// size and weight.
QFont fontFrom(const ThemeData &theme, int pixelSize, QFont::Weight weight)
{
    TextStyle style = theme.bodyMedium;
    style.pixelSize = pixelSize;
    style.weight = weight;
    return style.font();
}

// Narrows the tag badges to fit room (gaps included): the widest give way first, their
// text cut with an ellipsis, so all of them stay; a badge that would get too narrow to
// read is left out (its width set to 0), from the last one on.
void fitTagWidths(std::span<int> widths, int room)
{
    // Tries all badges first, then one fewer each round. Example: widths {40, 80, 90}, room 200:
    // left = 192, share 64, 40 fits; left 152 over 2 gives 76, which neither of the others fits,
    // so cap is 76 and the result is {40, 76, 76}, exactly 200 with the gaps.
    for (size_t count = widths.size(); count > 0; --count) {
        const std::span<int> kept = widths.first(count);
        // The largest width every badge may keep: those narrower than an equal share keep
        // theirs, the others share what is left.
        int left = room - int(count - 1) * tagGap;
        int sharing = int(count);
        std::array<bool, maxTags> fits{};
        // Repeats because each badge that fits frees room and raises the share of the rest; it
        // ends when a pass settles no new badge.
        for (bool settled = false; !settled && sharing > 0;) {
            settled = true;
            const int share = left / sharing;
            for (size_t i = 0; i < count; ++i) {
                if (!fits[i] && kept[i] <= share) {
                    fits[i] = true;
                    left -= kept[i];
                    --sharing;
                    settled = false;
                }
            }
        }
        // With every badge fitting, sharing is 0 and the cap is unbounded, so nothing narrows.
        const int cap = sharing > 0 ? left / sharing : std::numeric_limits<int>::max();
        if (cap >= minTagWidth) {
            for (int &width : kept)
                width = std::min(width, cap);
            return;
        }
        // Below minTagWidth (30) the last kept badge is dropped and the rest tried again. Example:
        // {50, 50, 50} in 70: cap 62 / 3 = 20 is too small, so the third goes; two then get 66 / 2
        // = 33 each, giving {33, 33, 0}.
        widths[count - 1] = 0;
    }
}

// The fixed look of one card button: what it does, its glyph and its tooltips.
struct CardButtonKind
{
    CardAction action;
    const char *glyph;
    // layoutCard takes compactTip in compact mode and detailedTip otherwise.
    const char *compactTip;
    const char *detailedTip;
};

} // namespace

// Starts from a dark theme with a fixed primary so fonts and colours are set before any caller
// applies its own theme.
NoteCardDelegate::NoteCardDelegate(QObject *parent) : QStyledItemDelegate(parent)
{
    setTheme(TesselTheme::getDarkTheme(0xFF5E6AD2));
}

// Every font is derived from the theme, so widths measured in the old fonts and frames drawn in
// the old colours are dropped; snippets depend only on note content and stay.
void NoteCardDelegate::setTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_titleFont = fontFrom(theme, titlePixelSize, QFont::Medium);
    m_selectedTitleFont = fontFrom(theme, titlePixelSize, QFont::Bold);
    m_dateFont = fontFrom(theme, datePixelSize, QFont::Normal);
    m_snippetFont = fontFrom(theme, snippetPixelSize, QFont::Normal);
    m_tagFont = fontFrom(theme, tagPixelSize, QFont::DemiBold);
    m_laidTexts.clear();
    m_dateWidths.clear();
    m_tagWidths.clear();
    m_frames.clear();
}

void NoteCardDelegate::paintFrame(QPainter &painter, const QRect &card, const QColor &background,
                                  const QColor &border, qreal borderWidth, bool settled) const
{
    const auto draw = [&](QPainter &target, const QRectF &rect) {
        // Inset by half the pen width so the stroke lies wholly inside the card rectangle.
        const qreal inset = borderWidth / 2;
        QPainterPath path;
        path.addRoundedRect(rect.adjusted(inset, inset, -inset, -inset), cardRadius, cardRadius);
        // A transparent background, the plain look, is not filled at all: only the outline is
        // stroked.
        if (background.alpha() > 0)
            target.fillPath(path, background);
        target.setPen(QPen(border, borderWidth));
        target.drawPath(path);
    };
    // Stroking the rounded outline is most of a card's painting, and every card of a look
    // has the same frame: it is drawn once and copied, wherever the copy lands on whole
    // device pixels and so matches a drawing in place exactly.
    const QTransform device = painter.deviceTransform();
    const qreal scale = device.m11();
    const QPointF corner = device.map(QPointF(card.topLeft()));
    // Copying needs a translation plus one whole-number scale of at least 1 on both axes, a corner
    // on whole device pixels and full opacity. Example: at scale 2 a corner mapping to (10, 20.5)
    // is drawn in place.
    const bool copyable = device.type() <= QTransform::TxScale && device.m22() == scale && scale >= 1 &&
                          scale == std::floor(scale) && corner.x() == std::floor(corner.x()) &&
                          corner.y() == std::floor(corner.y()) && painter.opacity() == 1.0;
    // A look in mid-fade is drawn once and gone: kept, it would only push out the others.
    if (!copyable || !settled) {
        draw(painter, QRectF(card));
        return;
    }
    // The key holds everything that changes the pixels: size, scale, both colours as hex ARGB and
    // the border width.
    const QString key = QStringLiteral("%1x%2@%3:%4:%5:%6")
                            .arg(card.width())
                            .arg(card.height())
                            .arg(scale)
                            .arg(background.rgba(), 0, 16)
                            .arg(border.rgba(), 0, 16)
                            .arg(borderWidth);
    auto frame = m_frames.constFind(key);
    if (frame == m_frames.cend()) {
        // Card sizes change with the column; only the latest few are kept.
        if (m_frames.size() >= 16)
            m_frames.clear();
        // Sized in device pixels with the ratio set, so drawing stays in logical units: a 300 x
        // 104 card at scale 2 gives a 600 x 208 pixmap.
        QPixmap pixmap(card.size() * scale);
        pixmap.setDevicePixelRatio(scale);
        pixmap.fill(Qt::transparent);
        {
            // Its own scope ends this painter before the pixmap is inserted and copied.
            QPainter target(&pixmap);
            target.setRenderHint(QPainter::Antialiasing);
            draw(target, QRectF(QPointF(0, 0), QSizeF(card.size())));
        }
        frame = m_frames.insert(key, pixmap);
    }
    // Copied in bands of 32 device rows: a taller copy through a clip of several rectangles
    // (a partly exposed list) takes the toolkit's threaded path, whose hand-over costs far
    // more than the copy.
    const QPixmap &pixmap = *frame;
    // The band is 32 logical rows, 32 x scale pixmap rows. Example: 208 rows at scale 2 go in
    // bands of 64 at y 0, 64 and 128, then the last 16 rows at 192, each placed y / scale below
    // the card top.
    const int band = 32 * int(scale);
    for (int y = 0; y < pixmap.height(); y += band)
        painter.drawPixmap(QPointF(card.x(), card.y() + y / scale), pixmap,
                           QRectF(0, y, pixmap.width(), std::min(band, pixmap.height() - y)));
}

// Does nothing when the mode is unchanged; otherwise the row height changes for every row, so
// sizeHintChanged is emitted with an invalid index, standing for no single row.
void NoteCardDelegate::setCompact(bool compact)
{
    if (compact == m_compact)
        return;
    m_compact = compact;
    m_laidTexts.clear();
    Q_EMIT sizeHintChanged(QModelIndex());
}

// Only stores the hovered note and pointer position; an empty id means no card is hovered, which
// paintButton checks.
void NoteCardDelegate::setHover(const QString &id, const QPoint &pos)
{
    m_hoveredId = id;
    m_hoverPos = pos;
}

// A fade starts from the current amount, so a reversal mid-way continues without a jump: leaving
// at 0.6 goes 0.6 to 0 over a full 150 ms. A new fade replaces the note's old one; an empty id is
// ignored.
void NoteCardDelegate::startHoverFade(const QString &id, bool towardsHovered)
{
    if (id.isEmpty())
        return;
    Fade fade;
    fade.from = hoverAmount(id);
    fade.to = towardsHovered ? 1 : 0;
    fade.clock.start();
    m_fades.insert(id, fade);
}

bool NoteCardDelegate::isFading() const
{
    // Finished fades of cards that were not painted meanwhile end here.
    m_fades.removeIf([](const auto &entry) { return entry.value().clock.elapsed() >= hoverFadeMs; });
    return !m_fades.isEmpty();
}

// With no fade running the amount is 1 for the hovered note and 0 for any other. Linear: from 0 to
// 1, 60 ms in gives 0.4.
qreal NoteCardDelegate::hoverAmount(const QString &id) const
{
    const auto found = m_fades.constFind(id);
    if (found == m_fades.cend())
        return id == m_hoveredId ? 1 : 0;
    const qreal progress = std::min<qreal>(1, qreal(found->clock.elapsed()) / hoverFadeMs);
    const qreal value = found->from + (found->to - found->from) * progress;
    // A finished fade is erased here, in a const method through the mutable map; later calls fall
    // back to the hover state.
    if (progress >= 1)
        m_fades.erase(found);
    return value;
}

void NoteCardDelegate::warmUpFonts() const
{
    // With kana, kanji, the ellipsis and the dash: what the first screen of cards is made of.
    qb::warmUpFonts({m_titleFont, m_selectedTitleFont, m_dateFont, m_snippetFont, m_tagFont},
                    QStringLiteral(" あア亜漢字 … \u2014"));
    // Each card font also shapes and elides a sample to 40 px, the elision path the titles and
    // tags take.
    for (const QFont &font : {m_titleFont, m_selectedTitleFont, m_dateFont, m_snippetFont, m_tagFont})
        QFontMetrics(font).elidedText(QStringLiteral("Aa 01 あア亜漢字 # … \u2014"), Qt::ElideRight, 40);
    // Paints the pin icon once into a throwaway 16 px image, so its first paint on a card is not
    // its first use.
    QImage canvas(16, 16, QImage::Format_ARGB32_Premultiplied);
    canvas.fill(Qt::transparent);
    QPainter painter(&canvas);
    icons::paint(painter, QRectF(0, 0, 16, 16), u"push_pin_rounded", m_theme.primary, 12);
}

// Compact: 8 + 18 + 8 = 34 px. Detailed: 10 + 18 + 4 + 2 x 16 + 6 + 26 + 8 = 104 px.
int NoteCardDelegate::cardHeight() const
{
    if (m_compact)
        return compactPadY + titleRowHeight + compactPadY;
    return detailedPadTop + titleRowHeight + snippetGap + 2 * snippetLineHeight + bottomRowGap +
           bottomRowHeight() + detailedPadBottom;
}

// A cached snippet is reused when its prefix is the whole text or was built for at least maxLength
// characters, and snippetPrefixHolds accepts the new content against the one stored; the stored
// content is then updated.
QString NoteCardDelegate::snippetFor(const Note &note, qsizetype maxLength) const
{
    // At least one character is always asked for.
    maxLength = std::max<qsizetype>(1, maxLength);
    auto found = m_snippets.find(note.id());
    if (found != m_snippets.end() && (found->prefix.complete || found->maxLength >= maxLength) &&
        snippetPrefixHolds(found->prefix, found->content, note.content())) {
        // The same start of the content: a long note edited further on keeps its snippet.
        found->content = note.content();
        // A longer cached prefix also serves a shorter request, cut down here.
        return found->prefix.text.left(maxLength);
    }
    // Only the visible cards ask; a bound keeps a long scroll from growing it for ever.
    if (m_snippets.size() > 512)
        m_snippets.clear();
    SnippetPrefix prefix = noteSnippetPrefix(note.content(), maxLength);
    // Taken before the prefix is moved into the cache.
    const QString snippet = prefix.text;
    m_snippets.insert(note.id(), {note.content(), maxLength, std::move(prefix)});
    return snippet;
}

// Memo keyed by text; measure runs only on a miss, and the map is cleared whole once it holds over
// 1024 entries.
int NoteCardDelegate::textWidth(QHash<QString, int> &widths, const QString &text,
                                const std::function<int(const QString &)> &measure)
{
    const auto found = widths.constFind(text);
    if (found != widths.cend())
        return *found;
    // Only the cards on screen ask; a bound keeps scrolling from growing it for ever.
    if (widths.size() > 1024)
        widths.clear();
    return *widths.insert(text, measure(text));
}

int NoteCardDelegate::tagTextWidth(const QString &tag) const
{
    return textWidth(m_tagWidths, tag, [this](const QString &text) {
        // Measures "#" with the tag, rounded up to a whole pixel so a badge sized from it is never
        // narrower than its text.
        return int(std::ceil(QFontMetricsF(m_tagFont).horizontalAdvance(QLatin1Char('#') + text)));
    });
}

qsizetype NoteCardDelegate::shownLimit(int maxLines, int width)
{
    // A line of this width holds far fewer characters than this.
    return qsizetype(maxLines) * (width / 2 + 8);
}

CardLayout NoteCardDelegate::layoutCard(const QRect &itemRect, const Note &note, bool selected, bool hovered,
                                        bool trashView) const
{
    CardLayout layout;
    int left = itemRect.left();
    // Outside the trash a gutter precedes the card: handleWidth holding the drag handle while
    // hovered, handleGap otherwise; in the trash the card starts at the item's left edge.
    if (!trashView) {
        if (hovered)
            layout.handle = QRect(left, itemRect.top(), handleWidth, cardHeight());
        left += hovered ? handleWidth : handleGap;
    }
    // The card runs to the item's right edge and is cardHeight tall whatever the item's height, so
    // the gap sizeHint adds stays empty below it.
    layout.card = QRect(left, itemRect.top(), itemRect.right() - left + 1, cardHeight());

    const int padX = m_compact ? compactPadX : detailedPadX;
    const int top = layout.card.top() + (m_compact ? compactPadY : detailedPadTop);
    const QRect content(layout.card.left() + padX, top, layout.card.width() - 2 * padX, titleRowHeight);

    int titleLeft = content.left();
    if (note.isPinned()) {
        // Centred in the title row: (18 - 12) / 2 = 3 px down.
        layout.pin = QRect(titleLeft, content.top() + (titleRowHeight - pinSize) / 2, pinSize, pinSize);
        titleLeft += pinSize + pinGap;
    }
    layout.dateText = cardDate(note.updatedAt());
    const int dateWidth = textWidth(m_dateWidths, layout.dateText, [this](const QString &text) {
        return QFontMetrics(m_dateFont).horizontalAdvance(text);
    });
    // The date sits flush with the content's right edge; the title takes what is left before it
    // minus dateGap, never below 0.
    layout.date = QRect(content.right() + 1 - dateWidth, content.top(), dateWidth, titleRowHeight);
    layout.title = QRect(titleLeft, content.top(), std::max(0, layout.date.left() - dateGap - titleLeft),
                         titleRowHeight);

    // The order in each table is the buttons' order from left to right.
    static const CardButtonKind trashButtons[] = {
        {CardAction::restore, "restore_rounded", "Restore", "Restore Note (元に戻す)"},
        {CardAction::deleteForever, "delete_forever_rounded", "Delete Permanently",
         "Delete Permanently (完全に削除)"},
    };
    static const CardButtonKind liveButtons[] = {
        {CardAction::duplicate, "content_copy_rounded", "Duplicate", "Duplicate Note (複製)"},
        {CardAction::favorite, "star_outline_rounded", "Favorite", "Favorite"},
        {CardAction::pin, "push_pin_outlined", "Pin", "Pin to top"},
        {CardAction::remove, "delete_outline_rounded", "Delete", "Delete Note"},
    };
    // Compact cards show buttons only when hovered or selected; detailed ones also always in the
    // trash view and for favourite notes.
    const bool showButtons =
        m_compact ? (hovered || selected) : (trashView || hovered || selected || note.isFavorite());
    const int iconSize = m_compact ? compactIconSize : detailedIconSize;
    const int buttonSize = iconSize + 2 * buttonPadding;
    const std::span<const CardButtonKind> buttons = trashView ? std::span<const CardButtonKind>(trashButtons)
                                                              : std::span<const CardButtonKind>(liveButtons);

    int rowTop = 0;
    int buttonsLeft = content.right() + 1;
    if (m_compact) {
        // Compact buttons are centred in the card: 34 px high with 25 px buttons gives rowTop 4 px
        // below the top. Four buttons make a strip 4 x 25 + 4 = 104 px wide whose right edge is 4
        // px inside the card's.
        rowTop = layout.card.top() + (layout.card.height() - buttonSize) / 2;
        if (showButtons) {
            const int width = int(buttons.size()) * buttonSize + 2 * stripPadding;
            layout.strip = QRect(layout.card.right() - 4 - width + 1, rowTop - stripPadding, width,
                                 buttonSize + 2 * stripPadding);
            buttonsLeft = layout.strip.left() + stripPadding;
            // The strip covers the end of the row: the title is cut before it.
            layout.title.setRight(std::min(layout.title.right(), layout.strip.left() - dateGap));
            // A strip reaching past the title's left leaves a negative width, clamped to 0.
            if (layout.title.width() < 0)
                layout.title.setWidth(0);
        }
    } else {
        layout.snippet =
            QRect(content.left(), content.bottom() + 1 + snippetGap, content.width(), 2 * snippetLineHeight);
        rowTop = layout.snippet.bottom() + 1 + bottomRowGap;
        // Detailed buttons end at the content's right edge: four at 26 px start 104 px before it.
        // Computed even when hidden, but used for the tag limit only when shown.
        buttonsLeft = content.right() + 1 - int(buttons.size()) * buttonSize;
    }
    if (showButtons) {
        int x = buttonsLeft;
        for (const CardButtonKind &kind : buttons) {
            CardButton button;
            button.action = kind.action;
            button.rect = QRect(x, rowTop, buttonSize, buttonSize);
            button.glyph = QString::fromLatin1(kind.glyph);
            button.toolTip = QString::fromUtf8(m_compact ? kind.compactTip : kind.detailedTip);
            // favorite and pin leave color empty unless active, so paintButton gives them the grey
            // or hover colour; when active they switch to the filled glyph.
            switch (kind.action) {
            case CardAction::restore:
                button.color = rgba(0xFF10B981);
                break;
            case CardAction::deleteForever:
            case CardAction::remove:
                button.color = rgba(0xFFFF5252);
                break;
            case CardAction::duplicate:
                button.color = m_theme.primary;
                break;
            case CardAction::favorite:
                if (note.isFavorite()) {
                    button.glyph = QStringLiteral("star_rounded");
                    button.color = rgba(0xFFFFC107);
                }
                break;
            case CardAction::pin:
                if (note.isPinned()) {
                    button.glyph = QStringLiteral("push_pin_rounded");
                    button.color = m_theme.primary;
                }
                break;
            }
            layout.buttons.append(button);
            x += buttonSize;
        }
    }

    if (!m_compact) {
        // Tags stop tagGap short of the buttons when these show, else at the content's right edge.
        const int limit = showButtons ? buttonsLeft - tagGap : content.right() + 1;
        // Badges are centred in the button row: (26 - 18) / 2 = 4 px down.
        const int tagTop = rowTop + (buttonSize - tagHeight) / 2;
        const qsizetype count = std::min<qsizetype>(maxTags, note.tags().size());
        std::array<int, maxTags> widths{};
        for (qsizetype i = 0; i < count; ++i)
            widths[i] = std::min(tagMaxWidth, tagTextWidth(note.tags().at(i)) + 1 + 2 * tagPadX);
        const std::span<int> shown(widths.data(), size_t(count));
        fitTagWidths(shown, limit - content.left());
        int x = content.left();
        // fitTagWidths zeroes from the end, so the first zero width means no badge follows.
        for (qsizetype i = 0; i < count && widths[i] > 0; ++i) {
            layout.tags.append({QRect(x, tagTop, widths[i], tagHeight), note.tags().at(i)});
            x += widths[i] + tagGap;
        }
    }
    return layout;
}

CardLayout NoteCardDelegate::layoutFor(const QRect &itemRect, const QModelIndex &index) const
{
    // Any other model or an invalid index gives an empty layout, in which hitTest finds nothing.
    const auto *model = qobject_cast<const NoteListModel *>(index.model());
    if (!model || !index.isValid())
        return {};
    const Note &note = model->note(index.row());
    // Hover is judged by note id exactly as paint judges it, so the buttons found are the ones
    // drawn.
    return layoutCard(itemRect, note, index.data(NoteListModel::SelectedRole).toBool(),
                      note.id() == m_hoveredId, model->isTrashView());
}

// Buttons and badges lie inside the card, so they are tested before the handle and body; a point
// in the gap below the card gives the default hit.
CardHit NoteCardDelegate::hitTest(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const
{
    const CardLayout layout = layoutFor(itemRect, index);
    CardHit hit;
    for (const CardButton &button : layout.buttons) {
        if (button.rect.contains(pos)) {
            hit.kind = CardHit::button;
            hit.action = button.action;
            return hit;
        }
    }
    for (const CardTag &tag : layout.tags) {
        if (tag.rect.contains(pos)) {
            hit.kind = CardHit::tagBadge;
            hit.tag = tag.tag;
            return hit;
        }
    }
    if (layout.handle.contains(pos))
        hit.kind = CardHit::handle;
    else if (layout.card.contains(pos))
        hit.kind = CardHit::body;
    return hit;
}

QSize NoteCardDelegate::sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const
{
    // Example: 34 + 2 = 36 px compact and 104 + 6 = 110 px detailed, across the whole option
    // width.
    return {option.rect.width(), cardHeight() + (m_compact ? compactGap : detailedGap)};
}

void NoteCardDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                             const QModelIndex &index) const
{
    const auto *model = qobject_cast<const NoteListModel *>(index.model());
    // Rows of any other model draw nothing.
    if (!model)
        return;
    const Note &note = model->note(index.row());
    const bool selected = index.data(NoteListModel::SelectedRole).toBool();
    const bool hovered = note.id() == m_hoveredId;
    const bool trashView = model->isTrashView();
    const CardLayout layout = layoutCard(option.rect, note, selected, hovered, trashView);
    const bool dark = m_theme.dark;

    painter->save();
    painter->setRenderHint(QPainter::Antialiasing);
    if (note.id() == m_draggedId)
        painter->setOpacity(draggedOpacity);

    QColor background = Qt::transparent;
    QColor border = rgba(dark ? 0xFF1C1D24 : 0xFFECEEF2);
    qreal borderWidth = 1;
    bool settled = true;
    // Selection wins over hover: a selected card ignores any running fade.
    if (selected) {
        background = selectedBackground(m_theme);
        border = m_theme.primary;
        borderWidth = 1.5;
    } else if (const qreal amount = hoverAmount(note.id()); amount > 0) {
        // Between the plain and the hovered look while the 150 ms fade runs.
        settled = amount >= 1;
        const QColor hoverBorder = withAlpha(m_theme.primary, 0.35);
        background = withAlpha(m_theme.primary, (dark ? 0.08 : 0.05) * amount);
        // Blends each channel by the amount: a channel at 28 heading for 94 at amount 0.5 is 61.
        const auto mix = [amount](int a, int b) { return int(a + (b - a) * amount); };
        border = QColor(mix(border.red(), hoverBorder.red()), mix(border.green(), hoverBorder.green()),
                        mix(border.blue(), hoverBorder.blue()), mix(border.alpha(), hoverBorder.alpha()));
    }
    paintFrame(*painter, layout.card, background, border, borderWidth, settled);

    // Focus brought by the keyboard only: a click shows no focus of its own.
    if (option.state.testFlag(QStyle::State_HasFocus) &&
        option.state.testFlag(QStyle::State_KeyboardFocusChange)) {
        // A ring just inside the card, visible on every background.
        QPainterPath ring;
        // The radius shrinks with the inset so the ring follows the card's outline.
        ring.addRoundedRect(QRectF(layout.card).adjusted(2.5, 2.5, -2.5, -2.5), cardRadius - 2,
                            cardRadius - 2);
        painter->setPen(QPen(withAlpha(m_theme.primary, 0.8), 1));
        painter->drawPath(ring);
    }
    // Set by layoutCard only for a hovered card outside the trash.
    if (!layout.handle.isEmpty())
        icons::paint(*painter, layout.handle, u"drag_indicator_rounded", rgba(dark ? 0xFF8E96A4 : 0xFF5A6270),
                     16);
    if (!layout.pin.isEmpty())
        icons::paint(*painter, layout.pin, u"push_pin_rounded", m_theme.primary, pinSize);

    // An empty title shows a placeholder; in the trash view titles are drawn struck out.
    const QString title = note.title().isEmpty() ? QStringLiteral("Untitled Note") : note.title();
    const QColor titleColor = selected ? m_theme.primary : rgba(dark ? 0xFFF3F4F6 : 0xFF111827);
    paintText(*painter, layout.title, title, selected ? m_selectedTitleFont : m_titleFont, titleColor, 1,
              titleRowHeight, trashView);

    painter->setFont(m_dateFont);
    painter->setPen(rgba(dark ? 0xFF8E96A4 : 0xFF5A6270));
    // The date is drawn directly, right-aligned, not through paintText's cache.
    painter->drawText(layout.date, Qt::AlignRight | Qt::AlignVCenter, layout.dateText);

    if (!m_compact) {
        // One character past what paintText lays out tells it the text goes on.
        const QString snippet =
            snippetFor(note, shownLimit(2, layout.snippet.width()) + highlightTerm(m_query).size() + 1);
        if (!snippet.isEmpty())
            paintText(*painter, layout.snippet, snippet, m_snippetFont, rgba(dark ? 0xFF8E96A4 : 0xFF4B5563),
                      2, snippetLineHeight, false);
        painter->setFont(m_tagFont);
        const QFontMetrics metrics(m_tagFont);
        for (const CardTag &tag : layout.tags) {
            QPainterPath badge;
            badge.addRoundedRect(QRectF(tag.rect), 4, 4);
            painter->fillPath(badge, rgba(dark ? 0xFF262831 : 0xFFE2E4EA));
            painter->setPen(m_theme.primary);
            const QRect textRect = tag.rect.adjusted(tagPadX, 0, -tagPadX, 0);
            // A badge as wide as its text needs no ellipsis.
            const QString text = QLatin1Char('#') + tag.tag;
            painter->drawText(textRect, Qt::AlignCenter,
                              tagTextWidth(tag.tag) <= textRect.width() + 1
                                  ? text
                                  : metrics.elidedText(text, Qt::ElideRight, textRect.width() + 1));
        }
    }

    if (!layout.strip.isEmpty()) {
        QPainterPath strip;
        strip.addRoundedRect(QRectF(layout.strip), stripRadius, stripRadius);
        // The strip lies over the date: an opaque underlay in the column's colour hides it.
        painter->fillPath(strip, rgba(dark ? 0xFF0E0F12 : 0xFFF7F8FA));
        // Over the underlay, the selected fill or a primary tint at 12% dark and 8% light.
        painter->fillPath(strip, selected ? selectedBackground(m_theme)
                                          : withAlpha(m_theme.primary, dark ? 0.12 : 0.08));
    }
    // Buttons come last so they lie above the strip.
    for (const CardButton &button : layout.buttons)
        paintButton(*painter, button);
    painter->restore();
}

void NoteCardDelegate::paintButton(QPainter &painter, const CardButton &button) const
{
    const bool dark = m_theme.dark;
    // Hovered only while some card is hovered and the stored pointer position falls in this
    // button.
    const bool hovered = !m_hoveredId.isEmpty() && button.rect.contains(m_hoverPos);
    if (hovered) {
        QPainterPath box;
        box.addRoundedRect(QRectF(button.rect), 6, 6);
        painter.fillPath(box, rgba(dark ? 0xFF262831 : 0xFFE5E7EB));
    }
    QColor color;
    // A fixed colour from layoutCard wins over hover; hover only lightens or darkens the plain
    // grey.
    if (button.color)
        color = *button.color;
    else if (hovered)
        color = dark ? QColor(Qt::white) : rgba(0xDD000000);
    else
        color = rgba(dark ? 0xFF9CA3AF : 0xFF6B7280);
    // The icon fills the button minus its padding: 26 - 12 = 14 px detailed, 25 - 12 = 13 compact.
    icons::paint(painter, button.rect, button.glyph, color, button.rect.width() - 2 * buttonPadding);
}

const NoteCardDelegate::LaidText &NoteCardDelegate::laidOut(const QRect &rect, const QString &text,
                                                            const QFont &font, int maxLines,
                                                            bool struckOut) const
{
    // The key holds everything that shapes the result, including the query that picks the
    // highlights.
    TextKey key{text, rect.width(), maxLines, struckOut, font, m_query};
    const auto found = m_laidTexts.constFind(key);
    if (found != m_laidTexts.cend())
        return *found;
    // Only the cards on screen ask; a bound keeps scrolling from growing it for ever.
    if (m_laidTexts.size() > 128)
        m_laidTexts.clear();

    LaidText laid;
    // Only what can show is laid out; the matches found in the prefix (plus a term's
    // length) are the same as in the whole text.
    const qsizetype limit = shownLimit(maxLines, rect.width());
    const bool cut = text.size() > limit;
    const QString term = highlightTerm(m_query);
    const QString prefix = cut ? text.left(limit + term.size()) : text;
    // Line feeds break lines in a text layout only as line separators (same length).
    QString shown = cut ? text.left(limit) : text;
    shown.replace(QLatin1Char('\n'), QChar::LineSeparator);
    // Tabs become single spaces and line feeds single separators, so positions match the prefix
    // and highlight ranges need no shifting.
    shown.replace(QLatin1Char('\t'), QLatin1Char(' '));

    QTextCharFormat highlight;
    highlight.setFontWeight(QFont::Bold);
    highlight.setForeground(m_theme.dark ? QColor(Qt::white) : QColor(Qt::black));
    highlight.setBackground(rgba(m_theme.dark ? 0xFFB45309 : 0xFFFDE047));
    QList<QTextLayout::FormatRange> formats;
    if (!term.isEmpty()) {
        for (const HighlightPiece &piece : highlightPieces(m_query, prefix)) {
            // Matches past the shown text are dropped and one crossing its end is cut to it.
            if (piece.highlighted && piece.start < shown.size())
                formats.append(
                    {int(piece.start), int(std::min(piece.length, shown.size() - piece.start)), highlight});
        }
    }
    QFont shownFont = font;
    shownFont.setStrikeOut(struckOut);
    const QFontMetrics metrics(shownFont);
    laid.fontHeight = metrics.height();

    // Lines as the text wraps; the last line allowed takes the rest, cut with an ellipsis.
    // The glyphs are kept, so painting the text again shapes nothing.
    laid.wrapped = std::make_shared<QTextLayout>(shown, shownFont);
    QTextLayout &wrapped = *laid.wrapped;
    wrapped.setCacheEnabled(true);
    QTextOption option;
    // One-line texts use manual wrap, so a single line takes the whole text and its width shows
    // any overflow.
    option.setWrapMode(maxLines > 1 ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::ManualWrap);
    wrapped.setTextOption(option);
    wrapped.setFormats(formats);
    qreal widest = 0;
    int end = 0;
    wrapped.beginLayout();
    // Lays out at most maxLines lines; end marks where the last laid line stops.
    while (laid.lineCount < maxLines) {
        QTextLine line = wrapped.createLine();
        if (!line.isValid())
            break;
        line.setLineWidth(rect.width());
        widest = std::max(widest, line.naturalTextWidth());
        end = line.textStart() + line.textLength();
        ++laid.lineCount;
    }
    wrapped.endLayout();
    // Overflow means the text was cut by the limit, lines were left unlaid, or a line is wider
    // than the rectangle.
    const bool overflow = cut || end < shown.size() || widest > rect.width();
    if (laid.lineCount > 0 && overflow) {
        // The last line shown takes the rest of the text, cut with an ellipsis.
        const int start = wrapped.lineAt(laid.lineCount - 1).textStart();
        QString rest = shown.mid(start);
        rest.replace(QChar::LineSeparator, QLatin1Char(' '));
        const QString piece = metrics.elidedText(rest, Qt::ElideRight, rect.width());
        // kept counts the original characters in the elided piece, without the ellipsis. Example:
        // a highlight at 50 to 60 with start 40 and kept 15 becomes 10 to 15 in the piece.
        const int kept = int(piece.endsWith(QChar(0x2026)) ? piece.size() - 1 : piece.size());
        QList<QTextLayout::FormatRange> lineFormats;
        for (const QTextLayout::FormatRange &range : formats) {
            const int from = std::max(range.start, start);
            const int to = std::min(range.start + range.length, start + kept);
            if (to > from)
                lineFormats.append({from - start, to - from, range.format});
        }
        laid.lastLine = std::make_shared<QTextLayout>(piece, shownFont);
        QTextLayout &single = *laid.lastLine;
        single.setCacheEnabled(true);
        QTextOption singleOption;
        singleOption.setWrapMode(QTextOption::NoWrap);
        single.setTextOption(singleOption);
        single.setFormats(lineFormats);
        single.beginLayout();
        QTextLine textLine = single.createLine();
        if (textLine.isValid())
            textLine.setLineWidth(rect.width());
        single.endLayout();
    }
    return *m_laidTexts.insert(key, std::move(laid));
}

void NoteCardDelegate::paintText(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                                 const QColor &color, int maxLines, int lineHeight, bool struckOut) const
{
    // Nothing is drawn into a zero-wide rectangle or for empty text.
    if (rect.width() <= 0 || text.isEmpty())
        return;
    const LaidText &laid = laidOut(rect, text, font, maxLines, struckOut);
    if (laid.lineCount == 0)
        return;
    painter.setPen(color);
    // One line is centred in the rectangle: 18 px with a 16 px font starts 1 px down. Several
    // lines are each centred in their lineHeight.
    const int top = rect.top() + (maxLines == 1 ? (rect.height() - laid.fontHeight) / 2 : 0);
    for (int i = 0; i < laid.lineCount; ++i) {
        const int y = top + i * lineHeight + (maxLines > 1 ? (lineHeight - laid.fontHeight) / 2 : 0);
        painter.save();
        // The clip keeps each line's drawing to its own band plus 2 px, so it cannot spill over
        // its neighbours.
        painter.setClipRect(QRect(rect.left(), y, rect.width(), lineHeight + 2));
        // The last line comes from lastLine when the text overflowed, from the wrapped layout
        // otherwise.
        if (i < laid.lineCount - 1 || !laid.lastLine)
            laid.wrapped->lineAt(i).draw(&painter, QPointF(rect.left(), y));
        else
            laid.lastLine->draw(&painter, QPointF(rect.left(), y));
        painter.restore();
    }
}

bool NoteCardDelegate::helpEvent(QHelpEvent *event, QAbstractItemView *view,
                                 const QStyleOptionViewItem &option, const QModelIndex &index)
{
    // Anything but a tooltip, or an invalid index, goes to the base class.
    if (event->type() != QEvent::ToolTip || !index.isValid())
        return QStyledItemDelegate::helpEvent(event, view, option, index);
    for (const CardButton &button : layoutFor(option.rect, index).buttons) {
        if (button.rect.contains(event->pos())) {
            // The tooltip stays while the pointer is within the button's rectangle.
            QToolTip::showText(event->globalPos(), button.toolTip, view->viewport(), button.rect);
            return true;
        }
    }
    // Off the buttons any tooltip is hidden and the event is taken, so no item tooltip shows.
    QToolTip::hideText();
    return true;
}

QPixmap NoteCardDelegate::dragImage(const Note &note, qreal devicePixelRatio) const
{
    constexpr int shadowMargin = dragImageMargin;
    // The card plus a margin on every side for its shadow, scaled by the device pixel ratio.
    const QSize size(dragImageWidth + 2 * shadowMargin, dragImageHeight + 2 * shadowMargin);
    QPixmap pixmap(size * devicePixelRatio);
    pixmap.setDevicePixelRatio(devicePixelRatio);
    pixmap.fill(Qt::transparent);
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF box(shadowMargin, shadowMargin, dragImageWidth, dragImageHeight);
    // A soft shadow 4 px below: a few widening, fading copies of the box.
    for (int step = 5; step >= 1; --step) {
        QPainterPath shadow;
        const qreal spread = step * 2.0;
        shadow.addRoundedRect(box.translated(0, 4).adjusted(-spread / 2, -spread / 2, spread / 2, spread / 2),
                              8 + spread / 2, 8 + spread / 2);
        painter.fillPath(shadow, QColor(0, 0, 0, int(0.3 * 255 / 5)));
    }
    QPainterPath path;
    // Inset by half the 1.5 px pen so the border stays inside the box.
    path.addRoundedRect(box.adjusted(0.75, 0.75, -0.75, -0.75), 8, 8);
    painter.fillPath(path, m_theme.dark ? rgba(0xFF1B1C22) : QColor(Qt::white));
    painter.setPen(QPen(m_theme.primary, 1.5));
    painter.drawPath(path);
    const QRectF iconRect(box.left() + 12, box.top() + (box.height() - 18) / 2, 18, 18);
    icons::paint(painter, iconRect, u"description_rounded", m_theme.primary, 18);
    painter.setFont(m_selectedTitleFont);
    painter.setPen(m_theme.dark ? QColor(Qt::white) : rgba(0xDE000000));
    // The title runs from 10 px after the icon to 12 px before the right edge, elided to that
    // width.
    const QRectF textRect(iconRect.right() + 10, box.top(), box.right() - 12 - iconRect.right() - 10,
                          box.height());
    const QString title = note.title().isEmpty() ? QStringLiteral("Untitled Note") : note.title();
    painter.drawText(
        textRect, Qt::AlignLeft | Qt::AlignVCenter,
        QFontMetrics(m_selectedTitleFont).elidedText(title, Qt::ElideRight, int(textRect.width())));
    return pixmap;
}

} // namespace qb
