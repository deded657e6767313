/*
 * Builds the column of the note list. At the top is a header with the search field, the search
 * chip, the view title, the sort button and the new-note or empty-trash button; below it are the
 * list view with its model and card delegate, an empty-state placeholder and a footer with the
 * count and sort order. Each store change or ready signal runs _rebuild(), which refreshes the
 * model first and then updates the header, empty state, footer and current row from it. A locale
 * change relabels the widgets and then rebuilds; a settings change switches the card style. An
 * event filter draws the new-note button's keyboard focus ring on the header and forwards list
 * navigation keys from the search field to the list.
 */
#include "ui/notelist/note_list_panel.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "core/state/settings_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/dialog_backdrop.h"
#include "ui/components/message_bar.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/components/tessel_kbd_badge.h"
#include "ui/components/tessel_search_input.h"
#include "ui/dialogs/confirm_dialog.h"
#include "ui/notelist/note_list_model.h"
#include "ui/notelist/note_list_view.h"
#include "ui/shell/app_stores.h"
#include "ui/theme/icons.h"

#include <QCoreApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <array>
#include <chrono>
#include <utility>

namespace qb {

namespace {

constexpr int sidePadding = 12;
constexpr int listLeftPadding = 4;
constexpr int sortEntryHeight = 36;
constexpr int sortCheckSize = 16;
// ARGB red used for the empty-trash button's icon, text and border.
constexpr QRgb redAccent = 0xFFFF5252;
constexpr int newNoteRingOffset = 4; // how far the focus ring stands around the button
constexpr int newNoteRingWidth = 2;

// Values are written as 0xAARRGGBB, so the top byte is the alpha.
QColor rgba(quint32 value)
{
    return QColor::fromRgba(value);
}

// The order of the entries in the sort menu.
constexpr std::array<NoteSortOrder, 6> sortOrders = {
    NoteSortOrder::manual,   NoteSortOrder::updatedAtDesc, NoteSortOrder::updatedAtAsc,
    NoteSortOrder::titleAsc, NoteSortOrder::titleDesc,     NoteSortOrder::createdAtDesc,
};

// Four labels come from the locale; the oldest-first and Z-to-A orders have fixed English text.
// The final return covers a value outside the enum.
QString sortMenuLabel(NoteSortOrder order, const LocaleProvider &locale)
{
    switch (order) {
    case NoteSortOrder::manual:
        return locale.sortByManual();
    case NoteSortOrder::updatedAtDesc:
        return locale.sortByUpdated();
    case NoteSortOrder::updatedAtAsc:
        return QStringLiteral("Updated (Oldest)");
    case NoteSortOrder::titleAsc:
        return locale.sortByTitle();
    case NoteSortOrder::titleDesc:
        return QStringLiteral("Title (Z → A)");
    case NoteSortOrder::createdAtDesc:
        return locale.sortByCreated();
    }
    return {};
}

// Stable names used only to build the object names of the menu entries.
QString sortOrderName(NoteSortOrder order)
{
    switch (order) {
    case NoteSortOrder::manual:
        return QStringLiteral("manual");
    case NoteSortOrder::updatedAtDesc:
        return QStringLiteral("updatedAtDesc");
    case NoteSortOrder::updatedAtAsc:
        return QStringLiteral("updatedAtAsc");
    case NoteSortOrder::titleAsc:
        return QStringLiteral("titleAsc");
    case NoteSortOrder::titleDesc:
        return QStringLiteral("titleDesc");
    case NoteSortOrder::createdAtDesc:
        return QStringLiteral("createdAtDesc");
    }
    return {};
}

// One entry of the sort menu: 36 px high, a check mark (or its empty place) and the label,
// bold in the accent colour when it is the current order.
class SortEntry : public QWidget
{
public:
    SortEntry(QWidgetAction *action, const QString &label, bool current, const ThemeData &theme)
        : m_action(action), m_label(label), m_current(current), m_theme(theme)
    {
        // The entry has a fixed 36 px height, and StrongFocus lets the keyboard reach it inside
        // the menu.
        setFixedHeight(sortEntryHeight);
        setMinimumWidth(200);
        setMouseTracking(true);
        setAttribute(Qt::WA_Hover);
        setFocusPolicy(Qt::StrongFocus);
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(label);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Hover and keyboard focus share one highlight; the enter, leave and focus handlers below
        // repaint so it follows both.
        if (underMouse() || hasFocus())
            painter.fillRect(rect(), m_theme.dark ? rgba(0xFF262831) : rgba(0xFFE5E7EB));
        // The check sits at x 12 and is centred vertically: in a 36 px row, y is (36 - 16) / 2 =
        // 10.
        const QRect check(12, (height() - sortCheckSize) / 2, sortCheckSize, sortCheckSize);
        if (m_current)
            icons::paint(painter, check, u"check_rounded", m_theme.primary, sortCheckSize);
        TextStyle style = m_theme.bodyMedium;
        style.weight = m_current ? QFont::Bold : QFont::Normal;
        painter.setFont(style.font());
        painter.setPen(m_current ? m_theme.primary : m_theme.textPrimary);
        // check.right() is 12 + 16 - 1 = 27, so the label starts at x 38 and stops 12 px from the
        // right edge.
        painter.drawText(rect().adjusted(check.right() + 11, 0, -12, 0), Qt::AlignLeft | Qt::AlignVCenter,
                         m_label);
    }
    QSize sizeHint() const override
    {
        TextStyle style = m_theme.bodyMedium;
        style.weight = QFont::Bold;
        // The width is measured in bold for every entry, so the current, bold entry is not cut
        // off; 60 px leaves room for the check and the margins, and the floor is 200.
        return {std::max(200, QFontMetrics(style.font()).horizontalAdvance(m_label) + 60), sortEntryHeight};
    }
    void enterEvent(QEnterEvent *) override { update(); }
    void leaveEvent(QEvent *) override { update(); }
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        // Only a release inside the entry chooses it; dragging off cancels.
        if (rect().contains(event->position().toPoint()))
            choose();
    }
    void keyPressEvent(QKeyEvent *event) override
    {
        // Return, Enter and Space choose the entry; other keys such as the arrows go on to the
        // menu.
        if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter || event->key() == Qt::Key_Space)
            choose();
        else
            QWidget::keyPressEvent(event);
    }
    void focusInEvent(QFocusEvent *) override { update(); }
    void focusOutEvent(QFocusEvent *) override { update(); }

private:
    // The menu is read before triggering and closed last: the sort menu is built with
    // WA_DeleteOnClose, so nothing should touch this entry after the close.
    void choose()
    {
        QWidget *menu = parentWidget();
        m_action->trigger();
        if (menu)
            menu->close();
    }

