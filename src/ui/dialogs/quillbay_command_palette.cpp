/*
 * Implements a note finder that covers its window: the widget paints a dim layer and holds a
 * centred panel with a search field, a heading and a stacked body that shows either the result
 * list or an empty-state label. Each text change and each store change calls _refresh, which asks
 * the static CommandPaletteModel::results for the filtered notes and hands them to setResults.
 * PaletteDelegate paints each row from highlightAmount, which is driven by a 0→1 animation that
 * _setHighlighted restarts. The search field keeps the focus, and an event filter on it turns
 * arrow, Enter and Escape presses into highlight moves, activation or closing. A second filter, on
 * the parent window, re-centres the panel on resize until _close removes it, restores the earlier
 * focus, emits closed and closes the self-deleting widget.
 */
#include "ui/dialogs/quillbay_command_palette.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/tessel_kbd_badge.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QListView>
#include <QPainter>
#include <QSet>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QVBoxLayout>

namespace qb {

namespace {

// Colour of the star glyph on favourite entries.
constexpr QRgb amber = 0xFFFFC107;
// One grey shared by the chevron, the search placeholder, the heading and the empty-state text.
constexpr QRgb headingGrey = 0xFF9CA3AF;
// Cut from the bottom of each row's box, so the 56 px rowHeight holds the entry and the gap below
// it: 56 − 6 − 1.5 px of border inset leaves a 48.5 px box.
constexpr int rowGap = 6;
constexpr int previewSourceLimit = 400; // characters of content looked at for the preview

// Shared by the panel style sheet and the highlighted row fill, so the accent tint on a row is
// mixed over the same base the panel shows.
QColor panelBackground(bool dark)
{
    return QColor::fromRgba(dark ? 0xFF15161A : 0xFFFFFFFF);
}

// The palette symbol: the psychology glyph in the accent on a 15 % accent square.
class PaletteSymbol final : public QWidget
{
public:
    // A fixed 32×32 size keeps the search row from stretching the symbol.
    PaletteSymbol(ThemeProvider &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
    {
        setFixedSize(32, 32);
    }

protected:
    // Reads the accent on every paint, so after a theme change _restyle only has to call update().
    // It draws a rounded square at 15 % accent alpha and then the glyph at 20 px in the full
    // accent.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QColor accent = QColor::fromRgba(m_theme.accentColor());
        painter.setPen(Qt::NoPen);
        painter.setBrush(withAlpha(accent, 0.15));
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
        icons::paint(painter, QRectF(rect()), u"psychology_rounded", accent, 20);
    }

private:
    ThemeProvider &m_theme;
};

// Paints one result entry: symbol, title and preview, and the Enter badge or a chevron.
class PaletteDelegate final : public QStyledItemDelegate
{
public:
    // The delegate is parented to the palette. It keeps a reference to one hidden Enter badge
    // widget and renders that into the highlighted row, instead of placing a live widget in each
    // row.
    PaletteDelegate(QuillBayCommandPalette &palette, ThemeProvider &theme, TesselKbdBadge &enterBadge)
        : QStyledItemDelegate(&palette), m_palette(palette), m_theme(theme), m_enterBadge(enterBadge)
    {}

    // Every row gets the same height. This matches setUniformItemSizes and the count × rowHeight
    // arithmetic that _refresh uses to size the list.
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &) const override
    {
        return {option.rect.width(), QuillBayCommandPalette::rowHeight};
    }

