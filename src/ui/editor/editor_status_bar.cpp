/*
 * Draws the editor's bottom line from four child widgets that it places by hand: a counts label, a
 * painted save dot, a save-state label and an updated-time label. setNote rebuilds the count text
 * only when the content buffer changes, formats the update time, then calls refreshSaveStatus.
 * refreshSaveStatus reads the store's autosave state to pick the text, dot colour, weight and
 * tooltip. Every path ends in _place, which also runs on each resize. applyTheme must store the
 * theme first, because refreshSaveStatus and paintEvent read its colours and font.
 */
#include "ui/editor/editor_status_bar.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"

#include <QDateTime>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

namespace qb {

namespace {

constexpr QRgb savedGreen = 0xFF10B981;
constexpr QRgb savingAmber = 0xFFFFC107;
constexpr QRgb failedRed = 0xFFFF5252;
constexpr int sideMargin = 24;
constexpr int verticalMargin = 8;
constexpr int spacing = 6;
// Gap between the save text and the time: 6 + 14 = 20 pixels, wider than the gap between the other
// items.
constexpr int timeGap = spacing + 14;
constexpr int dotSize = 6;
// Beyond a text's advance, so no glyph's overhang is clipped.
constexpr int textRoom = 4;

// The 6-by-6 dot of the save indicator.
class SaveDot : public QWidget
{
public:
    // The fixed 6 matches dotSize, which _place uses to centre the dot.
    explicit SaveDot(QWidget *parent) : QWidget(parent) { setFixedSize(6, 6); }

    void setColor(const QColor &color)
    {
        // refreshSaveStatus calls this on every status change, so an unchanged colour skips the
        // repaint.
        if (color == m_color)
            return;
        m_color = color;
        update();
    }
    QColor color() const { return m_color; }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(QRectF(rect()));
    }

private:
    QColor m_color;
};

// UTC timestamps are converted from their instant to local time; other timestamps keep their
// stored wall-clock fields.
QDateTime localDateTime(const Timestamp &time)
{
    if (time.isUtc())
        return QDateTime::fromMSecsSinceEpoch(time.instantMicros() / 1000);
    // The wall-clock fields as stored, without a zone conversion.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(time.wallMicros() / 1000, QTimeZone::utc());
    // A date and time with no zone make a local QDateTime with the same fields, so formatting
    // prints them unshifted.
    return QDateTime(wall.date(), wall.time());
}

} // namespace

EditorStatusBar::EditorStatusBar(NoteProvider &notes, LocaleProvider &locale, QWidget *parent)
    : QWidget(parent), m_notes(notes), m_locale(locale)
{
    setObjectName(QStringLiteral("editorStatusBar"));
    m_counts = new QLabel(this);
    m_counts->setObjectName(QStringLiteral("noteCounts"));
    m_dot = new SaveDot(this);
    m_dot->setObjectName(QStringLiteral("saveStatusDot"));
    m_saveText = new QLabel(this);
    m_saveText->setObjectName(QStringLiteral("saveStatusText"));
    m_updated = new QLabel(this);
    m_updated->setObjectName(QStringLiteral("noteUpdated"));
}

int EditorStatusBar::_lineHeight() const
{
    // Takes the tallest of both fonts and the counts label's own hint, so neither text is clipped
    // vertically.
    return std::max({m_counts->fontMetrics().height(), m_saveText->fontMetrics().height(),
                     m_counts->sizeHint().height()});
}

QSize EditorStatusBar::sizeHint() const
{
    return {0, verticalMargin + _lineHeight() + verticalMargin};
}

QSize EditorStatusBar::minimumSizeHint() const
{
    return sizeHint();
}

void EditorStatusBar::resizeEvent(QResizeEvent *event)
{
    QWidget::resizeEvent(event);
    _place();
}

