/*
 * Implements the bar above the note editor: a trash chip, a folder selector, a two-button
 * edit/preview switch and a row of note actions. The buttons only emit signals such as
 * folderChosen, viewModeChosen or copyRequested; the owner applies the change and reports the
 * result back through setNote and setViewMode, which only update the widgets. setNote compares the
 * folder list and the favourite and pin flags with the values last shown and skips the work when
 * nothing changed. applyTheme keeps the theme for later recolouring, and retranslate takes texts
 * from LocaleProvider. FolderSelector sizes itself to its current name up to maxTextWidth and
 * elides longer names itself.
 */
#include "ui/editor/editor_header.h"

#include "core/state/locale_provider.h"
#include "core/state/note_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/shell/app_stores.h"
#include "ui/theme/icons.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>
#include <cmath>

namespace qb {

namespace {

constexpr int actionIconSize = 18;
constexpr QRgb amber = 0xFFFFC107;
constexpr QRgb red = 0xFFFF5252;
constexpr QRgb greyIcon = 0xFF8E96A4;

// One half of the view-mode switch: raised with an accent icon when it is the current mode.
class ViewModeButton : public QAbstractButton
{
public:
    // Tab focus only, so a click does not move keyboard focus onto the button.
    ViewModeButton(const QString &glyph, QWidget *parent) : QAbstractButton(parent), m_glyph(glyph)
    {
        setCheckable(true);
        setCursor(Qt::PointingHandCursor);
        setFocusPolicy(Qt::TabFocus);
        setFixedSize(30, 26);
    }

    void setColors(const QColor &raised, const QColor &accent)
    {
        m_raised = raised;
        m_accent = accent;
        update();
    }

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        const QRectF box = QRectF(rect()).adjusted(1, 1, -1, -1);
        // When checked, the box is filled with the raised colour; focus adds an accent outline on
        // the same box; the icon is the accent when checked and grey otherwise.
        if (isChecked()) {
            painter.setPen(Qt::NoPen);
            painter.setBrush(m_raised);
            painter.drawRoundedRect(box, 5, 5);
        }
        if (hasFocus()) {
            painter.setPen(QPen(m_accent, 1.5));
            painter.setBrush(Qt::NoBrush);
            painter.drawRoundedRect(box, 5, 5);
        }
        icons::paint(painter, QRectF(rect()), m_glyph, isChecked() ? m_accent : QColor::fromRgba(greyIcon),
                     16);
    }

private:
    QString m_glyph;
    QColor m_raised;
    QColor m_accent;
};

// The grey rounded frame around the two view-mode buttons.
class SwitchFrame : public QWidget
{
public:
    explicit SwitchFrame(QWidget *parent) : QWidget(parent) {}
    // Set by applyTheme and read only in paintEvent, so a change needs an explicit update.
    QColor fill;

protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 7, 7);
    }
};

// Equal only when both lists have the same length and each pair, in order, matches on id, name,
// icon name and colour; a reordered list therefore counts as a change.
bool sameFolders(const QList<Folder> &a, const QList<Folder> &b)
{
    return std::equal(a.cbegin(), a.cend(), b.cbegin(), b.cend(), [](const Folder &x, const Folder &y) {
        return x.id() == y.id() && x.name() == y.name() && x.iconName() == y.iconName() &&
               x.colorValue() == y.colorValue();
    });
}

} // namespace

FolderSelector::FolderSelector(QWidget *parent) : QComboBox(parent)
{
    // Reachable with Tab; a click opens the list and leaves the typing focus where it was.
    setFocusPolicy(Qt::TabFocus);
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    // A new current name changes sizeHint, so the geometry is refreshed with the repaint.
    connect(this, &QComboBox::currentIndexChanged, this, [this] {
        updateGeometry();
        update();
    });
}

QSize FolderSelector::_sizeForText(int textWidth) const
{
    // The frame, padding, icon and arrow around the name, as the style lays them out.
    constexpr int probeWidth = 1000;
    // The chrome is measured by asking the style for the text rect inside a 1000 px wide probe: a
    // 940 px text rect means 60 px of chrome, so a name 50 px wide asks for 110 px.
    const int chrome = probeWidth - _textRect(QRect(0, 0, probeWidth, height())).width();
    return {chrome + textWidth, QComboBox::sizeHint().height()};
}