    // The row's highlight amount (0..1) blends fill, border colour, border width, title colour and
    // title weight at once. At 0.5 the border is 1.25 px wide, and the fill is halfway between the
    // plain fill and a 15 % accent tint over the panel colour.
    void paint(QPainter *painter, const QStyleOptionViewItem &option, const QModelIndex &index) const override
    {
        const bool dark = m_theme.isDark();
        const QColor accent = QColor::fromRgba(m_theme.accentColor());
        const qreal amount = m_palette.highlightAmount(index.row());
        // A 0.75 px inset keeps the up-to-1.5 px pen inside the row rect; the bottom also gives up
        // rowGap, which becomes the space between entries.
        const QRectF box = QRectF(option.rect).adjusted(0.75, 0.75, -0.75, -rowGap - 0.75);

        painter->save();
        painter->setRenderHint(QPainter::Antialiasing);
        const QColor plainFill = QColor::fromRgba(dark ? 0xFF1B1C22 : 0xFFF7F8FA);
        const QColor plainBorder = QColor::fromRgba(dark ? 0xFF262831 : 0xFFE2E4EA);
        painter->setBrush(mix(plainFill, mix(panelBackground(dark), accent, 0.15), amount));
        painter->setPen(QPen(mix(plainBorder, accent, amount), 1.0 + 0.5 * amount));
        painter->drawRoundedRect(box, 8, 8);

        // The favourite flag picks the amber star; every other note gets the document glyph in the
        // accent colour.
        const bool favorite = index.data(CommandPaletteModel::favoriteRole).toBool();
        const QRectF symbolRect(box.left() + 12, box.center().y() - 9, 18, 18);
        if (favorite)
            icons::paint(*painter, symbolRect, u"star_rounded", QColor::fromRgba(amber), 18);
        else
            icons::paint(*painter, symbolRect, u"description_outlined", accent, 18);

        // The right end: the Enter badge on the highlighted entry, a chevron elsewhere.
        qreal right = box.right() - 12;
        // Only the current row gets the badge. The row fading out keeps the chevron, while its
        // fill and border still fade through amount.
        if (index.row() == m_palette.highlightedIndex()) {
            const QSize badge = m_enterBadge.sizeHint();
            const QRect badgeRect(int(right) - badge.width(), int(box.center().y()) - badge.height() / 2,
                                  badge.width(), badge.height());
            painter->save();
            // render() draws at the painter's origin here, so the painter is moved to the badge's
            // top-left first; the inner save/restore undoes that move and the opacity.
            painter->translate(badgeRect.topLeft());
            // The badge fades in with the highlight, so it shows at 0.4 opacity 40 ms into the 100
            // ms animation.
            painter->setOpacity(std::max(0.0, amount));
            m_enterBadge.render(painter, QPoint(), QRegion(), QWidget::DrawChildren);
            painter->restore();
            // The text area ends 10 px left of the badge or chevron, so elided titles never run
            // under them.
            right = badgeRect.left() - 10;
        } else {
            const QRectF chevron(right - 16, box.center().y() - 8, 16, 16);
            icons::paint(*painter, chevron, u"chevron_right_rounded", QColor::fromRgba(headingGrey), 16);
            right = chevron.left() - 10;
        }

        const qreal textLeft = symbolRect.right() + 12;
        // Clamped at zero so a very narrow list cannot produce a negative elide width.
        const qreal textWidth = std::max<qreal>(0, right - textLeft);
        const QString title = index.data(Qt::DisplayRole).toString();
        const QString preview = index.data(CommandPaletteModel::previewRole).toString();

        QFont titleFont = option.font;
        titleFont.setPixelSize(13);
        // Weight flips at the animation's midpoint rather than blending, because font weight does
        // not interpolate.
        titleFont.setWeight(amount > 0.5 ? QFont::Bold : QFont::Medium);
        const QColor titleColor = dark ? QColor::fromRgba(0xFFE5E7EB) : QColor::fromRgba(0xFF111827);
        QFont previewFont = option.font;
        previewFont.setPixelSize(11);
        const QFontMetricsF titleMetrics(titleFont);
        const QFontMetricsF previewMetrics(previewFont);
        // The title alone, or title + 2 px gap + preview, is centred as one block. With a 16 px
        // title and a 13 px preview the block is 31 px tall and starts 15.5 px above the box
        // centre.
        const qreal block = titleMetrics.height() + (preview.isEmpty() ? 0 : 2 + previewMetrics.height());
        qreal y = box.center().y() - block / 2;

        painter->setFont(titleFont);
        painter->setPen(mix(titleColor, accent, amount));
        // Both lines are elided with a trailing ellipsis to the same textWidth, so title and
        // preview end at the same edge.
        painter->drawText(QRectF(textLeft, y, textWidth, titleMetrics.height()),
                          Qt::AlignLeft | Qt::AlignVCenter,
                          titleMetrics.elidedText(title, Qt::ElideRight, textWidth));
        if (!preview.isEmpty()) {
            y += titleMetrics.height() + 2;
            painter->setFont(previewFont);
            painter->setPen(QColor::fromRgba(dark ? 0xFF9CA3AF : 0xFF6B7280));
            painter->drawText(QRectF(textLeft, y, textWidth, previewMetrics.height()),
                              Qt::AlignLeft | Qt::AlignVCenter,
                              previewMetrics.elidedText(preview, Qt::ElideRight, textWidth));
        }
        painter->restore();
    }

private:
    QuillBayCommandPalette &m_palette;
    ThemeProvider &m_theme;
    TesselKbdBadge &m_enterBadge;
};

// Compares only ids, position by position. The four-iterator std::equal also returns false when
// the lengths differ, so a note added or removed counts as a different list.
bool sameIds(const QList<Note> &a, const QList<Note> &b)
{
    return std::equal(a.begin(), a.end(), b.begin(), b.end(),
                      [](const Note &x, const Note &y) { return x.id() == y.id(); });
}

} // namespace

