#include "ui/editor/editor_status_bar.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"

#include <QDateTime>
#include <QHBoxLayout>
#include <QLabel>
#include <QLocale>
#include <QPainter>
#include <QTimeZone>

namespace qb {

namespace {

constexpr QRgb savedGreen = 0xFF10B981;
constexpr QRgb savingAmber = 0xFFFFC107;
constexpr QRgb failedRed = 0xFFFF5252;

// The 6-by-6 dot of the save indicator.
class SaveDot : public QWidget
{
public:
    explicit SaveDot(QWidget *parent) : QWidget(parent) { setFixedSize(6, 6); }

    void setColor(const QColor &color)
    {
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

QDateTime localDateTime(const Timestamp &time)
{
    if (time.isUtc())
        return QDateTime::fromMSecsSinceEpoch(time.instantMicros() / 1000);
    // The wall-clock fields as stored, without a zone conversion.
    const QDateTime wall = QDateTime::fromMSecsSinceEpoch(time.wallMicros() / 1000, QTimeZone::utc());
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

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 8, 24, 8);
    layout->setSpacing(6);
    layout->addWidget(m_counts);
    layout->addStretch();
    layout->addWidget(m_dot, 0, Qt::AlignVCenter);
    layout->addWidget(m_saveText);
    layout->addSpacing(14);
    layout->addWidget(m_updated);
}

QString EditorStatusBar::updatedText(const Timestamp &time)
{
    return QStringLiteral("Updated ") +
           QLocale(QLocale::English).toString(localDateTime(time), QStringLiteral("MMM d, yyyy  HH:mm"));
}

void EditorStatusBar::setNote(const Note &note)
{
    if (m_countedContent.isNull() || !(note.content().constData() == m_countedContent.constData() &&
                                       note.content().size() == m_countedContent.size())) {
        m_countedContent = note.content();
        _setCountsText(QStringLiteral("%1 words  \u2022  %2 characters")
                           .arg(note.wordCount())
                           .arg(note.content().size()));
    }
    m_updated->setText(updatedText(note.updatedAt()));
    refreshSaveStatus();
}

void EditorStatusBar::_setCountsText(const QString &text)
{
    m_counts->setText(text);
    constexpr int room = 4;
    const int width = m_counts->fontMetrics().horizontalAdvance(text) + room;
    const bool fixed = m_counts->maximumHeight() != QWIDGETSIZE_MAX;
    if (fixed && width <= m_counts->maximumWidth())
        return;
    // Unfixed first, so the label reports the size it asks for.
    m_counts->setMinimumSize(0, 0);
    m_counts->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    m_counts->setFixedSize(m_counts->sizeHint().expandedTo(QSize(width, 0)));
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
        text = m_locale.choose(QStringLiteral("Not saved \u2014 retrying"),
                               QStringLiteral("未保存 \u2014 再試行中"));
        dot = QColor::fromRgba(failedRed);
        tooltip = m_notes.lastSaveError();
        break;
    }
    m_saveText->setText(text);
    m_saveText->setToolTip(tooltip);
    m_dot->setToolTip(tooltip);
    QFont font = m_theme.bodySmall.font();
    font.setWeight(semiBold ? QFont::DemiBold : QFont::Normal);
    m_saveText->setFont(font);
    static_cast<SaveDot *>(m_dot)->setColor(dot);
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
    // Measured again in the new font.
    m_counts->setMaximumSize(QWIDGETSIZE_MAX, QWIDGETSIZE_MAX);
    _setCountsText(m_counts->text());
    refreshSaveStatus();
    update();
}

void EditorStatusBar::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.fillRect(rect(), m_theme.windowBackground);
    painter.fillRect(QRect(0, 0, width(), m_theme.dividerThickness), m_theme.divider);
}

} // namespace qb