    QWidgetAction *m_action;
    QString m_label;
    bool m_current;
    ThemeData m_theme;
};

// The chip of an active search: accent tint, funnel, the search text and a close mark.
class SearchChip : public QWidget
{
public:
    explicit SearchChip(QWidget *parent) : QWidget(parent) {}
    void setAccent(const QColor &accent)
    {
        m_accent = accent;
        update();
    }

protected:
    // Only the tint, border and funnel are painted here; the text and close mark are child widgets
    // whose 26 px left margin clears the 14 px funnel drawn at x 8.
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath path;
        // Moving the edge in by half a pixel puts the 1 px border on whole pixels, so it stays
        // sharp.
        path.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 6, 6);
        painter.fillPath(path, withAlpha(m_accent, 0.15));
        painter.setPen(QPen(withAlpha(m_accent, 0.40), 1));
        painter.drawPath(path);
        icons::paint(painter, QRectF(8, (height() - 14) / 2.0, 14, 14), u"filter_alt_rounded", m_accent, 14);
    }

private:
    QColor m_accent;
};

QString buttonStyle(const QColor &background, const QColor &text, const QColor &border)
{
    // Disabled buttons drop the fill and show text and border at 35% of the text colour; focus
    // thickens the border to 2 px.
    return QStringLiteral("QPushButton { background: %1; color: %2; border: 1px solid %3; border-radius: 6px;"
                          " padding: 5px 10px; font-size: 12px; font-weight: 600; }"
                          "QPushButton:disabled { background: transparent; color: %4; border-color: %4; }"
                          "QPushButton:focus { outline: none; border: 2px solid %3; }")
        .arg(cssColor(background), cssColor(text), cssColor(border), cssColor(withAlpha(text, 0.35)));
}

} // namespace

