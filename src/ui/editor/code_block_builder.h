#pragma once

#include "ui/theme/tessel_theme.h"

#include <QString>

class QTextCursor;

namespace qb {

// Draws a fenced or indented code block into the preview: a bordered, tinted box whose
// header shows a code icon, the language label and a "Copy Code" anchor, above the code
// in a monospaced font without wrapping.
class CodeBlockBuilder
{
public:
    CodeBlockBuilder(const ThemeData &theme, QString copyCodeText);

    // Inserts the box at cursor (which must stand in an empty block) and leaves the cursor
    // in the empty block after it. index numbers the copy anchor ("qb:copy:index").
    void build(QTextCursor &cursor, const QString &code, const QString &info, int index) const;

    // "JS" for the info string "js" (the first word, upper case); "CODE" without one.
    static QString languageLabel(const QString &info);
    // The font of code: Consolas, or the system's monospaced font where it is missing.
    static QFont codeFont(int pixelSize);

private:
    ThemeData m_theme;
    QString m_copyCodeText;
};

} // namespace qb
