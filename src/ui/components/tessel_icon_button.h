#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QString>
#include <QVariantAnimation>

#include <optional>

namespace qb {

class ThemeProvider;

// A compact icon button: 6 px padding, radius 6, a hover fill that fades in 150 ms, an
// optional tooltip and an optional fixed icon colour. Follows the theme's brightness.
// Reachable with Tab (not by a click, so a click leaves no ring behind), pressed with
// Space or Enter, drawn with an accent ring while it has the keyboard focus. Screen readers
// see a push button named by its tooltip (or the name set with setAccessibleText) that
// offers the press action.
class TesselIconButton : public QAbstractButton
{
    Q_OBJECT

public:
    static constexpr int focusRingWidth = 2;

    TesselIconButton(ThemeProvider &theme, const QString &glyphName, int iconSize, QWidget *parent = nullptr);
    Q_DISABLE_COPY_MOVE(TesselIconButton)

    void setGlyph(const QString &glyphName);
    QString glyph() const { return m_glyph; }
    // Empty: no tooltip. The text also names the button for screen readers.
    void setToolTipText(const std::optional<QString> &text);
    // A name for screen readers that wins over the tooltip; empty: the tooltip names it.
    void setAccessibleText(const QString &name);
    // Empty: the hover-dependent default colour.
    void setColor(const std::optional<QColor> &color);
    std::optional<QColor> color() const { return m_color; }
    void setIconSize(int size);
    bool isHovered() const { return m_hovered; }
    // The colour the icon is drawn in right now.
    QColor currentIconColor() const;
    QColor currentFillColor() const;
    // Whether the accent focus ring is drawn right now: while focused, once the keyboard has
    // moved the focus in this window (not after a click or a dialog's first focus).
    bool showsFocusRing() const;
    QColor focusRingColor() const;

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void keyReleaseEvent(QKeyEvent *event) override;

private:
    void animateHover(qreal target);
    void updateAccessibleName();

    ThemeProvider &m_theme;
    QString m_glyph;
    int m_iconSize;
    std::optional<QColor> m_color;
    QString m_toolTipText;
    QString m_explicitName;
    bool m_hovered = false;
    qreal m_hoverAmount = 0; // 0..1, animated
    QVariantAnimation m_hoverAnimation;
};

} // namespace qb
