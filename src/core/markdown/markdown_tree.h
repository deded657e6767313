#pragma once

#include <QByteArray>

#include <memory>

struct cmark_node;

namespace qb::markdown {

// A GitHub-flavoured Markdown syntax tree from cmark-gfm: tables, task lists,
// strikethrough, bare-address autolinks and footnotes. Raw HTML stays in the tree as
// literal nodes; nothing here resolves or fetches anything.
class MarkdownTree
{
public:
    explicit MarkdownTree(const QByteArray &utf8);
    ~MarkdownTree();
    MarkdownTree(MarkdownTree &&) noexcept;
    MarkdownTree &operator=(MarkdownTree &&) noexcept;
    Q_DISABLE_COPY(MarkdownTree)

    // The document node; never null.
    cmark_node *root() const { return m_root; }

    // cmark-gfm's own HTML for the same text with the same extensions, raw HTML omitted.
    // The baseline of the preview benchmark.
    static QByteArray renderHtml(const QByteArray &utf8);

private:
    cmark_node *m_root = nullptr;
};

} // namespace qb::markdown
