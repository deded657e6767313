/*
 * Builds the folder form inside a scroll area and keeps the chosen icon, colour and protection
 * flag in three members. Every click writes those members and restyle reads them back. Each choice
 * is a checkable button that paints itself. Restyle, not the button's own toggling, decides which
 * button shows as checked, and it hands the selected colour and the light or dark mode to the
 * tinted buttons. Saving gathers the fields into a result, marks the dialog busy and waits on the
 * save action's future before it accepts or shows an error. The scroll area's height is refitted
 * to the window when the dialog is shown and when protection is toggled.
 */
#include "ui/dialogs/folder_edit_dialog.h"

#include "core/model/folder.h"
#include "core/state/locale_provider.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QAbstractButton>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QScrollArea>
#include <QScreen>
#include <QScrollBar>
#include <QVBoxLayout>

namespace qb {

namespace {

// Visible gap between neighbouring icon choices and between colour choices; the colour row
// subtracts the circles' margins from it.
constexpr int choiceGap = 8;
constexpr int iconButtonSize = 34;
constexpr int colorCircle = 28;
// Room around a colour circle for its ring and glow.
constexpr int colorMargin = 4;
// Grey for the protection label and lock icon while protection is off; while it is on, both take
// the selected folder colour.
constexpr QRgb switchOffGrey = 0xFF6B7280;

// Icon names in display order. Button i is matched to iconNames.at(i) by index in restyle, and
// each name is also passed to Folder::iconGlyphFor for painting.
const QStringList iconNames{
    QStringLiteral("folder"), QStringLiteral("work"), QStringLiteral("idea"), QStringLiteral("code"),
    QStringLiteral("rocket"), QStringLiteral("book"), QStringLiteral("star"), QStringLiteral("personal"),
};

// Accessible names for the colours, paired by index with colorChoices(). The constructor reads
// colorNames.at(i) for every colour, so both lists must keep the same length (eight each).
const QStringList colorNames{
    QStringLiteral("indigo"), QStringLiteral("emerald green"), QStringLiteral("amber"),
    QStringLiteral("red"),    QStringLiteral("cyan"),          QStringLiteral("violet"),
    QStringLiteral("pink"),   QStringLiteral("slate grey"),
};

// A checkable choice reached by Tab and clicked with a pointing hand.
class ChoiceButton : public QAbstractButton
{
public:
    // Being checkable, a click toggles the checked state before clicked is emitted; the dialog
    // then restyles and resets every button's state from its own selection. Tab-only focus means a
    // click does not move the focus.
    explicit ChoiceButton(QWidget *parent) : QAbstractButton(parent)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
    }
};

// A choice drawn in the selected folder colour over the light or dark surface.
class TintedChoiceButton : public ChoiceButton
{
public:
    using ChoiceButton::ChoiceButton;

    // Stores the colour and the mode for the next paint. update() schedules the repaint, because
    // nothing else would notice the change.
    void setLook(const QColor &color, bool dark)
    {
        m_color = color;
        m_dark = dark;
        update();
    }

protected:
    QColor m_color;
    bool m_dark = true;
};

// A square button showing one folder icon; the selected one is tinted in the colour.
class IconChoiceButton : public TintedChoiceButton
{
public:
    IconChoiceButton(const QString &iconName, QWidget *parent)
        : TintedChoiceButton(parent), m_iconName(iconName)
    {
        setFixedSize(iconButtonSize, iconButtonSize);
        setAccessibleName(QStringLiteral("Icon: %1").arg(iconName));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        // Inset by half of the 1.5-px pen, so the checked border stays inside the widget and is
        // not clipped at its edge.
        const QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
        QColor iconColor;
        // Checked: a 15 % wash of the folder colour with a solid border and an icon in that
        // colour. Unchecked: a flat tile with a white or black icon at reduced opacity, depending
        // on the mode.
        if (isChecked()) {
            painter.setBrush(withAlpha(m_color, 0.15));
            painter.setPen(QPen(m_color, 1.5));
            iconColor = m_color;
        } else {
            painter.setBrush(QColor::fromRgba(m_dark ? 0xFF262831 : 0xFFF0F1F5));
            painter.setPen(Qt::NoPen);
            iconColor = m_dark ? withAlpha(Qt::white, 0.70) : withAlpha(Qt::black, 0.87);
        }
        painter.drawRoundedRect(box, 8, 8);
        icons::paint(painter, QRectF(rect()), Folder::iconGlyphFor(m_iconName), iconColor, 18);
        // The focus ring is dotted and sits 2 px inside the tile, so it does not overlap the
        // checked border.
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(withAlpha(m_color, 0.8), 1, Qt::DotLine));
            painter.drawRoundedRect(box.adjusted(2, 2, -2, -2), 6, 6);
        }
    }

