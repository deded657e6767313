#pragma once

#include "ui/theme/tessel_theme.h"

#include <QString>
#include <QTextBlockFormat>

class QTextCursor;

namespace qb {

// Draws a fenced or indented code block into the preview: a bordered, tinted box whose
// header shows a code icon, the language label and a "Copy Code" anchor, above the code
// in a monospaced font without wrapping.
class CodeBlockBuilder
{
public:
    CodeBlockBuilder(const ThemeData &theme, QString copyCodeText);

    // Inserts the header and code lines as blocks at cursor (which must stand in an
    // empty block formatted as base) and leaves the cursor in the last of them. index
    // numbers the copy anchor ("qb:copy:index"). No frames: a document with hundreds of
    // frames slows every later insertion down.
    void build(QTextCursor &cursor, const QTextBlockFormat &base, const QString &code, const QString &info,
               int index) const;

    // Horizontal padding inside the box.
    static constexpr int padding = 12;
    // Space above and below the header's label, inside the box.
    static constexpr int headerPadding = 8;
    // Puts the copy button of a header block at the right edge of textWidth.
    static void placeCopyButton(QTextBlockFormat &header, qreal textWidth);

    // "JS" for the info string "js" (the first word, upper case); "CODE" without one.
    static QString languageLabel(const QString &info);
    // The font of code: Consolas, or the system's monospaced font where it is missing.
    static QFont codeFont(int pixelSize);

private:
    ThemeData m_theme;
    QString m_copyCodeText;
};

} // namespace qb
