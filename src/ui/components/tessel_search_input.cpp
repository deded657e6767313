/*
 * Builds the search field from a painted frame and search symbol, a frameless HintLineEdit and a
 * clear button. The line edit and clear button are laid out to the right of the symbol. applyTheme
 * colours the edit's text and hint; it runs at construction and on every theme change, while
 * paintEvent draws the frame and symbol from brightness-dependent colours. The clear button's
 * visibility follows every text change, including ones made through setText. textEdited is
 * forwarded only for user edits and is re-emitted by clearText.
 */
#include "ui/components/tessel_search_input.h"

#include "core/state/theme_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPainter>

namespace qb {

namespace {

constexpr int fieldHeight = 34;
constexpr qreal radius = 6;
constexpr int symbolLeft = 10;
constexpr int symbolSize = 16;
constexpr int symbolGap = 6;
constexpr int clearIconSize = 14;
constexpr int textPixelSize = 13;
constexpr int hintPixelSize = 12;

// A borderless line edit that draws its placeholder in a smaller font than its text.
class HintLineEdit : public QLineEdit
{
public:
    using QLineEdit::QLineEdit;

    void setHint(const QFont &font, const QColor &color)
    {
        m_hintFont = font;
        m_hintColor = color;
        update();
    }

protected:
    void paintEvent(QPaintEvent *event) override
    {
        QLineEdit::paintEvent(event);
        // Nothing is drawn while there is text or no placeholder. The base class paints nothing
        // visible for the placeholder, because applyTheme sets its colour to transparent.
        if (!text().isEmpty() || placeholderText().isEmpty())
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::TextAntialiasing);
        painter.setFont(m_hintFont);
        painter.setPen(m_hintColor);
        QRect area = contentsRect();
        // Starting at the cursor's centre puts the hint where the first typed character would
        // appear.
        area.setLeft(cursorRect().center().x());
        // Elided to the remaining width, so a long hint ends in an ellipsis instead of being cut
        // at the edit's edge.
        const QString hint =
            QFontMetrics(m_hintFont).elidedText(placeholderText(), Qt::ElideRight, area.width());
        painter.drawText(area, Qt::AlignLeft | Qt::AlignVCenter, hint);
    }

private:
    QFont m_hintFont;
    QColor m_hintColor;
};

} // namespace

TesselSearchInput::TesselSearchInput(ThemeProvider &theme, QWidget *parent) : QWidget(parent), m_theme(theme)
{
    setFixedHeight(fieldHeight);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    setCursor(Qt::IBeamCursor);

    auto *edit = new HintLineEdit(this);
    edit->setObjectName(QStringLiteral("searchLineEdit"));
    edit->setFrame(false);
    edit->setAttribute(Qt::WA_MacShowFocusRect, false);
    m_edit = edit;

    m_clearButton = new TesselIconButton(theme, QStringLiteral("close"), clearIconSize, this);
    m_clearButton->setObjectName(QStringLiteral("clearButton"));
    m_clearButton->setCursor(Qt::ArrowCursor);
    m_clearButton->hide();

    auto *layout = new QHBoxLayout(this);
    // The left margin of 10 + 16 + 6 = 32 px leaves room for the search symbol that paintEvent
    // draws behind the layout.
    layout->setContentsMargins(symbolLeft + symbolSize + symbolGap, 0, 4, 0);
    layout->setSpacing(2);
    layout->addWidget(m_edit, 1);
    layout->addWidget(m_clearButton);

    // The edit's policy is copied and focus is forwarded, so Tab or setFocus on the field lands in
    // the edit.
    setFocusPolicy(m_edit->focusPolicy());
    setFocusProxy(m_edit);

    connect(m_edit, &QLineEdit::textEdited, this, &TesselSearchInput::textEdited);
    // textChanged also fires for setText and clear, so the clear button follows programmatic
    // changes too.
    connect(m_edit, &QLineEdit::textChanged, this,
            [this](const QString &text) { m_clearButton->setVisible(!text.isEmpty()); });
    connect(m_clearButton, &TesselIconButton::clicked, this, &TesselSearchInput::clearText);
    connect(&theme, &ThemeProvider::changed, this, &TesselSearchInput::applyTheme);
    applyTheme();
}

QString TesselSearchInput::text() const
{
    return m_edit->text();
}

void TesselSearchInput::setText(const QString &text)
{
    // Only a different text is passed on; setting the current text leaves the edit untouched.
    if (text != m_edit->text())
        m_edit->setText(text);
}

void TesselSearchInput::setHintText(const QString &hint)
{
    if (hint == m_hint)
        return;
    m_hint = hint;
    m_edit->setPlaceholderText(hint);
    // The field is named by its placeholder unless the caller named it.
    if (accessibleName().isEmpty() || accessibleName() == m_edit->accessibleName())
        setAccessibleName(hint);
    // The edit takes the field's name when it has none or was mirroring it. For example, with
    // nothing named, the hint "Search" names both; a later hint "Find" renames both because they
    // still match.
    if (m_edit->accessibleName().isEmpty() || m_edit->accessibleName() == accessibleName())
        m_edit->setAccessibleName(accessibleName());
}

bool TesselSearchInput::isClearButtonVisible() const
{
    // isHidden reports the button's own flag, so the answer holds even while the field itself is
    // not on screen.
    return !m_clearButton->isHidden();
}

QColor TesselSearchInput::fillColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF131418 : 0xFFFFFFFF);
}

QColor TesselSearchInput::borderColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF262831 : 0xFFE2E4EA);
}

QColor TesselSearchInput::symbolColor() const
{
    return QColor::fromRgba(m_theme.isDark() ? 0xFF6B7280 : 0xFF9CA3AF);
}

void TesselSearchInput::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(borderColor(), 1));
    painter.setBrush(fillColor());
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
    // Vertically centred: (34 - 16) / 2 = 9 px from the top.
    const QRectF symbol(symbolLeft, (height() - symbolSize) / 2.0, symbolSize, symbolSize);
    icons::paint(painter, symbol, u"search", symbolColor(), symbolSize);
}

void TesselSearchInput::applyTheme()
{
    const ThemeData theme = TesselTheme::forMode(m_theme.isDark(), m_theme.accentColor());
    QFont font(TesselTheme::ensureFontsLoaded());
    font.setPixelSize(textPixelSize);
    m_edit->setFont(font);

    QPalette palette = m_edit->palette();
    // A transparent base lets the rounded fill painted by this widget show through the edit.
    palette.setColor(QPalette::Base, Qt::transparent);
    palette.setColor(QPalette::Text, theme.textPrimary);
    palette.setColor(QPalette::Highlight, theme.primary);
    palette.setColor(QPalette::HighlightedText, theme.onPrimary);
    // The hint is drawn by the line edit itself in its own size.
    palette.setColor(QPalette::PlaceholderText, Qt::transparent);
    m_edit->setPalette(palette);

    QFont hintFont = font;
    hintFont.setPixelSize(hintPixelSize);
    // m_edit is always the HintLineEdit created in the constructor. The hint is drawn at 12 px in
    // the symbol colour.
    static_cast<HintLineEdit *>(m_edit)->setHint(hintFont, symbolColor());
    update();
}

void TesselSearchInput::clearText()
{
    // clear() emits only textChanged, which hides the button, so textEdited is emitted explicitly,
    // then cleared.
    m_edit->clear();
    Q_EMIT textEdited(QString());
    Q_EMIT cleared();
}

} // namespace qb
