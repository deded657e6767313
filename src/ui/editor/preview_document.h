#pragma once

#include "ui/theme/tessel_theme.h"

#include <QHash>
#include <QImage>
#include <QObject>
#include <QSet>
#include <QString>
#include <QStringList>
#include <QTextCharFormat>
#include <QTextObjectInterface>

#include <memory>
#include <optional>

class QTextDocument;

namespace qb {

// Anchors of the preview's active elements: "qb:task:N", "qb:link:N", "qb:image:N",
// "qb:copy:N", numbered per kind in document order.
namespace previewAnchor {
inline constexpr QStringView scheme = u"qb";
inline constexpr QStringView task = u"task";
inline constexpr QStringView link = u"link";
inline constexpr QStringView image = u"image";
inline constexpr QStringView copy = u"copy";
} // namespace previewAnchor

// Block property: the block quotes that hold the block, outermost first (bounded), each as
// its number in the document, so a quote's bar runs on across its paragraphs and stops
// between two quotes.
inline constexpr int previewQuotesProperty = 0x100000 + 100; // QTextFormat::UserProperty + 100

// Block properties of code blocks, whose boxes the preview paints behind the text: the
// part a block plays in its box, and the right tab stop of a header's copy button.
inline constexpr int previewCodePartProperty = 0x100000 + 101;
enum PreviewCodePart
{
    previewCodeHeader = 1,
    previewCodeLine,
    previewCodeLast,
};

// Block property of a table row: the x of each column edge from the row's left, for the
// grid the preview paints.
inline constexpr int previewTableRowProperty = 0x100000 + 102;

// Objects drawn inside the preview's text: task boxes and icons, and loaded images.
enum PreviewObjectType
{
    previewIconObject = 0x1000 + 1, // QTextFormat::UserObject + 1
    previewImageObject,
};

// The preview's colours for a theme; border also draws the rules, code boxes and tables.
struct PreviewPalette
{
    QColor paragraph, heading, codeBackground, bullet, quote, muted, taskOff, border;
};
PreviewPalette previewPalette(const ThemeData &theme);

// Images the preview knows: decoded ones by path, and the paths that cannot be shown.
struct PreviewImages
{
    QHash<QString, QImage> loaded;
    QSet<QString> failed;
};

// What the active elements of one rendering act on, by their number.
struct PreviewTargets
{
    QStringList links;         // link targets as written in the note
    QStringList images;        // resolved image paths
    QStringList codes;         // each code block's text, ending in a line feed
    int tasks = 0;             // boxes drawn, numbered 0 … tasks - 1
    QList<bool> taskChecked;   // each box's state as rendered
    QList<int> taskLines;      // each box's line in the Markdown, from 0
    QStringList pendingImages; // local images not yet known to PreviewImages
};

// Renders Markdown (already through processLineBreaks, or the "*No content*" text) into a
// document a slice at a time, so the top of a long note shows before the rest is built.
// Raw HTML shows as its text; web images and images not yet loaded show their placeholder,
// nothing is fetched. copyCodeText labels the code blocks' copy buttons. Clears the
// document when made; the document must outlive it.
class PreviewBuilder
{
public:
    PreviewBuilder(QTextDocument &document, const QString &markdown, const ThemeData &theme,
                   const PreviewImages &images, const QString &copyCodeText);
    ~PreviewBuilder();
    Q_DISABLE_COPY_MOVE(PreviewBuilder)

    // Adds up to `blocks` more top-level blocks; true once the whole note is in.
    bool buildSome(int blocks);
    bool isDone() const { return m_done; }
    // The active elements built so far.
    const PreviewTargets &targets() const;
    // The local images met since the last call that PreviewImages does not know yet.
    QStringList takePendingImages();

private:
    struct Parts;
    std::unique_ptr<Parts> m_parts;
    bool m_done = false;
};

// A character format drawing the named icon (icons::paint) as one inline object.
QTextCharFormat previewIconFormat(const QString &iconName, const QColor &color, int size);

// The image path a preview shows for an image address: a file URI as a local path,
// anything else as written.
QString previewImagePath(const QString &url);

// Draws the preview's inline objects; registered on each preview document's layout.
class PreviewObjectPainter : public QObject, public QTextObjectInterface
{
    Q_OBJECT
    Q_INTERFACES(QTextObjectInterface)

public:
    PreviewObjectPainter(const PreviewImages &images, QObject *parent);

    QSizeF intrinsicSize(QTextDocument *document, int position, const QTextFormat &format) override;
    void drawObject(QPainter *painter, const QRectF &rect, QTextDocument *document, int position,
                    const QTextFormat &format) override;

    // Border colour of image frames.
    void setFrameColor(const QColor &color) { m_frameColor = color; }
    void setTaskColors(const ThemeData &theme);
    // Boxes drawn in another state than their format says: a tick repaints one box
    // without touching the document (which would lay the rest of it out again).
    void setTaskOverride(int number, bool checked) { m_taskOverrides.insert(number, checked); }
    void clearTaskOverrides() { m_taskOverrides.clear(); }
    std::optional<bool> taskOverride(int number) const
    {
        const auto found = m_taskOverrides.constFind(number);
        return found == m_taskOverrides.constEnd() ? std::nullopt : std::optional<bool>(*found);
    }

private:
    const PreviewImages &m_images;
    QColor m_frameColor;
    QColor m_tickedColor;
    QColor m_untickedColor;
    QHash<int, bool> m_taskOverrides;
};

} // namespace qb