private:
    QString m_iconName;
};

// A filled colour circle; the selected one has a white ring, a glow and a check mark.
class ColorChoiceButton : public ChoiceButton
{
public:
    // The widget is the circle plus colorMargin on each side: 28 + 2 × 4 = 36 px square, which
    // leaves room for the glow and the focus ring.
    ColorChoiceButton(quint32 color, const QString &name, QWidget *parent)
        : ChoiceButton(parent), m_color(QColor::fromRgba(color))
    {
        setFixedSize(colorCircle + 2 * colorMargin, colorCircle + 2 * colorMargin);
        setAccessibleName(QStringLiteral("Colour: %1").arg(name));
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QPointF centre = QRectF(rect()).center();
        const qreal radius = colorCircle / 2.0;
        if (isChecked()) {
            // Glow: the colour at 50 % fading out over about 6 px, spread 1 px.
            QRadialGradient glow(centre, radius + 1 + colorMargin);
            // The first stop sits at the circle's rim, 14 / 19 ≈ 0.74 of the glow radius (14 + 1 +
            // 4 = 19). The glow fades from 50 % there to transparent at 19 px, and the disc drawn
            // next covers the inside.
            glow.setColorAt(radius / (radius + 1 + colorMargin), withAlpha(m_color, 0.5));
            glow.setColorAt(1.0, withAlpha(m_color, 0.0));
            painter.setPen(Qt::NoPen);
            painter.setBrush(glow);
            painter.drawEllipse(centre, radius + 1 + colorMargin, radius + 1 + colorMargin);
        }
        painter.setPen(Qt::NoPen);
        painter.setBrush(m_color);
        painter.drawEllipse(centre, radius, radius);
        if (isChecked()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(Qt::white, 2.5));
            // The ring radius is reduced by half of its 2.5-px pen, so the outer edge lands
            // exactly on the rim: 12.75 + 1.25 = 14.
            painter.drawEllipse(centre, radius - 1.25, radius - 1.25);
            QPen tick(Qt::white, 2.2);
            tick.setCapStyle(Qt::RoundCap);
            tick.setJoinStyle(Qt::RoundJoin);
            painter.setPen(tick);
            // A two-stroke tick around the centre, spanning 10 px from −5 to +5.
            QPainterPath check;
            check.moveTo(centre + QPointF(-5, 0));
            check.lineTo(centre + QPointF(-1.5, 3.5));
            check.lineTo(centre + QPointF(5, -3.5));
            painter.drawPath(check);
        }
        if (hasFocus()) {
            painter.setBrush(Qt::NoBrush);
            painter.setPen(QPen(m_color.lighter(150), 1, Qt::DotLine));
            // Focus ring 3 px outside the circle at radius 17, which is still inside the 36-px
            // widget.
            painter.drawEllipse(centre, radius + 3, radius + 3);
        }
    }

private:
    QColor m_color;
};