// Footer names are fixed English whatever the interface language, unlike part of the sort menu.
QString NoteListPanel::footerLabel(NoteSortOrder order)
{
    switch (order) {
    case NoteSortOrder::manual:
        return QStringLiteral("Custom Order (Drag)");
    case NoteSortOrder::updatedAtDesc:
        return QStringLiteral("Updated (Newest)");
    case NoteSortOrder::updatedAtAsc:
        return QStringLiteral("Updated (Oldest)");
    case NoteSortOrder::titleAsc:
        return QStringLiteral("Title (A → Z)");
    case NoteSortOrder::titleDesc:
        return QStringLiteral("Title (Z → A)");
    case NoteSortOrder::createdAtDesc:
        return QStringLiteral("Created (Newest)");
    }
    return {};
}

NoteListPanel::NoteListPanel(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("noteListPanel"));
    NoteProvider &notes = stores.notes();
    ThemeProvider &theme = stores.theme();
    // The theme is set before any widget is built; applyTheme() near the end styles them once all
    // exist.
    m_theme = TesselTheme::forMode(theme.isDark(), theme.accentColor());

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    m_header = new QWidget(this);
    auto *header = new QVBoxLayout(m_header);
    header->setContentsMargins(sidePadding, sidePadding, sidePadding, 10);
    header->setSpacing(10);

    m_search = new TesselSearchInput(theme, m_header);
    m_search->setObjectName(QStringLiteral("noteListSearch"));
    connect(m_search, &TesselSearchInput::textEdited, this,
            [this](const QString &text) { m_stores.notes().setSearchQuery(text); });
    connect(m_search, &TesselSearchInput::cleared, this,
            [this] { m_stores.notes().setSearchQuery(QString()); });
    // Up and Down in the search field move through the list without leaving the field.
    m_search->lineEdit()->installEventFilter(this);
    header->addWidget(m_search);

    m_chip = new SearchChip(m_header);
    m_chip->setObjectName(QStringLiteral("searchChip"));
    auto *chipLayout = new QHBoxLayout(m_chip);
    // The 26 px left margin leaves room for the funnel the chip paints.
    chipLayout->setContentsMargins(26, 3, 4, 3);
    chipLayout->setSpacing(4);
    m_chipText = new QLabel(m_chip);
    m_chipText->setObjectName(QStringLiteral("searchChipText"));
    m_chipText->setTextFormat(Qt::PlainText);
    chipLayout->addWidget(m_chipText, 1);
    m_chipClose = new TesselIconButton(theme, QStringLiteral("close_rounded"), 12, m_chip);
    m_chipClose->setObjectName(QStringLiteral("searchChipClose"));
    m_chipClose->setToolTipText(QStringLiteral("Clear search"));
    // Clears both the field and the store's query, so the two stay in step.
    connect(m_chipClose, &TesselIconButton::clicked, this, [this] {
        m_search->setText(QString());
        m_stores.notes().setSearchQuery(QString());
    });
    chipLayout->addWidget(m_chipClose);
    m_chip->hide();
    header->addWidget(m_chip, 0, Qt::AlignLeft);

    auto *row = new QHBoxLayout;
    row->setSpacing(6);
    m_title = new QLabel(m_header);
    m_title->setObjectName(QStringLiteral("viewTitle"));
    m_title->setTextFormat(Qt::PlainText);
    m_title->setMinimumWidth(20);
    // An Ignored horizontal policy stops a long folder name from widening the header;
    // _elideTitle() shortens the text to fit instead.
    m_title->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    row->addWidget(m_title, 1);
    m_sortButton = new TesselIconButton(theme, QStringLiteral("sort_rounded"), 18, m_header);
    m_sortButton->setObjectName(QStringLiteral("sortButton"));
    connect(m_sortButton, &TesselIconButton::clicked, this, &NoteListPanel::_showSortMenu);
    row->addWidget(m_sortButton);
    m_newNoteButton = new QPushButton(m_header);
    m_newNoteButton->setObjectName(QStringLiteral("newNoteButton"));
    m_newNoteButton->setCursor(Qt::PointingHandCursor);
    connect(m_newNoteButton, &QPushButton::clicked, this, [this] { m_stores.notes().createNote(); });
    // Its focus ring is drawn by the header around it (an accent ring on the accent fill would
    // not show).
    m_newNoteButton->installEventFilter(this);
    // The header is watched too, because the ring is painted during the header's paint event.
    m_header->installEventFilter(this);
    row->addWidget(m_newNoteButton);
    m_emptyTrashButton = new QPushButton(m_header);
    m_emptyTrashButton->setObjectName(QStringLiteral("emptyTrashButton"));
    m_emptyTrashButton->setCursor(Qt::PointingHandCursor);
    connect(m_emptyTrashButton, &QPushButton::clicked, this, &NoteListPanel::_confirmEmptyTrash);
    row->addWidget(m_emptyTrashButton);
    header->addLayout(row);
    layout->addWidget(m_header);

    // The model reads the store's view once when built; later reads come only through refresh() in
    // _rebuild().
    m_model = new NoteListModel(notes, this);
    m_delegate = new NoteCardDelegate(this);
    m_view = new NoteListView(*m_model, *m_delegate, this);
    m_view->setObjectName(QStringLiteral("noteList"));
    m_view->setAccessibleName(QStringLiteral("Notes"));
    m_view->setSpacing(0);
    auto *listArea = new QHBoxLayout;
    listArea->setContentsMargins(listLeftPadding, 8, sidePadding - 4, 0);
    listArea->addWidget(m_view);
    layout->addLayout(listArea, 1);
    connect(m_view, &NoteListView::noteActivated, this,
            [this](const QString &id) { m_stores.notes().selectNote(id); });
    connect(m_view, &NoteListView::actionTriggered, this, &NoteListPanel::_runAction);
    connect(m_view, &NoteListView::tagClicked, this,
            [this](const QString &tag) { m_stores.notes().setSearchQuery(QLatin1Char('#') + tag); });
    connect(m_view, &NoteListView::reorderRequested, this,
            [this](int oldIndex, int newIndex) { m_stores.notes().reorderNotes(oldIndex, newIndex); });

    m_emptyState = new QWidget(this);
    m_emptyState->setObjectName(QStringLiteral("noteListEmptyState"));
    auto *empty = new QVBoxLayout(m_emptyState);
    empty->addStretch(1);
    m_emptyIcon = icons::label(u"note_alt_outlined", 48, m_emptyState);
    m_emptyIcon->setObjectName(QStringLiteral("noteListEmptyIcon"));
    empty->addWidget(m_emptyIcon, 0, Qt::AlignHCenter);
    m_emptyTrashIcon = icons::label(u"delete_outline_rounded", 48, m_emptyState);
    m_emptyTrashIcon->setObjectName(QStringLiteral("trashEmptyIcon"));
    empty->addWidget(m_emptyTrashIcon, 0, Qt::AlignHCenter);
    m_emptyText = new QLabel(m_emptyState);
    m_emptyText->setObjectName(QStringLiteral("noteListEmptyText"));
    m_emptyText->setAlignment(Qt::AlignCenter);
    empty->addWidget(m_emptyText, 0, Qt::AlignHCenter);
    // A stretch of 1 above and 2 below places the icon and text above the middle.
    empty->addStretch(2);
    layout->addWidget(m_emptyState, 1);
    m_emptyState->hide();

    m_footer = new QWidget(this);
    auto *footer = new QHBoxLayout(m_footer);
    footer->setContentsMargins(sidePadding, 8, sidePadding, 8);
    m_footerText = new QLabel(m_footer);
    m_footerText->setObjectName(QStringLiteral("noteListFooter"));
    m_footerText->setTextFormat(Qt::PlainText);
    m_footerText->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
    footer->addWidget(m_footerText, 1);
    m_newNoteBadge = new TesselKbdBadge(theme, QStringLiteral("Ctrl+N"), m_footer);
    m_newNoteBadge->setObjectName(QStringLiteral("newNoteShortcut"));
    footer->addWidget(m_newNoteBadge);
    layout->addWidget(m_footer);

    // The tab chain runs search, chip close, sort, new note, empty trash, list; hidden widgets are
    // skipped.
    setTabOrder(m_search->lineEdit(), m_chipClose);
    setTabOrder(m_chipClose, m_sortButton);
    setTabOrder(m_sortButton, m_newNoteButton);
    setTabOrder(m_newNoteButton, m_emptyTrashButton);
    setTabOrder(m_emptyTrashButton, m_view);

    // ready also rebuilds, so the loading placeholder gives way to the notes.
    connect(&notes, &NoteProvider::changed, this, &NoteListPanel::_rebuild);
    connect(&notes, &NoteProvider::ready, this, &NoteListPanel::_rebuild);
    connect(&stores.locale(), &LocaleProvider::changed, this, &NoteListPanel::_retranslate);
    connect(&stores.settings(), &SettingsProvider::changed, this, &NoteListPanel::_applyCardStyle);

    // This order is needed because applyTheme() styles the widgets built above, and _retranslate()
    // ends in _rebuild(), which fills the list and sets visibility.
    applyTheme(m_theme);
    _applyCardStyle();
    _retranslate();
    warmUpAfterFirstPaint(
        *this, [this] { return !m_stores.notes().isLoaded(); }, [this] { m_delegate->warmUpFonts(); });
}

