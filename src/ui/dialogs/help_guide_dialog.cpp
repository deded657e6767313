/*
 * Shows a frameless, fixed-size guide of four tabs with four cards each, all built once in the
 * constructor from the static tables below. The constructor records each card's labels in m_cards
 * in the same tab-major order as guideCards. This lets retranslate fill titles and texts by index
 * whenever the locale changes. restyle rebuilds one panel stylesheet from the theme provider's
 * mode and accent and reruns on every theme change. A custom tab bar replaces the toolkit's focus
 * drawing with a ring around the whole tab, and the dialog deletes itself when closed.
 */
#include "ui/dialogs/help_guide_dialog.h"

#include "core/state/locale_provider.h"
#include "core/state/theme_provider.h"
#include "ui/components/tessel_icon_button.h"
#include "ui/theme/icons.h"
#include "ui/theme/tessel_theme.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QStyleOptionTab>
#include <QTabBar>
#include <QTabWidget>
#include <QVBoxLayout>

#include <array>

namespace qb {

namespace {

// One help card: a glyph name, plus a title and a text in English and in Japanese, all pointing to
// string literals with static lifetime.
struct GuideCard
{
    const char16_t *glyph;
    const char16_t *enTitle;
    const char16_t *enText;
    const char16_t *jaTitle;
    const char16_t *jaText;
};

struct GuideTab
{
    const char16_t *enLabel;
    const char16_t *jaLabel;
};

// guideCards is read tab-major: tab t holds cards t × 4 to t × 4 + 3. The two tables must
// therefore stay at 4 and 16 entries.
constexpr int cardsPerTab = 4;

constexpr std::array<GuideTab, 4> guideTabs{{
    {u"🚀 Basics", u"🚀 基本操作"},
    {u"🔍 Search & Organize", u"🔍 検索＆整理"},
    {u"🎨 Customization", u"🎨 カスタマイズ"},
    {u"🔗 Links & Export", u"🔗 リンク・書き出し"},
}};

// Cards in tab order, four per tab. Card texts are shown HTML-escaped, so backticks and brackets
// appear literally.
constexpr std::array<GuideCard, 16> guideCards{{
    {u"add_circle_outline_rounded", u"Create Notes (New Note)",
     u"Click \"+ Note\" or press Ctrl + N to instantly create a new note.", u"メモの作成 (新規作成)",
     u"画面中央上の「+ Note」ボタン、または ショートカット Ctrl + N で新しいメモを即座に作成できます。"},
    {u"check_box_outlined", u"Interactive Task Checkboxes",
     u"Click checkboxes in preview mode to toggle `- [ ]` and `- [x]` with instant auto-save.",
     u"インタラクティブなタスクチェック",
     u"プレビュー画面の - [ ] タスク のチェックボックスをクリックすると、即座に - [x] "
     u"へ切り替わり自動保存されます。"},
    {u"folder_open_rounded", u"Folder Management & Drag Reordering",
     u"Create folders with `+` under FOLDERS. Drag the `::` handles to reorder folders freely.",
     u"フォルダ管理 & ドラッグ並び替え",
     u"左サイドバーの FOLDERS から + で作成。各フォルダの左端 :: "
     u"をドラッグして順序を自由に並び替えられます。"},
    {u"content_copy_rounded", u"Duplicate Note",
     u"Click the duplicate icon on hover or toolbar to clone any note with 1 click.",
     u"メモの複製 (Duplicate)",
     u"メモカードのホバー時アイコン 📋 またはエディタツールバーから1クリックで複製メモを作成できます。"},
    {u"search_rounded", u"Command Palette (Search & Quick Launch)",
     u"Press Ctrl + K to bring up the Spotlight command palette to quickly search all titles, content, and "
     u"tags.",
     u"コマンドパレット (一括ナレッジ検索)",
     u"Ctrl + K を押すと画面中央にSpotlight検索が起動。タイトル・本文・タグを高速検索できます。"},
    {u"tag_rounded", u"1-Click Tag Filtering",
     u"Click any `#tag` badge in notes to instantly filter the list by that tag.",
     u"タグによる 1 クリック絞り込み",
     u"メモカード内の #tag バッジをクリックすると、そのタグが含まれるメモだけが即座に抽出されます。"},
    {u"highlight_rounded", u"Keyword Search Highlighting",
     u"Matching search terms are highlighted in bright yellow within titles and text previews.",
     u"検索キーワードの黄文字ハイライト",
     u"検索窓で文字を入力すると、メモカードのタイトルや本文スニペット内のマッチ箇所が黄色く強調表示されます"
     u"。"},
    {u"sort_rounded", u"Note List Sorting",
     u"Use the sort dropdown to arrange notes by Updated Date, Created Date, or Title.",
     u"メモ一覧のソート順変更",
     u"メモ一覧ヘッダーの 🔀 ボタンから、「更新順」「タイトル順」「作成順」を自由に切り替えられます。"},
    {u"visibility_off_outlined", u"Zen Focus Mode (Ctrl+B)",
     u"Press Ctrl + B (or the title bar eye icon) to collapse sidebars for 100% distraction-free writing.",
     u"ゼンモード / 集中モード (Focus Mode)",
     u"Ctrl + B キー（または上部タイトルの 👁️ "
     u"Icon）を押すとサイドバーが折りたたまれ、執筆だけに100%集中できます。"},
    {u"swap_horiz_rounded", u"Resizable 3-Column Panels",
     u"Drag column dividers to dynamically adjust folder sidebar and note list panel widths.",
     u"3 カラムの幅調整ドラッグバー",
     u"カラム間の境界線をマウスドラッグすることで、フォルダ領域・メモ一覧領域の幅を好みに合わせて調整できます"
     u"。"},
    {u"palette_outlined", u"Accent Color Themes",
     u"Choose from 6 vibrant accent color themes (Indigo, Emerald, Cyan, Orange, Purple, Rose) in the title "
     u"bar.",
     u"アクセントカラーテーマ切替",
     u"上部タイトルバーのパレットアイコン 🎨 "
     u"から、インディゴ・エメラルド・シアン・オレンジ・パープル・ピンクに変更できます。"},
    {u"edit_note_rounded", u"Custom Folder Icons & Colors",
     u"Click the edit icon on folders to customize icons and colors across 8 preset palettes.",
     u"フォルダのアイコン＆カラー変更",
     u"フォルダの編集ボタン ✏️ "
     u"を押すと、全8種類のアイコンとカラーパレットから個別にカスタム設定できます。"},
    {u"link_rounded", u"Web, File & Folder Link Embedding",
     u"Click `🔗` in the editor to embed links to websites, local files, or PC folders.",
     u"Web・ローカルファイル・PCフォルダのリンク埋め込み",
     u"エディタ上の 🔗 ボタンから Web URL、ローカルファイル (C:\\file.pdf)、PCフォルダ (C:\\MyFolder) "
     u"のリンクを埋め込めます。"},
    {u"image_rounded", u"Screenshots & Image Processing",
     u"Insert images via `📷`. Click image previews to inspect, zoom, or open in external editors.",
     u"スクリーンショット & 画像処理",
     u"📷 ボタンで画像を挿入。プレビュー画面で画像をクリックするとズーム拡大や外部エディタで起動できます。"},
    {u"upload_file_rounded", u"Single Note Multi-Format Export",
     u"Export any note to `.md` (Markdown), `.txt` (Plain Text), or `.html` (Standalone Webpage).",
     u"単体メモのマルチフォーマット書き出し",
     u"エディタ右上の 📤 ボタンから、メモを .md (Markdown)、.txt (テキスト)、.html (Web形式) "
     u"で書き出せます。"},
    {u"archive_outlined", u"Full Database Backup & Restore",
     u"Use the Export / Import buttons in the left sidebar to save all notes and folders as a JSON file and "
     u"restore them at any time.",
     u"全データベースのバックアップ & 復元",
     u"左サイドバーの Export / Import ボタンから、全メモ・全フォルダをいつでも JSON "
     u"ファイルとして保存・復元可能です。"},
}};

// Card body text uses this grey in both light and dark mode.
constexpr QRgb cardTextGrey = 0xFF9CA3AF;

// Gives every symbol a fixed box one pixel larger than the glyph on each side, so all symbols take
// the same space in their rows.
QLabel *glyphLabel(const char16_t *glyph, int size, QWidget *parent)
{
    QLabel *label = icons::label(QStringView(glyph), size, parent);
    label->setFixedSize(size + 2, size + 2);
    return label;
}

// The tab bar of the guide. The toolkit rings the focused tab's label tightly, over its
// first and last letters; this bar rings the whole tab instead, around the label.
class GuideTabBar final : public QTabBar
{
public:
    using QTabBar::QTabBar;

