#pragma once

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

#include <optional>

namespace qb {

class ThemeProvider;

// A compact icon button: 6 px padding, radius 6, a hover fill that fades in 150 ms, an
// optional tooltip and an optional fixed icon colour. Follows the theme's brightness.
class TesselIconButton : public QWidget
{
    Q_OBJECT

public:
    TesselIconButton(ThemeProvider &theme, const QString &glyphName, int iconSize, QWidget *parent = nullptr);

    void setGlyph(const QString &glyphName);
    QString glyph() const { return m_glyph; }
    // Empty: no tooltip.
    void setToolTipText(const std::optional<QString> &text);
    // Empty: the hover-dependent default colour.
    void setColor(const std::optional<QColor> &color);
    std::optional<QColor> color() const { return m_color; }
    void setIconSize(int size);
    bool isHovered() const { return m_hovered; }
    // The colour the icon is drawn in right now.
    QColor currentIconColor() const;
    QColor currentFillColor() const;

    QSize sizeHint() const override;

Q_SIGNALS:
    void clicked();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    ThemeProvider &m_theme;
    QString m_glyph;
    int m_iconSize;
    std::optional<QColor> m_color;
    bool m_hovered = false;
    bool m_pressed = false;
    qreal m_hoverAmount = 0; // 0..1, animated
    QVariantAnimation m_hoverAnimation;
};

} // namespace qb
