#pragma once

#include "ui/notelist/note_card_text.h"
#include "ui/theme/tessel_theme.h"

#include <QElapsedTimer>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QRect>
#include <QString>
#include <QStyledItemDelegate>
#include <QTextLayout>

#include <functional>
#include <limits>
#include <memory>
#include <optional>

namespace qb {

class Note;

// The buttons of a card, in the order they stand.
enum class CardAction
{
    restore,
    deleteForever,
    duplicate,
    favorite,
    pin,
    remove,
};

// One action button of a card as laid out for painting and hit-testing.
struct CardButton
{
    CardAction action = CardAction::duplicate;
    QRect rect;
    QString glyph;
    std::optional<QColor> color; // empty: the hover-dependent default colour
    QString toolTip;
};

// One tag badge: its rectangle and the tag (without "#").
struct CardTag
{
    QRect rect;
    QString tag;
};

// Where everything of one card lies, in the coordinates of the list's viewport.
struct CardLayout
{
    QRect card;   // the box, without the handle or the space kept for it
    QRect handle; // empty when no handle is shown
    QRect pin;    // empty for notes that are not pinned
    QRect title;
    QRect date;
    QRect snippet; // empty in the compact style
    QRect strip;   // the compact style's action strip; empty when hidden
    QList<CardTag> tags;
    QList<CardButton> buttons; // empty when hidden
    QString dateText;          // the text shown in date
};

// What a point of a card hits.
struct CardHit
{
    enum Kind
    {
        none,
        body,
        handle,
        tagBadge,
        button,
    };
    Kind kind = none;
    QString tag;
    CardAction action = CardAction::duplicate;
};

// Paints the note cards of the note list (no widget per card) and reports where their
// buttons, tags and handle lie. Cards have one height per style, so the list lays out
// 10,000 notes without asking each one. The hovered and dragged cards are set by the view.
class NoteCardDelegate : public QStyledItemDelegate
{
    Q_OBJECT

public:
    static constexpr int handleWidth = 18;
    static constexpr int handleGap = 4; // kept instead of the handle while not hovered
    static constexpr int dragImageWidth = 240;
    static constexpr int dragImageHeight = 44;
    static constexpr int dragImageMargin = 12; // room for the shadow around the box

    explicit NoteCardDelegate(QObject *parent = nullptr);

    void setTheme(const ThemeData &theme);
    const ThemeData &theme() const { return m_theme; }
    void setCompact(bool compact);
    bool isCompact() const { return m_compact; }
    void setSearchQuery(const QString &query) { m_query = query; }
    // The card under the pointer (empty: none) and the pointer in viewport coordinates.
    void setHover(const QString &id, const QPoint &pos);
    const QString &hoveredId() const { return m_hoveredId; }
    // Starts the 150 ms fade of a card's hover look towards hovered or not.
    void startHoverFade(const QString &id, bool towardsHovered);
    // Whether a fade is still running (the view repaints until none is).
    bool isFading() const;
    // The card being dragged away, drawn at 35 % opacity (empty: none).
    void setDraggedId(const QString &id) { m_draggedId = id; }
    const QString &draggedId() const { return m_draggedId; }

    // Lays out and draws a sample of every script the cards commonly show, so the fonts
    // and their fallbacks are loaded before the first cards are painted. Called while the
    // notes are still loading.
    void warmUpFonts() const;

    int cardHeight() const;
    CardLayout layoutCard(const QRect &itemRect, const Note &note, bool selected, bool hovered,
                          bool trashView) const;
    // The layout of the card at index as the list shows it now.
    CardLayout layoutFor(const QRect &itemRect, const QModelIndex &index) const;
    CardHit hitTest(const QRect &itemRect, const QModelIndex &index, const QPoint &pos) const;
    // The image that follows the pointer while a note is dragged.
    QPixmap dragImage(const Note &note, qreal devicePixelRatio) const;
    // The snippet shown for a note (its first maxLength characters), remembered while the
    // part of the content it comes from stays the same.
    QString snippetFor(const Note &note, qsizetype maxLength = std::numeric_limits<qsizetype>::max()) const;

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
    bool helpEvent(QHelpEvent *event, QAbstractItemView *view, const QStyleOptionViewItem &option,
                   const QModelIndex &index) override;

private:
    struct Fade
    {
        qreal from = 0;
        qreal to = 1;
        QElapsedTimer clock;
    };

    // How far the card shows its hover look, 0..1.
    qreal hoverAmount(const QString &id) const;

    struct CachedSnippet
    {
        QString content;
        qsizetype maxLength = 0;
        SnippetPrefix prefix;
    };

    // A text as paintText lays it out, kept while the same text is painted the same way.
    struct TextKey
    {
        QString text;
        int width = 0;
        int maxLines = 1;
        bool struckOut = false;
        QFont font;
        QString query;
        friend bool operator==(const TextKey &, const TextKey &) = default;
        friend size_t qHash(const TextKey &key, size_t seed = 0)
        {
            return qHashMulti(seed, key.text, key.width, key.maxLines, key.struckOut, key.query);
        }
    };
    struct LaidText
    {
        std::shared_ptr<QTextLayout> wrapped;  // its lines, all but an elided last one
        std::shared_ptr<QTextLayout> lastLine; // the last line cut with an ellipsis; null when none
        int lineCount = 0;
        int fontHeight = 0;
    };

    const LaidText &laidOut(const QRect &rect, const QString &text, const QFont &font, int maxLines,
                            bool struckOut) const;
    // The card's rounded background and outline; settled when the look is not mid-fade.
    void paintFrame(QPainter &painter, const QRect &card, const QColor &background, const QColor &border,
                    qreal borderWidth, bool settled) const;
    void paintButton(QPainter &painter, const CardButton &button) const;
    void paintText(QPainter &painter, const QRect &rect, const QString &text, const QFont &font,
                   const QColor &color, int maxLines, int lineHeight, bool struckOut) const;
    // The width of a text in a card font, measured once until the theme changes the fonts.
    static int textWidth(QHash<QString, int> &widths, const QString &text,
                         const std::function<int(const QString &)> &measure);
    // The width of "#tag" in the badge font, rounded up.
    int tagTextWidth(const QString &tag) const;
    // How many characters of a text paintText lays out at most for this many lines.
    static qsizetype shownLimit(int maxLines, int width);

    ThemeData m_theme;
    bool m_compact = false;
    QString m_query;
    QString m_hoveredId;
    QPoint m_hoverPos;
    QString m_draggedId;
    QFont m_titleFont;
    QFont m_selectedTitleFont;
    QFont m_dateFont;
    QFont m_snippetFont;
    QFont m_tagFont;
    mutable QHash<QString, CachedSnippet> m_snippets;
    mutable QHash<TextKey, LaidText> m_laidTexts;
    mutable QHash<QString, int> m_dateWidths;
    mutable QHash<QString, int> m_tagWidths;
    mutable QHash<QString, Fade> m_fades;
    mutable QHash<QString, QPixmap> m_frames;
};

} // namespace qb