CommandPaletteModel::CommandPaletteModel(QObject *parent) : QAbstractListModel(parent) {}

// The query is trimmed and lower-cased once per call; a query of only spaces counts as empty and
// lists recent notes.
QList<Note> CommandPaletteModel::results(const NoteProvider &notes, const QString &searchText)
{
    const QString query = searchText.trimmed().toLower();
    // The store's lock rule asked once per folder, not once per note: this runs on every
    // keystroke and every store change while the palette is open.
    QSet<QString> lockedFolderIds;
    for (const Folder &folder : notes.allFolders()) {
        if (notes.isFolderLocked(folder.id()))
            lockedFolderIds.insert(folder.id());
    }
    QList<Note> results;
    // Results keep the store's note order. An empty query stops after recentCount (5) notes, while
    // a non-empty query has no cap.
    for (const Note &note : notes.notes()) {
        if (lockedFolderIds.contains(note.folderId()))
            continue;
        if (query.isEmpty()) {
            results.append(note);
            if (results.size() == recentCount)
                break;
            continue;
        }
        const NoteSearchKeys &keys = note.searchKeys();
        // A note matches if the query occurs in its title key, its content key or any one of its
        // tag keys.
        if (keys.title.contains(query) || keys.content.contains(query) ||
            std::any_of(keys.tags.begin(), keys.tags.end(),
                        [&](const QString &tag) { return tag.contains(query); }))
            results.append(note);
    }
    return results;
}

QString CommandPaletteModel::displayTitle(const Note &note)
{
    return note.title().isEmpty() ? QStringLiteral("Untitled") : note.title();
}

// Worked example: "# Plan\n- buy milk" loses '#' and '-' anywhere in the first 400 characters,
// giving " Plan\n buy milk". Trimming gives "Plan\n buy milk", and joining lines gives "Plan  buy
// milk".
QString CommandPaletteModel::previewText(const Note &note)
{
    // One line of a long note needs only its beginning.
    QString text = note.content().left(previewSourceLimit);
    text.removeIf([](QChar c) { return c == u'#' || c == u'*' || c == u'`' || c == u'>' || c == u'-'; });
    text = text.trimmed();
    text.replace(u'\n', u' ');
    return text;
}

// A new search, or a different id sequence, resets the whole model so the view rebuilds its rows.
// When the same ids arrive in the same order, only rows whose Note compares unequal emit
// dataChanged, so an edit elsewhere keeps the highlight and scroll position.
void CommandPaletteModel::setResults(QList<Note> results, bool newSearch)
{
    if (newSearch || !sameIds(m_notes, results)) {
        beginResetModel();
        m_notes = std::move(results);
        endResetModel();
        return;
    }
    // results has exactly m_notes.size() entries here, because sameIds just confirmed the two
    // lists have equal length.
    for (qsizetype row = 0; row < m_notes.size(); ++row) {
        if (m_notes.at(row) == results.at(row))
            continue;
        m_notes[row] = results.at(row);
        const QModelIndex changed = index(int(row));
        Q_EMIT dataChanged(changed, changed);
    }
}