// An on/off switch: a rounded track in the colour when on, a white knob.
class ToggleSwitch : public TintedChoiceButton
{
public:
    // Fixed 38 × 22 size. After paintEvent's 1-px inset the track is 36 × 20 and the knob is 16.
    explicit ToggleSwitch(QWidget *parent) : TintedChoiceButton(parent) { setFixedSize(38, 22); }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF track = QRectF(rect()).adjusted(1, 1, -1, -1);
        // Focus is shown only as a lightened outline around the track.
        painter.setPen(hasFocus() ? QPen(m_color.lighter(140), 1) : Qt::NoPen);
        painter.setBrush(isChecked() ? m_color : QColor::fromRgba(m_dark ? 0xFF3A3D48 : 0xFFD1D5DB));
        painter.drawRoundedRect(track, track.height() / 2, track.height() / 2);
        const qreal knob = track.height() - 4;
        // The knob keeps 2 px from the track's end: off at x = 1 + 2 = 3, on at x = 37 − 2 − 16 =
        // 19.
        const qreal x = isChecked() ? track.right() - 2 - knob : track.left() + 2;
        painter.setPen(Qt::NoPen);
        painter.setBrush(Qt::white);
        painter.drawEllipse(QRectF(x, track.top() + 2, knob, knob));
    }
};

// Section headings are plain text, so their contents are never interpreted as markup.
QLabel *caption(const QString &text, QWidget *parent)
{
    auto *label = new QLabel(text, parent);
    label->setTextFormat(Qt::PlainText);
    return label;
}

} // namespace

// Returns the file-level list, so the order matches the buttons built in the constructor.
const QList<QString> &FolderEditDialog::iconChoices()
{
    return iconNames;
}

// A function-local static, built on first use. Its order fixes both the button order and the
// folderColor_N object names; defaultColor equals its first entry.
const QList<quint32> &FolderEditDialog::colorChoices()
{
    static const QList<quint32> colors{0xFF5E6AD2, 0xFF10B981, 0xFFF59E0B, 0xFFEF4444,
                                       0xFF06B6D4, 0xFF8B5CF6, 0xFFEC4899, 0xFF64748B};
    return colors;
}

