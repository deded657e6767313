#include "ui/editor/markdown_preview.h"

#include "ui/shell/app_stores.h"

#include <QLabel>
#include <QVBoxLayout>

namespace qb {

MarkdownPreview::MarkdownPreview(AppStores &stores, QWidget *parent) : QWidget(parent), m_stores(stores)
{
    setObjectName(QStringLiteral("markdownPreview"));
    m_text = new QLabel(this);
    m_text->setWordWrap(true);
    m_text->setTextFormat(Qt::PlainText);
    m_text->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_text->setTextInteractionFlags(Qt::TextSelectableByMouse);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(24, 16, 24, 16);
    layout->addWidget(m_text);
}

void MarkdownPreview::setNote(const Note &note)
{
    m_text->setText(note.content());
}

void MarkdownPreview::applyTheme(const ThemeData &theme)
{
    m_theme = theme;
}

} // namespace qb