int CommandPaletteModel::rowCount(const QModelIndex &parent) const
{
    // A flat list: any valid parent has no children.
    return parent.isValid() ? 0 : int(m_notes.size());
}

QVariant CommandPaletteModel::data(const QModelIndex &index, int role) const
{
    // Indexes that are invalid, belong to another model or have a parent yield an empty QVariant.
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Note &note = m_notes.at(index.row());
    switch (role) {
    case Qt::DisplayRole:
        return displayTitle(note);
    // Screen readers get the title and the preview joined by a comma, or the title alone when the
    // preview is empty.
    case Qt::AccessibleTextRole: {
        const QString preview = previewText(note);
        return preview.isEmpty() ? displayTitle(note) : displayTitle(note) + QStringLiteral(", ") + preview;
    }
    case noteIdRole:
        return note.id();
    case previewRole:
        return previewText(note);
    case favoriteRole:
        return note.isFavorite();
    default:
        return {};
    }
}

// Builds the widget tree, connects stores and animation, then installs the filters. The closing
// _retranslate ends in _refresh(false), so the model already holds results before open() shows
// anything.
QuillBayCommandPalette::QuillBayCommandPalette(NoteProvider &notes, ThemeProvider &theme,
                                               LocaleProvider &locale, QWidget *window)
    : QWidget(window), m_notes(notes), m_theme(theme), m_locale(locale)
{
    setObjectName(QStringLiteral("commandPalette"));
    // _close ends in close(), and this attribute makes that also delete the palette.
    setAttribute(Qt::WA_DeleteOnClose);
    // The palette itself never takes focus, so clicks on the dim layer leave focus in the search
    // field.
    setFocusPolicy(Qt::NoFocus);

    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("commandPalettePanel"));
    m_panel->setAttribute(Qt::WA_StyledBackground);
    auto *shadow = new QGraphicsDropShadowEffect(m_panel);
    shadow->setBlurRadius(32);
    shadow->setOffset(0, 10);
    shadow->setColor(QColor(0, 0, 0, 110));
    m_panel->setGraphicsEffect(shadow);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(14, 12, 14, 12);
    column->setSpacing(10);

    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    m_symbol = new PaletteSymbol(m_theme, m_panel);
    row->addWidget(m_symbol);
    m_search = new QLineEdit(m_panel);
    m_search->setObjectName(QStringLiteral("commandPaletteSearch"));
    m_search->setFrame(false);
    QFont searchFont = m_search->font();
    searchFont.setPixelSize(15);
    m_search->setFont(searchFont);
    row->addWidget(m_search, 1);
    m_escBadge = new TesselKbdBadge(m_theme, QStringLiteral("ESC"), m_panel);
    m_escBadge->setObjectName(QStringLiteral("commandPaletteEscBadge"));
    row->addWidget(m_escBadge);
    column->addLayout(row);

    m_divider = new QWidget(m_panel);
    m_divider->setObjectName(QStringLiteral("commandPaletteDivider"));
    m_divider->setAttribute(Qt::WA_StyledBackground);
    m_divider->setFixedHeight(1);
    column->addWidget(m_divider);

    m_heading = new QLabel(m_panel);
    m_heading->setObjectName(QStringLiteral("commandPaletteHeading"));
    QFont headingFont = m_heading->font();
    headingFont.setPixelSize(10);
    headingFont.setBold(true);
    headingFont.setLetterSpacing(QFont::AbsoluteSpacing, 0.8);
    m_heading->setFont(headingFont);
    column->addWidget(m_heading);

    m_body = new QStackedWidget(m_panel);
    m_model = new CommandPaletteModel(this);
    m_list = new QListView(m_body);
    m_list->setObjectName(QStringLiteral("commandPaletteResults"));
    m_list->setModel(m_model);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setUniformItemSizes(true);
    // No selection model is used: the highlighted row lives in m_highlighted and is drawn by the
    // delegate.
    m_list->setSelectionMode(QAbstractItemView::NoSelection);
    m_list->setVerticalScrollMode(QAbstractItemView::ScrollPerPixel);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The search field keeps the focus; the list follows its keys.
    m_list->setFocusPolicy(Qt::NoFocus);
    m_list->setMouseTracking(true);
    // Hidden, and sized to its own hint, so the delegate can render it at full size without it
    // ever being laid out.
    auto *enterBadge = new TesselKbdBadge(m_theme, QStringLiteral("↵ Enter"), this);
    enterBadge->resize(enterBadge->sizeHint());
    enterBadge->hide();
    m_list->setItemDelegate(new PaletteDelegate(*this, m_theme, *enterBadge));
    m_empty = new QLabel(m_body);
    m_empty->setObjectName(QStringLiteral("commandPaletteEmpty"));
    m_empty->setAlignment(Qt::AlignCenter);
    // This fixed 64 px height is what _refresh gives the body when there are no results.
    m_empty->setFixedHeight(64);
    m_body->addWidget(m_list);
    m_body->addWidget(m_empty);
    column->addWidget(m_body);

    // Runs 0→1 over highlightMs (100 ms); each value step repaints the viewport so the delegate
    // reads fresh progress from highlightAmount.
    m_highlightAnimation.setDuration(highlightMs);
    m_highlightAnimation.setStartValue(0.0);
    m_highlightAnimation.setEndValue(1.0);
    connect(&m_highlightAnimation, &QVariantAnimation::valueChanged, m_list->viewport(),
            qOverload<>(&QWidget::update));

    // New text puts the highlight back on the first row with no row fading out. Stopping the
    // animation makes highlightAmount report 1 for row 0 at once; the model is then reset as a new
    // search.
    connect(m_search, &QLineEdit::textChanged, this, [this] {
        m_highlighted = 0;
        m_previousHighlighted = -1;
        m_highlightAnimation.stop();
        _refresh(true);
    });
    connect(m_list, &QListView::clicked, this, [this](const QModelIndex &index) { _activate(index.row()); });
    // A store change keeps the current rows where it can (newSearch false), so typing elsewhere in
    // the app does not reset the list.
    connect(&m_notes, &NoteProvider::changed, this, [this] { _refresh(false); });
    connect(&m_theme, &ThemeProvider::changed, this, &QuillBayCommandPalette::_restyle);
    connect(&m_locale, &LocaleProvider::changed, this, &QuillBayCommandPalette::_retranslate);

    // The search field filter sees keys and focus loss; the window filter only follows resizes and
    // is removed again in _close.
    m_search->installEventFilter(this);
    window->installEventFilter(this);

    _restyle();
    _retranslate();
}