    void setRingColor(const QColor &color)
    {
        m_ringColor = color;
        update();
    }

protected:
    // Clearing the focus flag for every tab stops the style from drawing its own focus rectangle;
    // paintEvent draws the replacement.
    void initStyleOption(QStyleOptionTab *option, int tabIndex) const override
    {
        QTabBar::initStyleOption(option, tabIndex);
        option->state &= ~QStyle::State_HasFocus;
    }

    void paintEvent(QPaintEvent *event) override
    {
        QTabBar::paintEvent(event);
        // Only for focus that the keyboard moved, as the toolkit's own controls do.
        if (!hasFocus() || currentIndex() < 0 || !window()->testAttribute(Qt::WA_KeyboardFocusChange))
            return;
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(QPen(m_ringColor, ringWidth));
        painter.setBrush(Qt::NoBrush);
        // The pen is centred on the path, so insetting the rect by half of the 2-px width keeps
        // the whole ring inside the tab's rectangle.
        const qreal inset = ringWidth / 2;
        painter.drawRoundedRect(QRectF(tabRect(currentIndex())).adjusted(inset, inset, -inset, -inset), 6, 6);
    }

private:
    static constexpr qreal ringWidth = 2;
    QColor m_ringColor;
};

class GuideTabs final : public QTabWidget
{
public:
    // QTabWidget::setTabBar is protected, hence this subclass. It is called here, before any tab
    // is added, as the toolkit requires.
    explicit GuideTabs(QWidget *parent) : QTabWidget(parent), m_bar(new GuideTabBar(this))
    {
        setTabBar(m_bar);
    }

