/*
 * Implements a frameless modal dialog base and the spinner it shows while busy. The constructor
 * stacks three layouts: a title row, a content column that takes all spare height, and a
 * right-aligned button row that starts with a hidden spinner. A ThemeData copy is rebuilt on each
 * ThemeProvider change and handed to the virtual restyle, while painting and resizing read that
 * cached copy. Buttons made through addButton are recorded, so setBusy can disable all of them as
 * the spinner turns. Static helpers return the style sheets shared by the dialogs' buttons, fields
 * and labels.
 */
#include "ui/dialogs/themed_dialog.h"

#include "core/state/theme_provider.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace qb {

namespace {

// One step every 30 ms of 12 degrees gives 30 steps per turn, so a full turn takes 900 ms.
constexpr int spinnerStepMs = 30;
constexpr int spinnerStepDegrees = 12;

} // namespace

BusySpinner::BusySpinner(QWidget *parent) : QWidget(parent)
{
    // Fixed to the 16 x 16 hint, so the button row cannot stretch it.
    setFixedSize(sizeHint());
    m_timer.setInterval(spinnerStepMs);
    // Modulo 360 keeps the angle among 0, 12, ..., 348, so it never grows without bound.
    connect(&m_timer, &QTimer::timeout, this, [this] {
        m_angle = (m_angle + spinnerStepDegrees) % 360;
        update();
    });
}

void BusySpinner::setColor(const QColor &color)
{
    m_color = color;
    update();
}

void BusySpinner::showEvent(QShowEvent *event)
{
    // The timer runs only while the spinner is visible, so a hidden spinner causes no repaints;
    // setBusy's setVisible starts and stops it through these two events.
    QWidget::showEvent(event);
    m_timer.start();
}

void BusySpinner::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    m_timer.stop();
}

void BusySpinner::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The arc rect is inset by 2 px so the 2 px round-capped stroke is not clipped at the edge;
    // negating m_angle moves the start clockwise, and the 270 degree span leaves a quarter gap
    // that makes the motion visible.
    QPen pen(m_color, 2);
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    // QPainter angles are in 1/16 degree, counter-clockwise.
    painter.drawArc(QRectF(rect()).adjusted(2, 2, -2, -2), -m_angle * 16, 270 * 16);
}

ThemedDialog::ThemedDialog(ThemeProvider &theme, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_theme(theme),
      m_themeData(TesselTheme::forMode(theme.isDark(), theme.accentColor()))
{
    // Closing destroys the dialog, so a caller that keeps a plain pointer to it must not use it
    // after close.
    setAttribute(Qt::WA_DeleteOnClose);
    setModal(true);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(22, 20, 22, 18);
    outer->setSpacing(16);

    m_titleRow = new QHBoxLayout;
    m_titleRow->setSpacing(8);
    m_title = new QLabel(this);
    m_title->setObjectName(QStringLiteral("dialogTitle"));
    m_titleRow->addWidget(m_title, 1);
    outer->addLayout(m_titleRow);

    m_content = new QVBoxLayout;
    m_content->setSpacing(10);
    // Stretch factor 1 gives the content all spare height, which keeps the title at the top and
    // the buttons at the bottom.
    outer->addLayout(m_content, 1);

    m_buttons = new QHBoxLayout;
    m_buttons->setSpacing(8);
    // The leading stretch pushes the spinner and every button added later to the right edge; the
    // spinner is added first, so it sits left of the buttons.
    m_buttons->addStretch(1);
    m_spinner = new BusySpinner(this);
    m_spinner->setObjectName(QStringLiteral("dialogBusySpinner"));
    m_spinner->setAccessibleName(QStringLiteral("Busy"));
    m_spinner->hide();
    m_buttons->addWidget(m_spinner);
    outer->addLayout(m_buttons);

    // The theme is rebuilt once per change and passed to restyle, which subclasses override,
    // instead of on every paint.
    connect(&m_theme, &ThemeProvider::changed, this, [this] {
        m_themeData = TesselTheme::forMode(m_theme.isDark(), m_theme.accentColor());
        restyle(m_themeData);
    });
    // Together with setTitleText this keeps the accessible name equal to the title shown.
    connect(this, &QWidget::windowTitleChanged, this, &QWidget::setAccessibleName);
}

void ThemedDialog::setTitleText(const QString &text)
{
    setWindowTitle(text);
    m_title->setText(text);
}

QPushButton *ThemedDialog::addButton(const QString &objectName)
{
    auto *button = new QPushButton(this);
    button->setObjectName(objectName);
    button->setCursor(Qt::PointingHandCursor);
    // Enter in a field must not click a button: each field decides what Enter does.
    button->setAutoDefault(false);
    button->setDefault(false);
    m_buttons->addWidget(button);
    // Recorded so setBusy can disable it; buttons made any other way are not affected by setBusy.
    m_buttonList.append(button);
    return button;
}

void ThemedDialog::setBusy(bool busy)
{
    m_busy = busy;
    m_spinner->setVisible(busy);
    for (QPushButton *button : std::as_const(m_buttonList))
        button->setEnabled(!busy);
}

void ThemedDialog::restyle(const ThemeData &theme)
{
    QFont titleFont = theme.titleMedium.font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    QPalette palette = m_title->palette();
    palette.setColor(QPalette::WindowText, theme.textPrimary);
    m_title->setPalette(palette);
    // The spinner follows the primary colour, and update repaints the frame with the new dialog
    // colours.
    m_spinner->setColor(theme.primary);
    update();
}

void ThemedDialog::paintEvent(QPaintEvent *)
{
    const ThemeData &t = theme();
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The whole rect is filled; the mask set in resizeEvent cuts off what lies outside the rounded
    // corners.
    painter.fillRect(rect(), t.dialogBackground);
    QPainterPath frame;
    // The half-pixel inset puts the stroke's centre on pixel centres, so a thin border is drawn
    // crisp rather than smeared over two pixels.
    frame.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), t.dialogRadius, t.dialogRadius);
    painter.setPen(QPen(t.dialogBorder, t.borderWidth));
    painter.drawPath(frame);
}

