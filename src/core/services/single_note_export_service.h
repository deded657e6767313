#pragma once

#include <QFuture>
#include <QString>

namespace qb {

class StorageContext;

// How an export of one note ended.
struct NoteExportResult
{
    enum class Outcome
    {
        written,   // path holds the file
        cancelled, // the user closed the save dialog
        failed,    // the file could not be written; error says why
    };

    Outcome outcome = Outcome::cancelled;
    QString path;
    QString error;
};

// Writes one note as a file of its own: Markdown ("md"), plain text ("txt") or a
// standalone HTML page ("html"). Holds no state.
class SingleNoteExportService
{
public:
    SingleNoteExportService() = delete;

    // Asks for a path through the context's save dialog (interface thread, at once), then
    // builds and writes the file on the storage executor, replacing the file at once and
    // completely or not at all. The future completes on the executor thread.
    static QFuture<NoteExportResult> exportSingleNote(StorageContext &context, const QString &content,
                                                      const QString &format, const QString &title);

    // The title used inside the file: trimmed, or "Untitled_Note" when empty.
    static QString exportTitle(const QString &title);
    // exportTitle with the characters file names cannot hold replaced by "_".
    static QString fileNameBase(const QString &title);
    // The whole file for format, as written (UTF-8); empty for an unknown format.
    static QByteArray fileBytes(const QString &content, const QString &format, const QString &title);
    // fileBytes as text.
    static QString fileText(const QString &content, const QString &format, const QString &title);

private:
    // Both take UTF-8, write UTF-8 at out, at most seven bytes per byte of their text, and
    // return the end of what they wrote.
    static char *_escapeHtml(QByteArrayView text, char *out);
    static char *_markdownToSimpleHtml(QByteArrayView content, char *out);
};

} // namespace qb