// Absent init values fall back to the folder icon, defaultColor and no protection. An initial icon
// or colour that is not among the choices is kept, but then no button of that row shows as
// checked.
FolderEditDialog::FolderEditDialog(ThemeProvider &theme, LocaleProvider &locale, const FolderEditInit &init,
                                   const QString &title, const QString &confirmLabel, SaveAction onSave,
                                   QWidget *parent)
    : ThemedDialog(theme, parent), m_locale(locale), m_onSave(std::move(onSave)),
      m_selectedIcon(init.iconName.value_or(QStringLiteral("folder"))),
      m_selectedColor(init.colorValue.value_or(defaultColor)), m_isProtected(init.isProtected.value_or(false))
{
    setObjectName(QStringLiteral("folderEditDialog"));
    setTitleText(title);

    m_scroll = new QScrollArea(this);
    m_scroll->setObjectName(QStringLiteral("folderEditScroll"));
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *page = new QWidget;
    page->setObjectName(QStringLiteral("folderEditPage"));
    // The page width is fixed; _fitToWindow widens the scroll area only by the scroll bar's width
    // when one is needed.
    page->setFixedWidth(contentWidth);
    auto *column = new QVBoxLayout(page);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(8);

    m_captions.append(caption(QStringLiteral("Folder Name (フォルダ名)"), page));
    column->addWidget(m_captions.last());
    m_nameField = new QLineEdit(init.name.value_or(QString()), page);
    m_nameField->setObjectName(QStringLiteral("folderNameField"));
    m_nameField->setPlaceholderText(QStringLiteral("Enter folder name..."));
    m_nameField->setAccessibleName(QStringLiteral("Folder Name (フォルダ名)"));
    column->addWidget(m_nameField);
    column->addSpacing(6);

    m_captions.append(caption(QStringLiteral("Select Icon (アイコンを選択)"), page));
    column->addWidget(m_captions.last());
    auto *iconRow = new QHBoxLayout;
    iconRow->setSpacing(choiceGap);
    for (const QString &name : iconNames) {
        auto *button = new IconChoiceButton(name, page);
        button->setObjectName(QStringLiteral("folderIcon_%1").arg(name));
        // Each lambda captures its name by value. The click is routed through _selectIcon, so the
        // dialog's selection, not the button's toggle, drives the checked state.
        connect(button, &QAbstractButton::clicked, this, [this, name] { _selectIcon(name); });
        iconRow->addWidget(button);
        m_iconButtons.append(button);
    }
    iconRow->addStretch(1);
    column->addLayout(iconRow);
    column->addSpacing(6);

    m_captions.append(caption(QStringLiteral("Select Color (カラーを選択)"), page));
    column->addWidget(m_captions.last());
    auto *colorRow = new QHBoxLayout;
    // The circles' own margins hold their glow; the visible gap stays 8 px.
    colorRow->setSpacing(choiceGap - 2 * colorMargin);
    // The negative left margin pulls the first circle's transparent margin out of the way, so its
    // rim lines up with the caption and the fields above.
    colorRow->setContentsMargins(-colorMargin, 0, 0, 0);
    // colorChoices() and colorNames are indexed together here.
    for (qsizetype i = 0; i < colorChoices().size(); ++i) {
        const quint32 color = colorChoices().at(i);
        auto *button = new ColorChoiceButton(color, colorNames.at(i), page);
        button->setObjectName(QStringLiteral("folderColor_%1").arg(i));
        connect(button, &QAbstractButton::clicked, this, [this, color] { _selectColor(color); });
        colorRow->addWidget(button);
        m_colorButtons.append(button);
    }
    colorRow->addStretch(1);
    column->addLayout(colorRow);
    column->addSpacing(6);

    auto *protectionRow = new QHBoxLayout;
    protectionRow->setSpacing(8);
    m_protectionIcon = icons::label(u"lock_outline_rounded", 18, page);
    m_protectionIcon->setFixedSize(20, 20);
    protectionRow->addWidget(m_protectionIcon);
    m_protectionLabel = new QLabel(page);
    m_protectionLabel->setObjectName(QStringLiteral("protectionLabel"));
    protectionRow->addWidget(m_protectionLabel, 1);
    auto *protectionSwitch = new ToggleSwitch(page);
    protectionSwitch->setObjectName(QStringLiteral("protectionSwitch"));
    m_protectionSwitch = protectionSwitch;
    protectionRow->addWidget(protectionSwitch);
    column->addLayout(protectionRow);

    m_privacyNote = new QLabel(page);
    m_privacyNote->setObjectName(QStringLiteral("privacyNote"));
    m_privacyNote->setWordWrap(true);
    column->addWidget(m_privacyNote);

    m_passwordField = new QLineEdit(page);
    m_passwordField->setObjectName(QStringLiteral("folderPasswordField"));
    m_passwordField->setEchoMode(QLineEdit::Password);
    column->addWidget(m_passwordField);

    m_errorLabel = new QLabel(page);
    m_errorLabel->setObjectName(QStringLiteral("folderEditError"));
    m_errorLabel->setWordWrap(true);
    m_errorLabel->hide();
    column->addWidget(m_errorLabel);
    column->addStretch(1);

    m_scroll->setWidget(page);
    content()->addWidget(m_scroll);

    m_cancel = addButton(QStringLiteral("folderEditCancel"));
    m_cancel->setText(QStringLiteral("Cancel"));
    m_confirm = addButton(QStringLiteral("folderEditConfirm"));
    m_confirm->setText(confirmLabel);

    // Cancel rejects directly. Confirm and Return in the name field both go through _save, whose
    // busy guard blocks a second save while one is pending.
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_confirm, &QPushButton::clicked, this, &FolderEditDialog::_save);
    connect(m_nameField, &QLineEdit::returnPressed, this, &FolderEditDialog::_save);
    connect(m_protectionSwitch, &QAbstractButton::toggled, this, &FolderEditDialog::_setProtected);
    // A locale change reruns restyle, which resets the protection label, the privacy note and the
    // password hint. The captions keep their fixed bilingual text.
    connect(&m_locale, &LocaleProvider::changed, this, [this] { restyle(this->theme()); });

    // The toggled connection already exists, so checking the switch here calls _setProtected(true)
    // for a folder that starts protected. The explicit call below covers the unprotected case,
    // where setChecked(false) emits nothing and the password field would otherwise stay visible.
    m_protectionSwitch->setChecked(m_isProtected);
    _setProtected(m_isProtected);
    restyle(this->theme());
    m_nameField->setFocus();
}