    // Gives restyle access to the custom bar for its ring colour.
    GuideTabBar *bar() const { return m_bar; }

private:
    GuideTabBar *m_bar;
};

} // namespace

// Frameless, so the panel's rounded border from the stylesheet is the visible frame.
HelpGuideDialog::HelpGuideDialog(ThemeProvider &theme, LocaleProvider &locale, QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::FramelessWindowHint), m_theme(theme), m_locale(locale)
{
    setObjectName(QStringLiteral("helpGuideDialog"));
    // The dialog frees itself once closed, so a caller must not use the pointer after a close.
    setAttribute(Qt::WA_DeleteOnClose);
    setFixedSize(panelWidth, panelHeight);

    auto *outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    m_panel = new QWidget(this);
    m_panel->setObjectName(QStringLiteral("helpGuidePanel"));
    // A plain QWidget paints a stylesheet background only with this attribute; the panel and each
    // card rely on it.
    m_panel->setAttribute(Qt::WA_StyledBackground);
    outer->addWidget(m_panel);

    auto *column = new QVBoxLayout(m_panel);
    column->setContentsMargins(20, 20, 20, 20);
    column->setSpacing(12);

    auto *header = new QHBoxLayout;
    header->setSpacing(8);
    m_headerSymbol = glyphLabel(u"menu_book_rounded", 22, m_panel);
    header->addWidget(m_headerSymbol);
    m_title = new QLabel(m_panel);
    m_title->setObjectName(QStringLiteral("helpGuideTitle"));
    QFont titleFont = m_title->font();
    titleFont.setPixelSize(16);
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    header->addWidget(m_title, 1);
    m_closeCross = new TesselIconButton(m_theme, QStringLiteral("close"), 18, m_panel);
    m_closeCross->setObjectName(QStringLiteral("helpGuideCloseCross"));
    header->addWidget(m_closeCross);
    column->addLayout(header);

    m_tabs = new GuideTabs(m_panel);
    m_tabs->setObjectName(QStringLiteral("helpGuideTabs"));
    m_tabs->setDocumentMode(true);
    // Each tab is a scroll area over a page of four cards. The tab text starts empty and is filled
    // by retranslate.
    for (std::size_t tab = 0; tab < guideTabs.size(); ++tab) {
        auto *scroll = new QScrollArea;
        scroll->setObjectName(QStringLiteral("helpGuideScroll"));
        scroll->setWidgetResizable(true);
        scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        auto *page = new QWidget;
        page->setObjectName(QStringLiteral("helpGuidePage"));
        auto *cards = new QVBoxLayout(page);
        cards->setContentsMargins(0, 12, 4, 0);
        cards->setSpacing(8);
        for (int i = 0; i < cardsPerTab; ++i) {
            // Tab-major index: for tab 2, card 1 this reads guideCards[9].
            const GuideCard &card = guideCards[tab * cardsPerTab + std::size_t(i)];
            auto *box = new QWidget(page);
            box->setObjectName(QStringLiteral("guideCard"));
            box->setAttribute(Qt::WA_StyledBackground);
            auto *row = new QHBoxLayout(box);
            row->setContentsMargins(10, 10, 10, 10);
            row->setSpacing(10);
            CardLabels labels;
            labels.symbol = glyphLabel(card.glyph, 18, box);
            row->addWidget(labels.symbol, 0, Qt::AlignTop);
            auto *texts = new QVBoxLayout;
            texts->setSpacing(4);
            labels.title = new QLabel(box);
            labels.title->setObjectName(QStringLiteral("guideCardTitle"));
            QFont cardTitleFont = labels.title->font();
            cardTitleFont.setPixelSize(13);
            cardTitleFont.setBold(true);
            labels.title->setFont(cardTitleFont);
            labels.title->setWordWrap(true);
            labels.text = new QLabel(box);
            labels.text->setObjectName(QStringLiteral("guideCardText"));
            labels.text->setTextFormat(Qt::RichText);
            labels.text->setWordWrap(true);
            // Font sizes are set in pixels here, because the stylesheet in restyle sets only
            // colours for these labels.
            QFont textFont = labels.text->font();
            textFont.setPixelSize(11);
            labels.text->setFont(textFont);
            texts->addWidget(labels.title);
            texts->addWidget(labels.text);
            row->addLayout(texts, 1);
            cards->addWidget(box);
            // m_cards grows in the same order as guideCards, which retranslate relies on.
            m_cards.append(labels);
        }
        cards->addStretch(1);
        scroll->setWidget(page);
        m_tabs->addTab(scroll, QString());
    }
    column->addWidget(m_tabs, 1);

    auto *footer = new QHBoxLayout;
    footer->addStretch(1);
    m_closeButton = new QPushButton(m_panel);
    m_closeButton->setObjectName(QStringLiteral("helpGuideCloseButton"));
    m_closeButton->setCursor(Qt::PointingHandCursor);
    // Not auto-default, so gaining focus does not make it the default button that Enter would
    // press.
    m_closeButton->setAutoDefault(false);
    // Reached with Tab; a click closes the guide anyway.
    m_closeButton->setFocusPolicy(Qt::TabFocus);
    footer->addWidget(m_closeButton);
    column->addLayout(footer);

    // The cross, this button and Escape all end in reject, which closes the dialog and thereby
    // deletes it.
    connect(m_closeCross, &TesselIconButton::clicked, this, &QDialog::reject);
    connect(m_closeButton, &QPushButton::clicked, this, &QDialog::reject);
    connect(&m_locale, &LocaleProvider::changed, this, &HelpGuideDialog::retranslate);
    connect(&m_theme, &ThemeProvider::changed, this, &HelpGuideDialog::restyle);

    // Both run once here, since the providers signal only later changes.
    retranslate();
    restyle();
}

// Each call overwrites every visible and accessible text, so it can run on every locale change.
void HelpGuideDialog::retranslate()
{
    const QString title = m_locale.choose(QStringLiteral("QuillBay User Guide & Quick Manual"),
                                          QStringLiteral("QuillBay 使い方ガイド & クイックマニュアル"));
    m_title->setText(title);
    setWindowTitle(title);
    setAccessibleName(title);
    m_tabs->setAccessibleName(title);
    m_closeButton->setText(m_locale.choose(QStringLiteral("Close"), QStringLiteral("閉じる")));
    for (std::size_t tab = 0; tab < guideTabs.size(); ++tab) {
        const GuideTab &labels = guideTabs[tab];
        QString text =
            m_locale.choose(QString::fromUtf16(labels.enLabel), QString::fromUtf16(labels.jaLabel));
        // The page is named after its tab for screen readers.
        m_tabs->widget(int(tab))->setAccessibleName(text);
        // A single '&' would turn the next letter into a shortcut mnemonic.
        m_tabs->setTabText(int(tab), text.replace(u'&', QStringLiteral("&&")));
    }
    // Entry i of m_cards reads guideCards[i], matching the constructor's tab-major build order.
    for (int i = 0; i < m_cards.size(); ++i) {
        const GuideCard &card = guideCards[std::size_t(i)];
        const QString title =
            m_locale.choose(QString::fromUtf16(card.enTitle), QString::fromUtf16(card.jaTitle));
        const QString text =
            m_locale.choose(QString::fromUtf16(card.enText), QString::fromUtf16(card.jaText));
        m_cards[i].title->setText(title);
        // Rich text only for the line height; the card text itself is shown as written.
        m_cards[i].text->setText(
            QStringLiteral("<p style=\"line-height:140%\">%1</p>").arg(text.toHtmlEscaped()));
        // The accessible name gets the plain, unescaped text.
        m_cards[i].text->setAccessibleName(text);
    }
}

void HelpGuideDialog::restyle()
{
    // Colours come straight from the theme provider's mode and accent, because this dialog derives
    // from QDialog directly.
    const ThemeData t = TesselTheme::forMode(m_theme.isDark(), m_theme.accentColor());
    const QColor accent = t.primary;
    const QColor panelBackground = t.dark ? QColor(0xFF15161A) : QColor(Qt::white);
    const QColor cardBackground = t.dark ? QColor(0xFF1B1C22) : QColor(0xFFF7F8FA);
    const QColor unselectedTab = t.dark ? QColor(0xFF9CA3AF) : QColor(0xFF6B7280);

    // One stylesheet on the panel covers all descendants. %7 is the accent for the selected tab,
    // the focused scroll area and the close button; %2 is the border of both panel and cards.
    m_panel->setStyleSheet(
        QStringLiteral(
            "QWidget#helpGuidePanel { background: %1; border: 1px solid %2; border-radius: 12px; }"
            "QLabel { color: %3; background: transparent; }"
            "QLabel#guideCardText { color: %4; }"
            "QWidget#guideCard { background: %5; border: 1px solid %2; border-radius: 8px; }"
            "QScrollArea, QWidget#helpGuidePage { background: transparent; }"
            // The page takes the focus to scroll with the keys: show it.
            "QScrollArea { border: 2px solid transparent; border-radius: 8px; }"
            "QScrollArea:focus { border-color: %7; }"
            "QTabWidget::pane { border: none; }"
            "QTabBar::tab { background: transparent; color: %6; font-size: 12px; font-weight: bold;"
            " padding: 8px 12px; border: none; border-bottom: 2px solid transparent; }"
            "QTabBar::tab:selected { color: %7; border-bottom: 2px solid %7; }"
            "QPushButton#helpGuideCloseButton { background: %7; color: white; border: 2px solid %7;"
            " border-radius: 6px; padding: 6px 16px; font-weight: 600; }"
            // An accent ring would vanish on the accent fill: the focus ring takes the text colour.
            "QPushButton#helpGuideCloseButton:focus { border: 2px solid %3; }")
            .arg(cssColor(panelBackground), cssColor(t.border), cssColor(t.textPrimary),
                 cssColor(QColor::fromRgba(cardTextGrey)), cssColor(cardBackground), cssColor(unselectedTab),
                 cssColor(accent)));
    // m_tabs was created as GuideTabs, which this cast relies on; the tab focus ring follows the
    // accent.
    static_cast<GuideTabs *>(m_tabs)->bar()->setRingColor(accent);
    const QString accentStyle = QStringLiteral("QLabel { color: %1; }").arg(cssColor(accent));
    // A widget's own stylesheet takes precedence over the panel's inherited QLabel colour, so
    // these symbols take the accent.
    m_headerSymbol->setStyleSheet(accentStyle);
    for (const CardLabels &card : std::as_const(m_cards))
        card.symbol->setStyleSheet(accentStyle);
}

void HelpGuideDialog::showEvent(QShowEvent *event)
{
    // Each showing starts on the first tab.
    m_tabs->setCurrentIndex(0);
    QDialog::showEvent(event);
}

} // namespace qb