void NoteListPanel::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    m_delegate->setTheme(theme);
    const bool dark = theme.dark;
    const QColor grey = rgba(dark ? 0xFF6B7280 : 0xFF9CA3AF);
    TextStyle titleStyle = theme.bodyLarge;
    titleStyle.weight = QFont::Bold;
    m_title->setFont(titleStyle.font());
    m_title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.textPrimary)));
    m_sortButton->setColor(theme.primary);
    // The cast is sound because m_chip was created as a SearchChip in the constructor.
    static_cast<SearchChip *>(m_chip)->setAccent(theme.primary);
    TextStyle chipStyle = theme.bodySmall;
    chipStyle.weight = QFont::Bold;
    m_chipText->setFont(chipStyle.font());
    m_chipText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(theme.primary)));
    m_chipClose->setColor(theme.primary);

    m_newNoteButton->setIcon(icons::icon(u"add_rounded", Qt::white, 16));
    // The new-note button has white text and icon on an accent fill with a border in the same
    // colour.
    m_newNoteButton->setStyleSheet(buttonStyle(theme.primary, Qt::white, theme.primary));
    m_emptyTrashButton->setIcon(icons::icon(u"delete_forever_rounded", rgba(redAccent), 16));
    m_emptyTrashButton->setStyleSheet(buttonStyle(Qt::transparent, rgba(redAccent), rgba(redAccent)));

    QPalette iconPalette = m_emptyIcon->palette();
    iconPalette.setColor(QPalette::WindowText, rgba(dark ? 0xFF4B5563 : 0xFF9CA3AF));
    m_emptyIcon->setPalette(iconPalette);
    m_emptyTrashIcon->setPalette(iconPalette);
    m_emptyText->setFont(theme.bodyMedium.font());
    m_emptyText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(grey)));
    m_footerText->setFont(theme.bodySmall.font());
    m_footerText->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(grey)));
    // The scroll bar is a thin 8 px track with a rounded handle of at least 24 px and no arrow
    // buttons.
    m_view->verticalScrollBar()->setStyleSheet(
        QStringLiteral("QScrollBar:vertical { background: transparent; width: 8px; margin: 0; }"
                       "QScrollBar::handle:vertical { background: %1; border-radius: 3px; min-height: 24px;"
                       " margin: 0 1px; }"
                       "QScrollBar::add-line, QScrollBar::sub-line { height: 0; }"
                       "QScrollBar::add-page, QScrollBar::sub-page { background: transparent; }")
            .arg(cssColor(rgba(dark ? 0xFF2E303A : 0xFFD1D5DB))));
    m_view->viewport()->update();
    update();
}

