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

// How many task lines toggleTaskAtIndex can reach.
int countTaskLines(const QString &text);

} // namespace qb::markdown