// The advance is rounded up and then one pixel is added: an advance of 42.3 gives 44.
int FolderSelector::_textWidth(const QString &text) const
{
    // Rounded up, so a name that fits is not cut by a fraction of a pixel.
    return int(std::ceil(QFontMetricsF(font()).horizontalAdvance(text))) + 1;
}

QSize FolderSelector::sizeHint() const
{
    // The width follows the current name up to maxTextWidth; a longer name is elided in
    // paintEvent.
    return _sizeForText(std::min(_textWidth(currentText()), maxTextWidth));
}

QSize FolderSelector::minimumSizeHint() const
{
    // The minimum is the width of "Wor…", or the current name's width when that is smaller, so the
    // layout can shrink the selector to a few letters.
    return _sizeForText(std::min(_textWidth(currentText()), _textWidth(QStringLiteral("Wor…"))));
}

QRect FolderSelector::_textRect(const QRect &bounds) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = bounds;
    // Where the style draws the label: the edit field behind the icon, one pixel in.
    QRect field = style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // With an icon, the label starts after the icon width plus 4 px.
    if (!option.currentIcon.isNull())
        field.setLeft(field.left() + option.iconSize.width() + 4);
    return field.adjusted(1, 0, -1, 0);
}

QString FolderSelector::shownText() const
{
    // Elided against the text rect at the current size, the same rect the width calculation uses.
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, _textRect(rect()).width());
}

void FolderSelector::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    // The style draws the frame, arrow and icon; the label is drawn separately with the elided
    // text.
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    // The style would clip a long name mid-letter.
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}

EditorHeader::EditorHeader(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("editorHeader"));
    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(24, 12, 24, 6);
    layout->setSpacing(8);

    m_trashChip = new QWidget(this);
    m_trashChip->setObjectName(QStringLiteral("trashChip"));
    m_trashChip->setAttribute(Qt::WA_StyledBackground);
    auto *chipLayout = new QHBoxLayout(m_trashChip);
    chipLayout->setContentsMargins(8, 3, 10, 3);
    chipLayout->setSpacing(4);
    chipLayout->addWidget(icons::label(u"delete_outline_rounded", 14, m_trashChip));
    m_trashChipText = new QLabel(m_trashChip);
    chipLayout->addWidget(m_trashChipText);
    layout->addWidget(m_trashChip);

    m_folderIcon = icons::label(u"folder_open_rounded", 16, this);
    layout->addWidget(m_folderIcon);
    m_folderSelector = new FolderSelector(this);
    m_folderSelector->setObjectName(QStringLiteral("folderSelector"));
    m_folderSelector->setCursor(Qt::PointingHandCursor);
    layout->addWidget(m_folderSelector);
    // activated fires only on a user's choice, not on setCurrentIndex, so updates from setNote
    // emit nothing; an item without id data is ignored.
    connect(m_folderSelector, &QComboBox::activated, this, [this](int index) {
        const QString id = m_folderSelector->itemData(index).toString();
        if (!id.isEmpty())
            Q_EMIT folderChosen(id);
    });
    // The stretch pushes the view-mode switch and the actions to the right edge.
    layout->addStretch();

    auto *switchFrame = new SwitchFrame(this);
    switchFrame->setObjectName(QStringLiteral("viewModeSwitch"));
    auto *switchLayout = new QHBoxLayout(switchFrame);
    switchLayout->setContentsMargins(2, 2, 2, 2);
    switchLayout->setSpacing(2);
    m_editButton = new ViewModeButton(QStringLiteral("edit_rounded"), switchFrame);
    m_editButton->setObjectName(QStringLiteral("editModeButton"));
    m_previewButton = new ViewModeButton(QStringLiteral("visibility_rounded"), switchFrame);
    m_previewButton->setObjectName(QStringLiteral("previewModeButton"));
    switchLayout->addWidget(m_editButton);
    switchLayout->addWidget(m_previewButton);
    layout->addWidget(switchFrame);
    // A click only emits the choice; the checked states are set by setViewMode.
    connect(m_editButton, &QAbstractButton::clicked, this, [this] { Q_EMIT viewModeChosen(ViewMode::edit); });
    connect(m_previewButton, &QAbstractButton::clicked, this,
            [this] { Q_EMIT viewModeChosen(ViewMode::preview); });

    m_actions = new QWidget(this);
    m_actions->setObjectName(QStringLiteral("noteActions"));
    auto *actionsLayout = new QHBoxLayout(m_actions);
    actionsLayout->setContentsMargins(8, 0, 0, 0);
    actionsLayout->setSpacing(2);
    layout->addWidget(m_actions);
    // Only copy, favourite, pin and delete are kept, because _updateActionColors recolours them;
    // duplicate and export keep their default colour.
    m_copy = _buildAction(QStringLiteral("copyNoteButton"), QStringLiteral("content_copy_rounded"),
                          QStringLiteral("Copy Note Content (📋 本文をコピー)"), &EditorHeader::copyRequested);
    _buildAction(QStringLiteral("duplicateNoteButton"), QStringLiteral("file_copy_outlined"),
                 QStringLiteral("Duplicate Note (メモを複製)"), &EditorHeader::duplicateRequested);
    _buildAction(QStringLiteral("exportNoteButton"), QStringLiteral("ios_share_rounded"),
                 QStringLiteral("Export Note (.md / .txt / .html)"), &EditorHeader::exportRequested);
    m_favoriteButton =
        _buildAction(QStringLiteral("favoriteNoteButton"), QStringLiteral("star_outline_rounded"),
                     QStringLiteral("Favorite"), &EditorHeader::favoriteRequested);
    m_pinButton = _buildAction(QStringLiteral("pinNoteButton"), QStringLiteral("push_pin_outlined"),
                               QStringLiteral("Pin"), &EditorHeader::pinRequested);
    m_delete = _buildAction(QStringLiteral("deleteNoteButton"), QStringLiteral("delete_outline_rounded"),
                            QStringLiteral("Delete Note"), &EditorHeader::deleteRequested);
    retranslate();
}