void NoteListPanel::setMessageBar(MessageBar *bar)
{
    m_messageBar = bar;
}

void NoteListPanel::focusSearch()
{
    m_search->lineEdit()->setFocus(Qt::ShortcutFocusReason);
    m_search->lineEdit()->selectAll();
}

void NoteListPanel::_applyCardStyle()
{
    const bool compact = m_stores.settings().noteCardStyle() == NoteCardStyle::compactTitleOnly;
    // If the style is unchanged, the costly relayout below is skipped.
    if (compact == m_delegate->isCompact())
        return;
    m_delegate->setCompact(compact);
    // Card heights depend on compact mode, so the items are laid out again before the repaint.
    m_view->doItemsLayout();
    m_view->viewport()->update();
    // Every card changes height: the selected one would end up elsewhere.
    if (m_view->currentIndex().isValid())
        m_view->scrollTo(m_view->currentIndex());
}

void NoteListPanel::_retranslate()
{
    const LocaleProvider &locale = m_stores.locale();
    m_search->setHintText(locale.searchPlaceholder());
    m_search->lineEdit()->setAccessibleName(locale.searchPlaceholder());
    m_sortButton->setToolTipText(locale.sortByUpdated());
    m_newNoteButton->setText(locale.newNoteBtn());
    m_newNoteButton->setAccessibleName(locale.newNoteBtn());
    m_emptyTrashButton->setText(locale.trashBin());
    m_emptyTrashButton->setAccessibleName(QStringLiteral("Empty Trash"));
    _rebuild();
}