// Only records the name; restyle then checks the matching button and unchecks the rest.
void FolderEditDialog::_selectIcon(const QString &name)
{
    m_selectedIcon = name;
    restyle(theme());
}

void FolderEditDialog::_selectColor(quint32 color)
{
    m_selectedColor = color;
    restyle(theme());
}

// While the dialog is hidden, only visibility and styling change. Once it is shown, the scroll
// height is refitted for the password field and adjustSize lets the dialog grow or shrink with it.
void FolderEditDialog::_setProtected(bool on)
{
    m_isProtected = on;
    m_passwordField->setVisible(on);
    restyle(theme());
    if (isVisible()) {
        _fitToWindow();
        adjustSize();
    }
}

void FolderEditDialog::_save()
{
    // Ignores Return and confirm clicks while an earlier save is still pending.
    if (isBusy())
        return;
    const QString name = m_nameField->text().trimmed();
    // A blank or whitespace-only name leaves the dialog open without any message.
    if (name.isEmpty())
        return;
    FolderEditResult result;
    result.name = name;
    result.iconName = m_selectedIcon;
    result.colorValue = m_selectedColor;
    result.isProtected = m_isProtected;
    // The password is set only for a protected folder and may be an empty string after trimming;
    // for an unprotected folder it stays unset.
    if (m_isProtected)
        result.password = m_passwordField->text().trimmed();
    // Hides the previous error before each attempt, so a retry does not show a stale failure.
    m_errorLabel->hide();
    setBusy(true);
    // Both continuations take this dialog as context. True closes the dialog; false or a cancelled
    // future clears busy and shows the error, leaving the fields as they were for another try.
    m_onSave(result)
        .then(this,
              [this](bool saved) {
                  setBusy(false);
                  if (saved)
                      accept();
                  else
                      _showSaveError();
              })
        .onCanceled(this, [this] {
            setBusy(false);
            _showSaveError();
        });
}

void FolderEditDialog::_showSaveError()
{
    m_errorLabel->setText(
        m_locale.choose(QStringLiteral("The folder could not be saved. Please try again."),
                        QStringLiteral("フォルダを保存できませんでした。もう一度お試しください。")));
    m_errorLabel->show();
}