QuillBayCommandPalette::~QuillBayCommandPalette() = default;

// The focused widget is remembered before the search field takes focus, so _close can hand focus
// back. Positioning happens before show so the first frame is already centred.
void QuillBayCommandPalette::open()
{
    m_previousFocus = QApplication::focusWidget();
    _reposition();
    show();
    raise();
    m_search->setFocus(Qt::PopupFocusReason);
}

// Outside a running animation progress is 1. With the default linear easing, 40 ms into 100 ms
// gives 0.4 to the new row, 0.6 to the previous row and 0 to every other row.
qreal QuillBayCommandPalette::highlightAmount(int row) const
{
    const qreal progress = m_highlightAnimation.state() == QAbstractAnimation::Running
                               ? m_highlightAnimation.currentValue().toReal()
                               : 1.0;
    if (row == m_highlighted)
        return progress;
    if (row == m_previousHighlighted)
        return 1.0 - progress;
    return 0.0;
}

// When the list shrinks below the highlight, the highlight moves to the last row (highlighted 4,
// now 2 results → 1). With no results it is left as is, and Enter is then ignored by the count
// check.
void QuillBayCommandPalette::_refresh(bool newSearch)
{
    const QString text = m_search->text();
    m_model->setResults(CommandPaletteModel::results(m_notes, text), newSearch);
    const int count = m_model->rowCount();
    if (count > 0 && m_highlighted >= count)
        m_highlighted = count - 1;

    // An empty query shows the "recent" heading; otherwise the notes category and the count, e.g.
    // "Notes (3)".
    m_heading->setText(
        text.trimmed().isEmpty()
            ? m_locale.choose(QStringLiteral("RECENT KNOWLEDGE NOTES"), QStringLiteral("最近のメモ"))
            : QStringLiteral("%1 (%2)").arg(m_locale.notesCategory()).arg(count));
    m_body->setCurrentWidget(count > 0 ? static_cast<QWidget *>(m_list) : m_empty);
    // Five rows need exactly 280 px (5 × 56), so six or more rows scroll inside the 280 px cap.
    m_list->setFixedHeight(std::min(maxListHeight, count * rowHeight));
    m_body->setFixedHeight(count > 0 ? m_list->height() : m_empty->height());
    if (count > 0)
        m_list->scrollTo(m_model->index(m_highlighted));
    m_list->viewport()->update();
    // List and body heights have just changed, so the panel is resized to them and re-centred.
    _reposition();
}

