/*
 * Offers export formats as three clickable tiles plus a cancel button in a themed dialog. Each
 * tile paints itself through a reference to the dialog's m_data, so restyle copies the new theme
 * into m_data and then repaints every tile. Clicking a tile closes the dialog as accepted and then
 * emits formatChosen with that tile's format string. The cancel button rejects the dialog.
 */
#include "ui/dialogs/export_note_dialog.h"

#include "core/state/locale_provider.h"
#include "ui/theme/icons.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

// One format choice: an icon in the format's colour, a title and a subtitle.
class ChoiceTile : public QAbstractButton
{
public:
    ChoiceTile(const ThemeData &theme, const QString &glyph, std::optional<QColor> iconColor,
               const QString &title, const QString &subtitle, QWidget *parent)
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
        // An unset icon colour falls back to the theme's primary colour. It is read on every
        // paint, so it follows restyle.
        const QColor iconColor = m_iconColor.value_or(m_theme.primary);
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5);
        // Hover or keyboard focus gives the border the icon's colour.
        const bool hot = underMouse() || hasFocus();
        painter.setPen(QPen(hot ? iconColor : m_theme.border, 1));
        painter.setBrush(m_theme.card);
        painter.drawRoundedRect(box, 8, 8);

        QColor iconFill = iconColor;
        iconFill.setAlphaF(0.15);
        // A 34 px icon square 14 px from the left, vertically centred: in the 62 px tile its top
        // is at (62 - 34) / 2 = 14.
        const QRectF iconBox(14, (height() - 34) / 2.0, 34, 34);
        painter.setPen(Qt::NoPen);
        painter.setBrush(iconFill);
        painter.drawRoundedRect(iconBox, 8, 8);
        icons::paint(painter, iconBox, m_glyph, iconColor, 20);

        // 60 = 14 + 34 + 12, so the text starts 12 px right of the icon square and keeps 12 px
        // clear of the right edge.
        const int textLeft = 60;
        const int textWidth = width() - textLeft - 12;
        painter.setPen(m_theme.textPrimary);
        QFont titleFont = m_theme.bodyLarge.font();
        titleFont.setWeight(QFont::DemiBold);
        painter.setFont(titleFont);
        painter.drawText(QRect(textLeft, 10, textWidth, 22), Qt::AlignLeft | Qt::AlignVCenter, text());
        painter.setPen(m_theme.textTertiary);
        painter.setFont(m_theme.bodySmall.font());
        // Only the subtitle is elided; the title is simply clipped to its 22 px row.
        painter.drawText(QRect(textLeft, 32, textWidth, 18), Qt::AlignLeft | Qt::AlignVCenter,
                         painter.fontMetrics().elidedText(m_subtitle, Qt::ElideRight, textWidth));
    }

private:
    // Refers to the dialog's m_data, which outlives the tiles it parents; restyle rewrites that
    // object in place.
    const ThemeData &m_theme;
    QString m_glyph;
    std::optional<QColor> m_iconColor; // empty: the accent
    QString m_subtitle;
};

} // namespace

ExportNoteDialog::ExportNoteDialog(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent)
    : ThemedDialog(theme, parent), m_data(this->theme())
{
    setObjectName(QStringLiteral("exportNoteDialog"));
    setTitleText(locale.exportNoteTitle());
    m_shareIcon = icons::label(u"share_rounded", 20, this);
    titleRow()->insertWidget(0, m_shareIcon);

    struct Choice
    {
        const char *name;
        const char16_t *glyph;
        std::optional<QColor> color;
        QString subtitle;
        QString format;
    };
    const Choice choices[] = {
        {"exportMdChoice", u"description_outlined", std::nullopt, locale.exportMdSubtitle(),
         QStringLiteral("md")},
        {"exportTxtChoice", u"text_snippet_outlined", QColor::fromRgba(0xFF10B981),
         locale.exportTxtSubtitle(), QStringLiteral("txt")},
        {"exportHtmlChoice", u"html_rounded", QColor::fromRgba(0xFFF59E0B), locale.exportHtmlSubtitle(),
         QStringLiteral("html")},
    };
    for (const Choice &choice : choices) {
        // Builds, for example, "Markdown (.md)" from formatName and the extension.
        const QString title = formatName(choice.format) + QStringLiteral(" (.") + choice.format + u')';
        auto *tile = new ChoiceTile(m_data, QString::fromUtf16(choice.glyph), choice.color, title,
                                    choice.subtitle, this);
        tile->setObjectName(QString::fromLatin1(choice.name));
        tile->setFixedWidth(contentWidth);
        content()->addWidget(tile);
        m_tiles.append(tile);
        connect(tile, &QAbstractButton::clicked, this, [this, format = choice.format] {
            // accept comes first, so formatChosen fires after the dialog has closed as accepted.
            accept();
            Q_EMIT formatChosen(format);
        });
    }

    m_cancel = addButton(QStringLiteral("exportCancelButton"));
    m_cancel->setText(locale.choose(QStringLiteral("Cancel"), QStringLiteral("キャンセル")));
    m_cancel->setAccessibleName(m_cancel->text());
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    restyle(m_data);
    // choices is never empty, so a first tile always exists; the Markdown tile starts with the
    // focus.
    m_tiles.first()->setFocus();
}

QString ExportNoteDialog::formatName(const QString &format)
{
    if (format == u"md")
        return QStringLiteral("Markdown");
    if (format == u"txt")
        return QStringLiteral("Plain Text");
    // Any format other than md or txt is given the HTML name.
    return QStringLiteral("Standalone HTML");
}

void ExportNoteDialog::restyle(const ThemeData &theme)
{
    ThemedDialog::restyle(theme);
    // Copied after the base restyle. The tiles read m_data through their reference, so the update
    // calls below repaint them in the new colours.
    m_data = theme;
    QPalette palette = m_shareIcon->palette();
    palette.setColor(QPalette::WindowText, theme.primary);
    m_shareIcon->setPalette(palette);
    m_cancel->setStyleSheet(secondaryButtonStyle(theme));
    for (QWidget *tile : std::as_const(m_tiles))
        tile->update();
}

} // namespace qb