void NoteListPanel::_rebuild()
{
    NoteProvider &notes = m_stores.notes();
    const LocaleProvider &locale = m_stores.locale();
    m_model->refresh();
    // The delegate gets the query so it can highlight matches on the cards.
    m_delegate->setSearchQuery(notes.searchQuery());
    const bool trash = m_model->isTrashView();
    const int count = m_model->rowCount();

    // A query made only of spaces shows no chip, even though the store keeps it.
    const bool searching = !notes.searchQuery().trimmed().isEmpty();
    if (searching)
        m_chipText->setText(notes.searchQuery());
    m_chip->setVisible(searching);

    QString title;
    // The title is chosen in this order: trash first, then favourites, then a real folder,
    // otherwise all notes.
    if (trash)
        title = locale.trashBin();
    else if (notes.selectedFolderId() == favoritesView)
        title = locale.favorites();
    else if (const std::optional<Folder> folder = notes.selectedFolder())
        title = folder->name();
    else
        title = locale.allNotes();
    // The title is only elided again when it changes; resizeEvent() handles changes in width.
    if (title != m_fullTitle) {
        m_fullTitle = title;
        _elideTitle();
    }
    m_newNoteButton->setVisible(!trash);
    m_emptyTrashButton->setVisible(trash);
    // Emptying is disabled when the trash has no notes.
    m_emptyTrashButton->setEnabled(trash && count > 0);

    const bool loading = !notes.isLoaded();
    // The placeholder text is only set when the placeholder will be shown.
    if (loading || count == 0) {
        m_emptyIcon->setVisible(!loading && !trash);
        m_emptyTrashIcon->setVisible(!loading && trash);
        m_emptyText->setText(
            loading ? locale.choose(QStringLiteral("Loading notes…"), QStringLiteral("メモを読み込み中…"))
            : trash ? QStringLiteral("Trash is empty")
                    : QStringLiteral("No notes found"));
    }
    m_view->setVisible(!loading && count > 0);
    m_emptyState->setVisible(loading || count == 0);

    // No count while loading: "0 notes" would read as notes gone.
    m_footerText->setText(loading ? QString()
                                  : QString::number(count) + QStringLiteral(" notes  •  ") +
                                        footerLabel(notes.sortOrder()));

    const QString selected = notes.selectedNoteId().value_or(QString());
    const int row = m_model->rowOf(selected);
    // The current card (where keyboard focus shows) is the selected one, or none.
    if (m_view->currentIndex().row() != row)
        m_view->setCurrentIndex(m_model->index(row));
    // Scroll to the selection when it changes or when pinning moves it: edits keep the
    // scroll position.
    const bool pinned = row >= 0 && m_model->note(row).isPinned();
    if (selected != m_selectedId || pinned != m_selectedPinned) {
        m_selectedId = selected;
        m_selectedPinned = pinned;
        if (row >= 0)
            m_view->scrollTo(m_model->index(row));
    }
}