TesselIconButton *EditorHeader::_buildAction(const QString &name, const QString &glyph,
                                             const QString &tooltip, void (EditorHeader::*signal)())
{
    // Each action is appended to m_actions' layout, so the order of calls in the constructor is
    // the order on screen, and its clicked signal is forwarded to the given header signal.
    auto *button = new TesselIconButton(m_stores.theme(), glyph, actionIconSize, m_actions);
    button->setObjectName(name);
    button->setToolTipText(tooltip);
    m_actions->layout()->addWidget(button);
    connect(button, &TesselIconButton::clicked, this, signal);
    return button;
}

void EditorHeader::setNote(const Note &note, bool inTrash)
{
    // In the trash only the chip is shown; the actions and the folder selector are hidden, and the
    // folder list is not refreshed.
    m_trashChip->setVisible(inTrash);
    m_actions->setVisible(!inTrash);
    if (inTrash) {
        m_folderIcon->hide();
        m_folderSelector->hide();
    } else {
        _updateFolders(note);
    }
    // Skipped when both flags are as they were last shown, so repeated calls for the same note do
    // not recolour the buttons.
    if (m_favorite != note.isFavorite() || m_pinned != note.isPinned()) {
        m_favorite = note.isFavorite();
        m_pinned = note.isPinned();
        _updateActionColors();
    }
}

void EditorHeader::_updateFolders(const Note &note)
{
    const QList<Folder> folders = m_stores.notes().folders();
    // With no folders the icon and selector are hidden, but the list below is still brought up to
    // date.
    m_folderIcon->setVisible(!folders.isEmpty());
    m_folderSelector->setVisible(!folders.isEmpty());
    const bool foldersChanged = !sameFolders(folders, m_shownFolders);
    if (foldersChanged) {
        // Blocked so that clearing and refilling do not reach the currentIndexChanged handler; the
        // geometry is updated once at the end.
        const QSignalBlocker blocker(m_folderSelector);
        m_folderSelector->clear();
        for (const Folder &folder : folders) {
            m_folderSelector->addItem(
                icons::icon(folder.iconData(), QColor::fromRgba(folder.colorValue()), 16), folder.name(),
                folder.id());
        }
        m_shownFolders = folders;
    }
    // The note's folder, or the first one when it has none of these (the note stays put).
    const int index = std::max(0, m_folderSelector->findData(note.folderId()));
    // Only a new name changes the width: asked on every edit, it would lay out the window.
    if (!foldersChanged && index == m_folderSelector->currentIndex())
        return;
    // findData gives -1 for a note in none of these folders, and max turns that into 0: with
    // folders a and b and an unknown id, a is shown. The blocker again keeps the change from the
    // currentIndexChanged handler, which is why updateGeometry follows directly.
    const QSignalBlocker blocker(m_folderSelector);
    m_folderSelector->setCurrentIndex(index);
    m_folderSelector->updateGeometry();
}