// Picking the same row again returns early so the animation is not restarted for nothing.
// Otherwise the old row becomes the one fading out and the animation restarts from 0.
void QuillBayCommandPalette::_setHighlighted(int row)
{
    if (row == m_highlighted)
        return;
    m_previousHighlighted = m_highlighted;
    m_highlighted = row;
    m_highlightAnimation.stop();
    m_highlightAnimation.start();
    m_list->scrollTo(m_model->index(row));
    m_list->viewport()->update();
}

// Rows outside the model are ignored. The id is read before closing, and focus goes back to the
// earlier widget before the store selects the note and noteOpened is emitted.
void QuillBayCommandPalette::_activate(int row)
{
    if (row < 0 || row >= m_model->rowCount())
        return;
    const QString id = m_model->notes().at(row).id();
    _close();
    m_notes.selectNote(id);
    Q_EMIT noteOpened(id);
}

// m_closing makes repeated calls do nothing, e.g. Escape reaching both the filter and
// keyPressEvent, or a click outside after Enter. The QPointer is null if the earlier focus widget
// was destroyed meanwhile, and then no focus is restored.
void QuillBayCommandPalette::_close()
{
    if (m_closing)
        return;
    m_closing = true;
    parentWidget()->removeEventFilter(this);
    if (m_previousFocus)
        m_previousFocus->setFocus(Qt::PopupFocusReason);
    Q_EMIT closed();
    close();
}

bool QuillBayCommandPalette::eventFilter(QObject *watched, QEvent *event)
{
    // A window resize re-centres the panel; returning false still lets the window handle its own
    // resize.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        _reposition();
        return false;
    }
    // Releases that happen while focus is elsewhere never reach this filter. Without this clear, a
    // key left in m_heldKeys would make its next real press count as a repeat.
    if (watched == m_search && event->type() == QEvent::FocusOut)
        m_heldKeys.clear();
    // Only real releases count: they clear the held key and record key and timestamp for the
    // same-instant pair test below.
    if (watched == m_search && event->type() == QEvent::KeyRelease) {
        auto *key = static_cast<QKeyEvent *>(event);
        if (!key->isAutoRepeat()) {
            m_heldKeys.remove(key->key());
            m_lastRelease = {key->key(), key->timestamp()};
        }
    }
    if (watched == m_search && event->type() == QEvent::KeyPress) {
        auto *key = static_cast<QKeyEvent *>(event);
        const int count = m_model->rowCount();
        // The repeat flag is not always set: a held key can also arrive as presses without
        // releases, or as release-and-press pairs of one instant (X11), which no hand makes.
        const bool pairedWithRelease = key->timestamp() != 0 && m_lastRelease.key == key->key() &&
                                       m_lastRelease.timestamp == key->timestamp();
        // For example, X11 repeating Key_Down sends a release and a press both stamped 1000, so
        // the press counts as a repeat. Timestamp 0 is excluded because every untimed event would
        // match it.
        const bool repeated = key->isAutoRepeat() || m_heldKeys.contains(key->key()) || pairedWithRelease;
        // The key is recorded only after the test, so a first press is never mistaken for its own
        // repeat.
        m_heldKeys.insert(key->key());
        switch (key->key()) {
        // Arrows wrap around: with 3 rows, Down from row 2 goes to row 0, and Up from row 0 gives
        // (0 − 1 + 3) % 3 = 2. The event is consumed even when ignored, so the text cursor never
        // moves.
        case Qt::Key_Down:
        case Qt::Key_Up:
            if (!repeated && count > 0)
                _setHighlighted(key->key() == Qt::Key_Down ? (m_highlighted + 1) % count
                                                           : (m_highlighted - 1 + count) % count);
            return true;
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // With no results both count and m_highlighted are 0, so Enter does nothing.
            if (!repeated && m_highlighted < count)
                _activate(m_highlighted);
            return true;
        case Qt::Key_Escape:
            if (!repeated)
                _close();
            return true;
        default:
            break;
        }
    }
    // Every other key, and every event not listed above, reaches the search field as usual.
    return QWidget::eventFilter(watched, event);
}

