#pragma once

#include "core/model/note.h"

#include <QAbstractListModel>
#include <QList>
#include <QPointer>
#include <QSet>
#include <QVariantAnimation>
#include <QWidget>

class QLabel;
class QLineEdit;
class QListView;
class QStackedWidget;

namespace qb {

class LocaleProvider;
class NoteProvider;
class TesselKbdBadge;
class ThemeProvider;

// The palette's results: the notes it lists, in note-list order.
class CommandPaletteModel : public QAbstractListModel
{
    Q_OBJECT

public:
    static constexpr int noteIdRole = Qt::UserRole + 1;
    static constexpr int previewRole = Qt::UserRole + 2;
    static constexpr int favoriteRole = Qt::UserRole + 3;
    static constexpr int recentCount = 5;

    explicit CommandPaletteModel(QObject *parent = nullptr);

    // The palette's rules: the live notes of unlocked folders; the first five for an empty
    // query, else those whose title, content or a tag contains it (trimmed, any case).
    static QList<Note> results(const NoteProvider &notes, const QString &searchText);
    // "Untitled" for an empty title.
    static QString displayTitle(const Note &note);
    // The content without Markdown marks, trimmed, on one line.
    static QString previewText(const Note &note);

    // A new search resets; the same notes in the same order only repaint what changed.
    void setResults(QList<Note> results, bool newSearch);
    const QList<Note> &notes() const { return m_notes; }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

private:
    QList<Note> m_notes;
};

// The keyboard-driven note finder (Ctrl+K): a panel at the top centre of the window over a
// dim layer, both children of the window. Typing narrows the notes, the arrows move the
// highlight, Enter or a click selects the note in the store and closes the palette;
// Escape or a click outside closes it without a change. Deletes itself when closed.
class QuillBayCommandPalette : public QWidget
{
    Q_OBJECT

public:
    static constexpr int panelWidth = 640;
    static constexpr int topOffset = 80;
    static constexpr int sideMargin = 24;
    static constexpr int maxListHeight = 280;
    static constexpr int rowHeight = 56; // entry plus the gap below it
    static constexpr int highlightMs = 100;

    QuillBayCommandPalette(NoteProvider &notes, ThemeProvider &theme, LocaleProvider &locale,
                           QWidget *window);
    ~QuillBayCommandPalette() override;
    Q_DISABLE_COPY_MOVE(QuillBayCommandPalette)

    // Shows the palette over its window and focuses the search field.
    void open();

    int highlightedIndex() const { return m_highlighted; }
    // For the delegate: how far the highlight has moved onto (1) or off (0) row.
    qreal highlightAmount(int row) const;

    QWidget *panel() const { return m_panel; }
    QLineEdit *searchField() const { return m_search; }
    QListView *resultList() const { return m_list; }
    CommandPaletteModel *model() const { return m_model; }

Q_SIGNALS:
    void closed();
    // A note was chosen with Enter or a click, selected in the store, and the palette closed.
    void noteOpened(const QString &noteId);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void _refresh(bool newSearch);
    void _setHighlighted(int row);
    void _activate(int row);
    void _close();
    void _reposition();
    void _restyle();
    void _retranslate();

    NoteProvider &m_notes;
    ThemeProvider &m_theme;
    LocaleProvider &m_locale;
    QPointer<QWidget> m_previousFocus;
    QWidget *m_panel = nullptr;
    QWidget *m_symbol = nullptr;
    QLineEdit *m_search = nullptr;
    TesselKbdBadge *m_escBadge = nullptr;
    QWidget *m_divider = nullptr;
    QLabel *m_heading = nullptr;
    QStackedWidget *m_body = nullptr;
    QListView *m_list = nullptr;
    QLabel *m_empty = nullptr;
    CommandPaletteModel *m_model = nullptr;
    int m_highlighted = 0;
    int m_previousHighlighted = -1;
    QVariantAnimation m_highlightAnimation;
    bool m_closing = false;
    // Keys pressed in the search field and not yet released: a second press of one is a
    // repeat of a held key.
    QSet<int> m_heldKeys;
    struct KeyRelease
    {
        int key = 0;
        quint64 timestamp = 0;
    };
    KeyRelease m_lastRelease;
};

} // namespace qb
