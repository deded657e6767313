#include "ui/dialogs/export_note_dialog.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

constexpr int dialogWidth = 420;

// One format choice: an icon in the format's colour, a title and a subtitle.
class ChoiceTile : public QAbstractButton
{
public:
    ChoiceTile(const ThemeData &theme, const QString &glyph, QColor iconColor, const QString &title,
               const QString &subtitle, QWidget *parent)
        : QAbstractButton(parent), m_theme(theme), m_glyph(glyph), m_iconColor(iconColor),
          m_subtitle(subtitle)
    {
        setText(title);
        setAccessibleName(title);
        setAccessibleDescription(subtitle);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::StrongFocus);
        setAttribute(Qt::WA_Hover);
        setFixedHeight(62);
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        const bool hot = underMouse() || hasFocus();
        painter.setPen(QPen(hot ? m_iconColor : m_theme.border, 1));
        painter.setBrush(m_theme.card);
        painter.drawRoundedRect(box, 8, 8);

        QColor iconFill = m_iconColor;
        iconFill.setAlphaF(0.15);
        const QRectF iconBox(14, (height() - 34) / 2.0, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(iconFill);
        painter.drawRoundedRect(iconBox, 8, 8);
        icons::paint(painter, iconBox, m_glyph, m_iconColor, 20);

        const int textLeft = 60;
        painter.setPen(m_theme.textPrimary);
        painter.setFont(m_theme.titleMedium.font());
        painter.drawText(QRect(textLeft, 10, width() - textLeft - 12, 22), Qt::AlignLeft | Qt::AlignVCenter,
                         text());
        painter.setPen(m_theme.textTertiary);
        painter.setFont(m_theme.bodySmall.font());
        painter.drawText(
            QRect(textLeft, 32, width() - textLeft - 12, 18), Qt::AlignLeft | Qt::AlignVCenter,
            painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, width() - textLeft - 12));
    }

private:
    const ThemeData &m_theme;
    QString m_glyph;
    QColor m_iconColor;
    QString m_subtitle;
};

} // namespace

ExportNoteDialog::ExportNoteDialog(const ThemeProvider &theme, LocaleProvider &locale, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint),
      m_data(TesselTheme::forMode(theme.isDark(), theme.accentColor()))
{
    setObjectName(QStringLiteral("exportNoteDialog"));
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);
    setWindowTitle(locale.exportNoteTitle());
    setAccessibleName(windowTitle());
    setFixedWidth(dialogWidth);

    const ThemeData &data = m_data;

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(22, 20, 22, 18);
    layout->setSpacing(10);

    auto *header = new QHBoxLayout;
    header->setSpacing(10);
    QLabel *shareIcon = icons::label(u"share_rounded", 22, this);
    QPalette iconPalette = shareIcon->palette();
    iconPalette.setColor(QPalette::WindowText, data.primary);
    shareIcon->setPalette(iconPalette);
    header->addWidget(shareIcon);
    auto *title = new QLabel(windowTitle(), this);
    title->setObjectName(QStringLiteral("exportNoteDialogTitle"));
    title->setFont(data.titleLarge.font());
    QPalette titlePalette = title->palette();
    titlePalette.setColor(QPalette::WindowText, data.textPrimary);
    title->setPalette(titlePalette);
    header->addWidget(title, 1);
    layout->addLayout(header);
    layout->addSpacing(6);

    struct Choice
    {
        const char *name;
        const char16_t *glyph;
        QColor color;
        QString title;
        QString subtitle;
        QString format;
    };
    const Choice choices[] = {
        {"exportMdChoice", u"description_outlined", data.primary, QStringLiteral("Markdown (.md)"),
         locale.exportMdSubtitle(), QStringLiteral("md")},
        {"exportTxtChoice", u"text_snippet_outlined", QColor::fromRgba(0xFF10B981),
         QStringLiteral("Plain Text (.txt)"), locale.exportTxtSubtitle(), QStringLiteral("txt")},
        {"exportHtmlChoice", u"html_rounded", QColor::fromRgba(0xFFF59E0B),
         QStringLiteral("Standalone HTML (.html)"), locale.exportHtmlSubtitle(), QStringLiteral("html")},
    };
    for (const Choice &choice : choices) {
        auto *tile = new ChoiceTile(data, QString::fromUtf16(choice.glyph), choice.color, choice.title,
                                    choice.subtitle, this);
        tile->setObjectName(QString::fromLatin1(choice.name));
        layout->addWidget(tile);
        connect(tile, &QAbstractButton::clicked, this, [this, format = choice.format] {
            accept();
            Q_EMIT formatChosen(format);
        });
    }

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    auto *cancel =
        new QPushButton(locale.choose(QStringLiteral("Cancel"), QStringLiteral("キャンセル")), this);
    cancel->setObjectName(QStringLiteral("exportCancelButton"));
    cancel->setAccessibleName(cancel->text());
    cancel->setCursor(Qt::PointingHandCursor);
    cancel->setStyleSheet(QStringLiteral("QPushButton { background: transparent; color: %1; border: none; "
                                         "padding: 6px 12px; border-radius: 6px; } "
                                         "QPushButton:hover, QPushButton:focus { background: %2; }")
                              .arg(cssColor(data.textSecondary), cssColor(data.border)));
    buttons->addWidget(cancel);
    layout->addSpacing(4);
    layout->addLayout(buttons);
    connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
}

void ExportNoteDialog::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    adjustSize();
    if (QWidget *host = parentWidget() ? parentWidget()->window() : nullptr) {
        const QPoint centre = host->mapToGlobal(host->rect().center());
        move(centre.x() - width() / 2, centre.y() - height() / 2);
    }
}

void ExportNoteDialog::paintEvent(QPaintEvent *)
{
    const ThemeData &data = m_data;
    QPainter painter(this);
    painter.fillRect(rect(), data.dialogBackground);
    painter.setPen(QPen(data.dialogBorder, 1));
    painter.setBrush(Qt::NoBrush);
    painter.drawRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5));
}

} // namespace qb
