#pragma once

#include <QString>

namespace qb::markdown {

// The text the preview renders: every plain line outside code fences ends in a hard line
// break (two spaces), so single line feeds typed in the editor show as line breaks.
// Headings, list items, quotes, rules, blank lines and fenced code stay as written.
QString processLineBreaks(const QString &text);

// Ticks or unticks the index-th bulleted task line ("- [ ] …") outside code fences,
// counting from 0. The text comes back unchanged when there is no such line.
QString toggleTaskAtIndex(const QString &text, int index);

// The index toggleTaskAtIndex knows line (from 0) by; -1 when it is not one of its task lines.
int taskIndexOfLine(const QString &text, int line);

// Ticks or unticks the task item whose marker stands on line (from 0), whatever list or
// quote holds it; the text comes back unchanged when that line holds none.
QString toggleTaskOnLine(const QString &text, int line);

} // namespace qb::markdown