// Runs after every selection change as well as for theme and locale changes, so it sets each
// widget's state from scratch rather than incrementally.
void FolderEditDialog::restyle(const ThemeData &theme)
{
    ThemedDialog::restyle(theme);
    const QColor selected = QColor::fromRgba(m_selectedColor);
    const QColor grey = QColor::fromRgba(switchOffGrey);

    for (qsizetype i = 0; i < m_iconButtons.size(); ++i) {
        // The cast holds because the constructor only ever appends IconChoiceButton instances, in
        // iconNames order.
        auto *button = static_cast<IconChoiceButton *>(m_iconButtons.at(i));
        button->setChecked(iconNames.at(i) == m_selectedIcon);
        button->setLook(selected, theme.dark);
    }
    for (qsizetype i = 0; i < m_colorButtons.size(); ++i)
        m_colorButtons.at(i)->setChecked(colorChoices().at(i) == m_selectedColor);

    const QFont small = theme.bodySmall.font();
    for (QLabel *label : std::as_const(m_captions)) {
        QFont font = theme.bodyMedium.font();
        font.setWeight(QFont::DemiBold);
        label->setFont(font);
        setTextColor(label, theme.textSecondary);
    }
    // The protection label and the lock icon follow the selected colour only while protection is
    // on.
    m_protectionLabel->setText(m_locale.passwordProtectionLabel());
    m_protectionLabel->setFont(theme.bodyMedium.font());
    m_protectionSwitch->setAccessibleName(m_locale.passwordProtectionLabel());
    setTextColor(m_protectionLabel, m_isProtected ? selected : grey);
    setTextColor(m_protectionIcon, m_isProtected ? selected : grey);
    static_cast<ToggleSwitch *>(m_protectionSwitch)->setLook(selected, theme.dark);
    m_privacyNote->setText(
        m_locale.choose(QStringLiteral("Hides the notes in QuillBay; the data file is not encrypted."),
                        QStringLiteral("QuillBay 内で非表示にします。データファイルは暗号化されません。")));
    m_privacyNote->setFont(small);
    setTextColor(m_privacyNote, theme.textMuted);
    m_errorLabel->setFont(small);
    setTextColor(m_errorLabel, theme.error);

    m_passwordField->setPlaceholderText(m_locale.enterPasswordHint());
    m_passwordField->setAccessibleName(m_locale.enterPasswordHint());
    // Removes the previous key icon first; otherwise each restyle would add another leading action
    // to the password field.
    for (QAction *action : m_passwordField->actions())
        m_passwordField->removeAction(action);
    m_passwordField->addAction(icons::icon(u"key_rounded", theme.textTertiary, 16),
                               QLineEdit::LeadingPosition);
    // Both fields share one style built from the theme and the selected colour.
    const QString fields = fieldStyle(theme, selected);
    m_nameField->setStyleSheet(fields);
    m_passwordField->setStyleSheet(fields);
    m_nameField->setFont(theme.bodyLarge.font());
    m_passwordField->setFont(theme.bodyLarge.font());
    m_scroll->setStyleSheet(
        QStringLiteral("QScrollArea, QWidget#folderEditPage { background: transparent; }"));

    m_cancel->setStyleSheet(secondaryButtonStyle(theme));
    // The confirm button is filled with the selected folder colour, so picking a colour recolours
    // it at once.
    m_confirm->setStyleSheet(filledButtonStyle(selected));
}

void FolderEditDialog::showEvent(QShowEvent *event)
{
    // Fitting comes before the base show, so the dialog's first size already accounts for the
    // window height.
    _fitToWindow();
    ThemedDialog::showEvent(event);
}

void FolderEditDialog::_fitToWindow()
{
    // The content scrolls when it is taller than the window (or screen) leaves room for.
    const QWidget *owner = parentWidget() ? parentWidget()->window() : nullptr;
    // The room is the parent window's height, or the screen's available height, or 800 when
    // neither exists, minus a fixed 160.
    int room = owner ? owner->height() : (screen() ? screen()->availableGeometry().height() : 800);
    room -= 160;
    const int wanted = m_scroll->widget()->sizeHint().height();
    // Example: a 600-px window gives room 440, so a 500-px page is capped at 440 and the width
    // grows by the scroll bar. A 200-px window gives room 40, so the height falls back to the
    // 120-px floor, again with a scroll bar.
    m_scroll->setFixedHeight(std::max(120, std::min(wanted, room)));
    m_scroll->setFixedWidth(contentWidth +
                            (wanted > room ? m_scroll->verticalScrollBar()->sizeHint().width() : 0));
}

} // namespace qb