void ThemedDialog::resizeEvent(QResizeEvent *event)
{
    QDialog::resizeEvent(event);
    // Without a compositor a top-level window cannot be translucent: cut the corners.
    QPainterPath shape;
    // The mask is in the widget's own coordinates, so it must be rebuilt on every resize; being a
    // polygon region, its corners are stepped rather than antialiased.
    shape.addRoundedRect(QRectF(rect()), theme().dialogRadius, theme().dialogRadius);
    setMask(QRegion(shape.toFillPolygon().toPolygon()));
}

QString ThemedDialog::secondaryButtonStyle(const ThemeData &theme)
{
    // The border colour %2 also becomes the hover background, and primary %3 marks focus by
    // recolouring the border.
    return QStringLiteral("QPushButton { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 6px; padding: 7px 16px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:focus { border-color: %3; }"
                          "QPushButton:disabled { color: %4; }")
        .arg(cssColor(theme.textSecondary), cssColor(theme.border), cssColor(theme.primary),
             cssColor(theme.textMuted));
}

QString ThemedDialog::filledButtonStyle(const QColor &color)
{
    // Hover is 12 percent lighter, and disabled keeps the same hue at half opacity.
    QColor hover = color.lighter(112);
    QColor disabled = color;
    disabled.setAlphaF(0.5);
    // The transparent 2 px border reserves the space that focus colours, so the button does not
    // change size when focused.
    return QStringLiteral("QPushButton { background: %1; color: white; border: 2px solid transparent;"
                          " border-radius: 6px; padding: 6px 16px; font-weight: 600; }"
                          "QPushButton:hover { background: %2; }"
                          "QPushButton:focus { border-color: rgba(255,255,255,0.6); }"
                          "QPushButton:disabled { background: %3; color: rgba(255,255,255,0.7); }")
        .arg(cssColor(color), cssColor(hover), cssColor(disabled));
}

QString ThemedDialog::fieldStyle(const ThemeData &theme, const QColor &focusColor)
{
    // Focus changes only the border colour and keeps the 1 px width, so the text does not shift.
    return QStringLiteral("QLineEdit { background: transparent; color: %1; border: 1px solid %2;"
                          " border-radius: 6px; padding: 7px 8px; selection-background-color: %3;"
                          " lineedit-password-character: 8226; }"
                          "QLineEdit:focus { border: 1px solid %3; }")
        .arg(cssColor(theme.textPrimary), cssColor(theme.border), cssColor(focusColor));
}

void ThemedDialog::setTextColor(QWidget *widget, const QColor &color)
{
    // This replaces any style sheet already set on the widget; the transparent background lets the
    // dialog's fill show through.
    widget->setStyleSheet(QStringLiteral("color: %1; background: transparent;").arg(cssColor(color)));
}

} // namespace qb