void EditorStatusBar::_place()
{
    const QFontMetrics counts = m_counts->fontMetrics();
    const QFontMetrics save = m_saveText->fontMetrics();
    const QFontMetrics updated = m_updated->fontMetrics();
    // Never negative: a width of 40 gives a room of 0, and every placed width then collapses to 0.
    const int room = std::max(0, width() - 2 * sideMargin);
    const int lineHeight = _lineHeight();
    const int top = (height() - lineHeight) / 2;

    const int countsWidth = counts.horizontalAdvance(m_countsText) + textRoom;
    const int saveWidth = save.horizontalAdvance(m_saveStatusText) + textRoom;
    const int saveBlock = dotSize + spacing + saveWidth;
    // The time goes first, then its "Updated" word; only then are the counts cut.
    QString time = m_updatedText;
    int timeWidth = updated.horizontalAdvance(time) + textRoom;
    // Example with counts 150, a save block of 6 + 6 + 90 and a room of 400: 150 + 6 + 102 + 20 =
    // 278 fixed. A 150-pixel time needs 428 and fails; a shortened 110-pixel time needs 388 and
    // fits.
    const auto fits = [&](int width) { return countsWidth + spacing + saveBlock + timeGap + width <= room; };
    if (!fits(timeWidth)) {
        // Keeps the text after the first space, so "Updated Mar 5, 2025  14:07" becomes "Mar 5,
        // 2025  14:07". With no space, indexOf gives -1 and the whole text is kept.
        time = m_updatedText.mid(m_updatedText.indexOf(u' ') + 1);
        timeWidth = updated.horizontalAdvance(time) + textRoom;
        if (!fits(timeWidth)) {
            time.clear();
            timeWidth = 0;
        }
    }
    const int timeBlock = time.isEmpty() ? 0 : timeGap + timeWidth;
    // The save text gets what the time and dot leave, and the counts get what remains after that.
    // Example with a room of 200 and no time: the save text fits at 96, and the counts get
    // min(150, 200 - 12 - 96 - 6) = 86.
    const int savePlaced = std::min(saveWidth, std::max(0, room - timeBlock - dotSize - spacing));
    const int countsPlaced =
        std::min(countsWidth, std::max(0, room - timeBlock - dotSize - spacing - savePlaced - spacing));

    // The elide width subtracts textRoom, so a cut text keeps the same overhang margin as a whole
    // one.
    m_counts->setText(countsPlaced < countsWidth
                          ? counts.elidedText(m_countsText, Qt::ElideRight, countsPlaced - textRoom)
                          : m_countsText);
    // The full counts appear as a tooltip only while the label shows them cut.
    m_counts->setToolTip(countsPlaced < countsWidth ? m_countsText : QString());
    m_counts->setGeometry(sideMargin, top, countsPlaced, lineHeight);

    int right = width() - sideMargin;
    m_updated->setText(time);
    // A shortened or hidden time keeps its full text in the tooltip.
    m_updated->setToolTip(time == m_updatedText ? QString() : m_updatedText);
    m_updated->setVisible(!time.isEmpty());
    m_updated->setGeometry(right - timeWidth, top, timeWidth, lineHeight);
    right -= timeBlock;
    m_saveText->setText(savePlaced < saveWidth
                            ? save.elidedText(m_saveStatusText, Qt::ElideRight, savePlaced - textRoom)
                            : m_saveStatusText);
    m_saveText->setGeometry(right - savePlaced, top, savePlaced, lineHeight);
    right -= savePlaced + spacing;
    // The dot sits one spacing left of the save text and is centred in the full widget height.
    m_dot->move(right - dotSize, (height() - dotSize) / 2);
}

QString EditorStatusBar::updatedText(const Timestamp &time)
{
    // The English locale keeps month names fixed whatever the system locale is.
    return QStringLiteral("Updated ") +
           QLocale(QLocale::English).toString(localDateTime(time), QStringLiteral("MMM d, yyyy  HH:mm"));
}

void EditorStatusBar::setNote(const Note &note)
{
    // Compares the shared buffer's address and length rather than the text, so an unchanged note
    // skips the word count. The null check forces the first count.
    if (m_countedContent.isNull() || !(note.content().constData() == m_countedContent.constData() &&
                                       note.content().size() == m_countedContent.size())) {
        m_countedContent = note.content();
        m_countsText = QStringLiteral("%1 words  \u2022  %2 characters")
                           .arg(note.wordCount())
                           .arg(note.content().size());
    }
    m_updatedText = updatedText(note.updatedAt());
    refreshSaveStatus();
}

void EditorStatusBar::refreshSaveStatus()
{
    QString text;
    QColor dot;
    bool semiBold = false;
    QString tooltip;
    switch (m_notes.autoSaveStatus()) {
    case AutoSaveStatus::idle:
        text = QStringLiteral("Saved locally");
        // The idle dot is grey and follows the theme's darkness, unlike the fixed status colours.
        dot = QColor::fromRgba(m_theme.dark ? 0xFF8E96A4 : 0xFF5A6270);
        break;
    case AutoSaveStatus::saving:
        text = QStringLiteral("Saving...");
        dot = QColor::fromRgba(savingAmber);
        semiBold = true;
        break;
    case AutoSaveStatus::saved:
        text = QStringLiteral("Saved locally just now");
        dot = QColor::fromRgba(savedGreen);
        break;
    case AutoSaveStatus::failed:
        // Only the failure text follows the locale, and its tooltip carries the store's last save
        // error.
        text = m_locale.choose(QStringLiteral("Not saved \u2014 retrying"),
                               QStringLiteral("未保存 \u2014 再試行中"));
        dot = QColor::fromRgba(failedRed);
        tooltip = m_notes.lastSaveError();
        break;
    }
    m_saveStatusText = text;
    m_saveText->setToolTip(tooltip);
    m_dot->setToolTip(tooltip);
    // The font is rebuilt from the theme each time, so the bold weight from "Saving..." does not
    // linger.
    QFont font = m_theme.bodySmall.font();
    font.setWeight(semiBold ? QFont::DemiBold : QFont::Normal);
    m_saveText->setFont(font);
    // m_dot is declared as QWidget but is always the SaveDot made in the constructor.
    static_cast<SaveDot *>(m_dot)->setColor(dot);
    // The save text's width changes with its wording and weight, so the whole line is placed
    // again.
    _place();
}

void EditorStatusBar::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.textTertiary);
    for (QLabel *label : {m_counts, m_saveText, m_updated}) {
        label->setPalette(palette);
        label->setFont(theme.bodySmall.font());
    }
    // The line height follows the new font.
    updateGeometry();
    // Rerun because the idle dot colour and the save font both come from m_theme.
    refreshSaveStatus();
    update();
}

void EditorStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
    // Thin divider across the top edge, with its thickness and colour from the theme.
    painter.fillRect(QRect(0, 0, width(), m_theme.dividerThickness), m_theme.divider);
}

} // namespace qb