void EditorHeader::setViewMode(ViewMode mode)
{
    m_viewMode = mode;
    m_editButton->setChecked(mode == ViewMode::edit);
    m_previewButton->setChecked(mode == ViewMode::preview);
}

void EditorHeader::_updateActionColors()
{
    // Copy keeps the primary colour and delete the fixed red; favourite and pin switch to their
    // filled glyph and a colour when set, and get std::nullopt otherwise.
    m_copy->setColor(m_theme.primary);
    m_delete->setColor(QColor::fromRgba(red));
    m_favoriteButton->setGlyph(m_favorite ? QStringLiteral("star_rounded")
                                          : QStringLiteral("star_outline_rounded"));
    m_favoriteButton->setColor(m_favorite ? std::optional(QColor::fromRgba(amber)) : std::nullopt);
    m_pinButton->setGlyph(m_pinned ? QStringLiteral("push_pin_rounded")
                                   : QStringLiteral("push_pin_outlined"));
    m_pinButton->setColor(m_pinned ? std::optional(m_theme.primary) : std::nullopt);
}

void EditorHeader::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
    const QColor raised = theme.dark ? QColor::fromRgba(0xFF262831) : QColor(Qt::white);
    // The casts rely on these being the ViewModeButton and SwitchFrame objects created in the
    // constructor.
    static_cast<ViewModeButton *>(m_editButton)->setColors(raised, theme.primary);
    static_cast<ViewModeButton *>(m_previewButton)->setColors(raised, theme.primary);
    static_cast<SwitchFrame *>(m_editButton->parentWidget())->fill = theme.bar;
    m_editButton->parentWidget()->update();

    QPalette palette = this->palette();
    palette.setColor(QPalette::WindowText, theme.textTertiary);
    m_folderIcon->setPalette(palette);
    // The chip background is the same red at alpha 30 of 255, and its text is the opaque red.
    QColor chipRed = QColor::fromRgba(red);
    m_trashChip->setStyleSheet(
        QStringLiteral(
            "#trashChip { background: %1; border-radius: 6px; } QLabel { color: %2; font-size: 12px; }")
            .arg(cssColor(QColor(chipRed.red(), chipRed.green(), chipRed.blue(), 30)), cssColor(chipRed)));
    m_folderSelector->setFont(theme.bodyMedium.font());
    m_folderSelector->setStyleSheet(
        QStringLiteral("QComboBox { background: %1; color: %2; border: 1px solid %3; border-radius: 6px; "
                       "padding: 3px 8px; } QComboBox:focus { border-color: %4; } "
                       "QComboBox::drop-down { border: none; width: 16px; }")
            .arg(cssColor(theme.card), cssColor(theme.textPrimary), cssColor(theme.border),
                 cssColor(theme.primary)));
    // Recolours the actions with the new primary colour.
    _updateActionColors();
}

void EditorHeader::retranslate()
{
    LocaleProvider &locale = m_stores.locale();
    m_trashChipText->setText(locale.trashBin());
    m_editButton->setToolTip(locale.editMode());
    m_editButton->setAccessibleName(locale.editMode());
    m_previewButton->setToolTip(locale.previewMode());
    m_previewButton->setAccessibleName(locale.previewMode());
    const QString folderName = locale.choose(QStringLiteral("Folder"), QStringLiteral("フォルダ"));
    m_folderSelector->setAccessibleName(folderName);
}

} // namespace qb