// Handles an Escape delivered to the palette widget itself rather than to the search field;
// held-down repeats are ignored.
void QuillBayCommandPalette::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape && !event->isAutoRepeat()) {
        _close();
        return;
    }
    QWidget::keyPressEvent(event);
}

// The press is accepted so it does not reach the window below. Only presses outside the panel
// rectangle, on the dim layer, close the palette.
void QuillBayCommandPalette::mousePressEvent(QMouseEvent *event)
{
    event->accept();
    if (!m_panel->geometry().contains(event->position().toPoint()))
        _close();
}

void QuillBayCommandPalette::paintEvent(QPaintEvent *)
{
    // The same dim layer as the dialogs' backdrop.
    QPainter painter(this);
    // Fills the whole window-sized widget, so the area around the panel is dimmed.
    painter.fillRect(rect(), QColor::fromRgba(DialogBackdrop::scrimColor));
}

// The palette covers the window, and the panel is min(640, window width − 48) wide, never below 0.
// A 1000 px window gives 640 px at x = 180; a 500 px window gives 452 px. adjustSize lets the
// panel height follow the list height that _refresh set.
void QuillBayCommandPalette::_reposition()
{
    QWidget *window = parentWidget();
    setGeometry(window->rect());
    const int width = std::min(panelWidth, std::max(0, window->width() - 2 * sideMargin));
    m_panel->setFixedWidth(width);
    m_panel->adjustSize();
    m_panel->move((window->width() - width) / 2, topOffset);
}

// Colours come from the theme store on each call. The placeholder colour goes through the palette
// because the style sheet here does not set it. Turning off viewport auto-fill lets the
// transparent list show the panel background.
void QuillBayCommandPalette::_restyle()
{
    const bool dark = m_theme.isDark();
    const ThemeData theme = TesselTheme::forMode(dark, m_theme.accentColor());
    const QColor accent = QColor::fromRgba(m_theme.accentColor());
    m_panel->setStyleSheet(
        QStringLiteral("#commandPalettePanel { background: %1; border: 1.5px solid %2; border-radius: 12px; }"
                       "#commandPaletteSearch { background: transparent; color: %3; }"
                       "#commandPaletteDivider { background: %4; }"
                       "#commandPaletteHeading { color: %5; }"
                       "#commandPaletteEmpty { color: %5; }"
                       "#commandPaletteResults { background: transparent; }")
            .arg(cssColor(panelBackground(dark)), cssColor(accent), cssColor(theme.textPrimary),
                 cssColor(theme.divider), cssColor(QColor::fromRgba(headingGrey))));
    QPalette palette = m_search->palette();
    palette.setColor(QPalette::PlaceholderText, QColor::fromRgba(headingGrey));
    m_search->setPalette(palette);
    m_list->viewport()->setAutoFillBackground(false);
    m_symbol->update();
    m_list->viewport()->update();
}

// Accessible names follow the locale. The final _refresh rebuilds the heading, whose text is
// locale-dependent.
void QuillBayCommandPalette::_retranslate()
{
    m_search->setPlaceholderText(m_locale.commandSearchHint());
    m_search->setAccessibleName(m_locale.commandSearchHint());
    m_list->setAccessibleName(m_locale.notesCategory());
    m_empty->setText(m_locale.noNotesFound());
    setAccessibleName(m_locale.commandSearchHint());
    _refresh(false);
}

} // namespace qb