void NoteListPanel::_elideTitle()
{
    m_title->setText(QFontMetrics(m_title->font())
                         .elidedText(m_fullTitle, Qt::ElideRight, std::max(20, m_title->width())));
    // The tooltip shows the full title only when it has been shortened; screen readers always get
    // the full name.
    m_title->setToolTip(m_title->text() == m_fullTitle ? QString() : m_fullTitle);
    m_title->setAccessibleName(m_fullTitle);
}

void NoteListPanel::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _elideTitle();
}

QRect NoteListPanel::_newNoteRingRect() const
{
    // The ring rectangle is the button's geometry in header coordinates, grown 4 px on each side.
    return m_newNoteButton->geometry().adjusted(-newNoteRingOffset, -newNoteRingOffset, newNoteRingOffset,
                                                newNoteRingOffset);
}

bool NoteListPanel::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_newNoteButton && (event->type() == QEvent::FocusIn || event->type() == QEvent::FocusOut))
        m_header->update(_newNoteRingRect().adjusted(-2, -2, 2, 2));
    // The ring is drawn only while the button is shown and has focus, and only when the window's
    // focus last moved by keyboard.
    if (watched == m_header && event->type() == QEvent::Paint && m_newNoteButton->isVisible() &&
        m_newNoteButton->hasFocus() && window()->testAttribute(Qt::WA_KeyboardFocusChange)) {
        // Keyboard focus, as the other buttons show it: an accent ring, here just outside the
        // fill with a gap of the column's colour.
        QPainter painter(m_header);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_theme.primary, newNoteRingWidth));
        painter.setBrush(Qt::NoBrush);
        // Moving in by half the stroke keeps the whole pen inside the ring rectangle; the radius 6
        // + 4 - 1 = 9 follows the button's 6 px corners at the ring's distance.
        const qreal inset = newNoteRingWidth / 2.0;
        painter.drawRoundedRect(QRectF(_newNoteRingRect()).adjusted(inset, inset, -inset, -inset),
                                6 + newNoteRingOffset - inset, 6 + newNoteRingOffset - inset);
    }
    if (watched == m_search->lineEdit() && event->type() == QEvent::KeyPress) {
        const auto *key = static_cast<QKeyEvent *>(event);
        // Shift still counts as plain, so Shift plus an arrow key is forwarded as well.
        const bool plain = !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier | Qt::MetaModifier));
        // Keys are forwarded only while the list is visible, never to a hidden list during loading
        // or when empty.
        if (plain && m_view->isVisible() &&
            (key->key() == Qt::Key_Up || key->key() == Qt::Key_Down || key->key() == Qt::Key_PageUp ||
             key->key() == Qt::Key_PageDown)) {
            // A copy goes to the view, and returning true keeps the field from moving its caret on
            // the same key.
            QKeyEvent forwarded(QEvent::KeyPress, key->key(), key->modifiers(), key->text());
            QCoreApplication::sendEvent(m_view, &forwarded);
            return true;
        }
    }
    return QWidget::eventFilter(watched, event);
}

