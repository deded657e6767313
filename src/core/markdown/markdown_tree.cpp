/*
 * Wraps cmark-gfm parsing in an owning tree handle and a one-shot HTML renderer. Both build a
 * fresh parser with the same option flags and extensions, feed it the whole UTF-8 text at once and
 * free the parser on return. The tree keeps only the document node that was produced.
 */
#include "core/markdown/markdown_tree.h"

#include <cmark-gfm-core-extensions.h>
#include <cmark-gfm-extension_api.h>
#include <cmark-gfm.h>

#include <cstdlib>
#include <utility>

namespace qb::markdown {

namespace {

constexpr int parseOptions = CMARK_OPT_FOOTNOTES | CMARK_OPT_VALIDATE_UTF8;

struct ParserDeleter
{
    void operator()(cmark_parser *parser) const { cmark_parser_free(parser); }
};
using Parser = std::unique_ptr<cmark_parser, ParserDeleter>;

Parser makeParser()
{
    // Registration has to come before the lookups below; an extension whose name is not found is
    // skipped without an error.
    cmark_gfm_core_extensions_ensure_registered();
    Parser parser(cmark_parser_new(parseOptions));
    for (const char *name : {"table", "tasklist", "strikethrough", "autolink", "tagfilter"}) {
        if (cmark_syntax_extension *extension = cmark_find_syntax_extension(name))
            cmark_parser_attach_syntax_extension(parser.get(), extension);
    }
    return parser;
}

cmark_node *parse(cmark_parser *parser, const QByteArray &utf8)
{
    cmark_parser_feed(parser, utf8.constData(), static_cast<size_t>(utf8.size()));
    return cmark_parser_finish(parser);
}

} // namespace

MarkdownTree::MarkdownTree(const QByteArray &utf8)
{
    const Parser parser = makeParser();
    m_root = parse(parser.get(), utf8);
}

MarkdownTree::~MarkdownTree()
{
    if (m_root)
        cmark_node_free(m_root);
}

MarkdownTree::MarkdownTree(MarkdownTree &&other) noexcept : m_root(std::exchange(other.m_root, nullptr)) {}

MarkdownTree &MarkdownTree::operator=(MarkdownTree &&other) noexcept
{
    // The swap hands the old root to other, whose destructor frees it.
    std::swap(m_root, other.m_root);
    return *this;
}

QByteArray MarkdownTree::renderHtml(const QByteArray &utf8)
{
    const Parser parser = makeParser();
    cmark_node *root = parse(parser.get(), utf8);
    char *html = cmark_render_html(root, parseOptions, cmark_parser_get_syntax_extensions(parser.get()));
    // QByteArray copies the renderer's buffer, so that buffer is released with std::free right
    // after.
    QByteArray result(html);
    std::free(html);
    cmark_node_free(root);
    return result;
}

} // namespace qb::markdown