void NoteListPanel::_showSortMenu()
{
    // The menu is rebuilt on each opening so the check follows the current order, and it deletes
    // itself when closed.
    auto *menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("sortMenu"));
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; border: 1px solid %2; padding: 4px 0; }")
                            .arg(cssColor(m_theme.surface), cssColor(m_theme.border)));
    const NoteSortOrder current = m_stores.notes().sortOrder();
    for (const NoteSortOrder order : sortOrders) {
        auto *action = new QWidgetAction(menu);
        const QString label = sortMenuLabel(order, m_stores.locale());
        action->setText(label);
        auto *entry = new SortEntry(action, label, order == current, m_theme);
        entry->setObjectName(QStringLiteral("sortEntry_") + sortOrderName(order));
        action->setDefaultWidget(entry);
        // order is captured by value, so each entry sets its own sort order.
        connect(action, &QAction::triggered, this, [this, order] { m_stores.notes().setSortOrder(order); });
        menu->addAction(action);
    }
    m_sortMenu = menu;
    // The menu opens just below the sort button's left edge.
    menu->popup(m_sortButton->mapToGlobal(QPoint(0, m_sortButton->height())));
}

void NoteListPanel::_showMessage(const QString &text, int durationMs)
{
    // Without a message bar, messages are dropped.
    if (m_messageBar)
        m_messageBar->showMessage(text, std::chrono::milliseconds(durationMs));
}

void NoteListPanel::_runAction(CardAction action, const QString &id)
{
    NoteProvider &notes = m_stores.notes();
    switch (action) {
    case CardAction::duplicate:
        notes.duplicateNote(id);
        _showMessage(QStringLiteral("Note duplicated (メモを複製しました)"), 2000);
        break;
    case CardAction::favorite:
        notes.toggleNoteFavorite(id);
        break;
    case CardAction::pin:
        notes.toggleNotePin(id);
        break;
    case CardAction::restore:
        notes.restoreNote(id);
        _showMessage(QStringLiteral("Note restored from Trash"), 2000);
        break;
    case CardAction::deleteForever:
        notes.permanentlyDeleteNote(id);
        break;
    case CardAction::remove: {
        // In the trash the Delete key asks for nothing: deleting for good takes the button.
        if (m_model->isTrashView())
            break;
        // The title is read before the delete, while the note is still in the model; an unlisted
        // note gets the text "Note".
        const int row = m_model->rowOf(id);
        const QString title = row >= 0 ? m_model->note(row).title() : QString();
        notes.softDeleteNote(id);
        const QString text = QLatin1Char('"') + (title.isEmpty() ? QStringLiteral("Note") : title) +
                             QStringLiteral("\" moved to Trash");
        if (m_messageBar)
            m_messageBar->showMessage(text, QStringLiteral("Undo"), [&notes, id] { notes.restoreNote(id); });
        break;
    }
    }
}

void NoteListPanel::_confirmEmptyTrash()
{
    // The dialog hangs on the top-level window, and true marks its confirm button as destructive.
    auto *dialog = new ConfirmDialog(
        m_stores.theme(), QStringLiteral("Empty Trash?"),
        QStringLiteral("All items in the trash will be permanently deleted. This action cannot be undone."),
        QStringLiteral("Cancel"), QStringLiteral("Empty Trash"), true, window());
    dialog->setObjectName(QStringLiteral("emptyTrashDialog"));
    connect(dialog, &ConfirmDialog::confirmed, this, [this] {
        m_stores.notes().emptyTrash();
        // The confirmation message stays for 4 seconds, twice as long as the card action messages.
        _showMessage(QStringLiteral("Trash emptied successfully"), 4000);
    });
    DialogBackdrop::open(dialog, m_theme.dialogRadius);
}

void NoteListPanel::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    // The panel paints its own background and two 1 px rules: one just under the header and one
    // just above the footer.
    painter.fillRect(rect(), m_theme.dark ? rgba(0xFF0E0F12) : rgba(0xFFF7F8FA));
    const QColor line = m_theme.dark ? rgba(0xFF262831) : rgba(0xFFE2E4EA);
    painter.fillRect(QRect(0, m_header->geometry().bottom() + 1, width(), 1), line);
    painter.fillRect(QRect(0, m_footer->geometry().top() - 1, width(), 1), line);
}

} // namespace qb
