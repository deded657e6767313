/*
 * Serves every interface text in English or Japanese and stores the chosen language through the
 * storage context. Most texts come from a constexpr catalogue indexed by TextKey, and static
 * asserts tie its length and order to the enum, so a lookup is a plain array index. The saved
 * language is loaded asynchronously from the constructor; until it arrives m_language keeps its
 * initial value, and changed() fires once it is applied. setLanguage updates the member, signals,
 * then saves. The texts at the end bypass the catalogue and pick between two inline literals.
 */
#include "core/state/locale_provider.h"

#include "core/storage/queued_future.h"

#include <iterator>

namespace qb {

namespace {

// One row of the catalogue: the key it answers and its two texts as null-terminated UTF-16
// literals with static lifetime.
struct CatalogueEntry
{
    // Must equal the row's index in the catalogue; catalogueInKeyOrder checks this at compile
    // time.
    TextKey key;
    // Pointers into string literals, so rows stay constexpr and no QString exists until
    // fromLiteral builds one.
    const char16_t *english;
    const char16_t *japanese;
};

// The catalogue in key order; every text is used exactly as written here.
constexpr CatalogueEntry catalogue[] = {
    {TextKey::settingsTooltip, u"Settings (Ctrl+,)", u"設定 (Ctrl+,)"},
    {TextKey::helpGuideTooltip, u"Help & Guide", u"使い方ガイド"},
    {TextKey::exitZenModeTooltip, u"Exit Zen Mode (Ctrl+B)", u"ゼンモード解除 (Ctrl+B)"},
    {TextKey::zenModeLabel, u"Zen Focus Mode (Ctrl+B)", u"ゼンモード (Ctrl+B)"},
    {TextKey::newFolder, u"New Folder", u"新規フォルダ"},
    {TextKey::foldersHeader, u"FOLDERS", u"フォルダ"},
    {TextKey::trashBin, u"Trash Bin", u"ゴミ箱"},
    {TextKey::favorites, u"Favorites", u"お気に入り"},
    {TextKey::allNotes, u"All Notes", u"すべてのメモ"},
    {TextKey::enterPasswordHint, u"Enter password...", u"パスワードを入力..."},
    {TextKey::passwordProtectionLabel, u"Password Protection", u"パスワード保護"},
    {TextKey::unlockFolderBtn, u"Unlock", u"ロック解除"},
    {TextKey::incorrectPasswordError, u"Incorrect password", u"パスワードが正しくありません"},
    {TextKey::folderLockedNotice, u"This folder is password protected",
     u"このフォルダはパスワード保護されています"},
    {TextKey::unlockFolderTitle, u"Unlock Folder", u"フォルダのロック解除"},
    {TextKey::newNoteBtn, u"New Note", u"新規メモ"},
    {TextKey::sortByUpdated, u"Sort by Updated", u"更新日時順"},
    {TextKey::searchPlaceholder, u"Search notes or #tag...", u"検索または #タグ..."},
    {TextKey::sortByTitle, u"Sort by Title", u"タイトル順"},
    {TextKey::sortByCreated, u"Sort by Created", u"作成日時順"},
    {TextKey::sortByManual, u"Custom Order (Drag)", u"手動並び替え (ドラッグ)"},
    {TextKey::selectNotePrompt, u"Select or create a note to start writing",
     u"メモを選択するか新規作成して執筆を開始"},
    {TextKey::noteContentHint, u"Start writing markdown or insert images...",
     u"Markdownでメモを入力、または画像を貼り付け..."},
    {TextKey::previewMode, u"Preview Mode", u"プレビュー"},
    {TextKey::editMode, u"Edit Mode", u"編集モード"},
    {TextKey::deletePermanentlyBtn, u"Delete Permanently", u"完全に削除"},
    {TextKey::restoreNoteBtn, u"Restore Note", u"復元"},
    {TextKey::trashBannerTitle, u"This note is in the Trash Bin", u"このメモはゴミ箱に入っています"},
    {TextKey::codeCopiedToast, u"Code copied to clipboard!", u"コードをクリップボードにコピーしました！"},
    {TextKey::copyCodeBtn, u"Copy Code", u"コードをコピー"},
    {TextKey::exportHtmlSubtitle, u"Styled webpage document for browsers and sharing",
     u"ブラウザで閲覧可能なHTML形式"},
    {TextKey::exportTxtSubtitle, u"Raw unformatted text file", u"プレーンテキスト形式"},
    {TextKey::exportMdSubtitle, u"Standard Markdown format with headings and formatting",
     u"標準的なMarkdownフォーマット"},
    {TextKey::exportNoteTitle, u"Export Single Note", u"メモの書き出し (Single Note Export)"},
    {TextKey::noNotesFound, u"No notes found", u"メモが見つかりません"},
    {TextKey::notesCategory, u"NOTES", u"メモ"},
    {TextKey::commandSearchHint, u"Type a command or search notes...",
     u"コマンドの検索、またはメモのタイトル検索..."},
    {TextKey::restoreDataBtn, u"Import", u"インポート"},
    {TextKey::backupDataBtn, u"Export", u"エクスポート"},
    {TextKey::openFolderBtn, u"Open Data Folder in Explorer", u"保存フォルダを開く (Explorer)"},
    {TextKey::storageAppDataDesc, u"Saves data standard in AppData\\Roaming\\QuillBay\\",
     u"ユーザーの AppData\\Roaming\\QuillBay\\ に全ノート・画像・バックアップを保存"},
    {TextKey::storageAppDataTitle, u"AppData Mode", u"AppDataモード"},
    {TextKey::storagePortableDesc, u"Saves data in data\\ inside app folder. Perfect for USB portable use",
     u"アプリ実行フォルダ内の data\\ に全ノート・画像・バックアップを保存。USB持ち運びに最適"},
    {TextKey::storagePortableTitle, u"Portable Mode (Default & Recommended)",
     u"ポータブルモード (推奨・デフォルト)"},
    {TextKey::storageModeLabel, u"Storage Location & Mode", u"データ保存場所・モード (Storage Location)"},
    {TextKey::cancelBtn, u"Cancel", u"キャンセル"},
    {TextKey::accentColorLabel, u"Accent Color", u"アクセントカラー"},
    {TextKey::themeLight, u"Light", u"ライト"},
    {TextKey::themeDark, u"Dark", u"ダーク"},
    {TextKey::themeModeLabel, u"Theme Mode", u"テーマ"},
    {TextKey::defaultViewPreviewDesc, u"Open notes rendered as formatted Markdown preview",
     u"メモを開いた際にきれいなMarkdownレンダリング画面で表示します"},
    {TextKey::defaultViewPreview, u"Preview Mode", u"プレビューモード"},
    {TextKey::defaultViewEditDesc, u"Open notes directly in editable Markdown text view",
     u"メモを開いた際に直接編集できるテキストエディタで表示します"},
    {TextKey::defaultViewEdit, u"Edit Mode (Default)", u"編集モード (標準)"},
    {TextKey::defaultViewModeLabel, u"Default Editor View Mode", u"初期エディタ表示モード"},
    {TextKey::styleCompactTitleOnlyDesc, u"Show single-line titles to fit 2.5x more notes",
     u"タイトルと日付のみを1行で表示し、一覧性を高めます"},
    {TextKey::styleCompactTitleOnly, u"Compact / Title Only (Single-line)", u"タイトルのみ (1行表示)"},
    {TextKey::styleDetailedDesc, u"Show title, text snippet, tags, and date",
     u"タイトル・本文プレビュー・タグ・日付を表示"},
    {TextKey::styleDetailed, u"Detailed Cards (Default)", u"詳細カード (標準)"},
    {TextKey::noteCardStyleLabel, u"Note List Display Style", u"メモリストの表示形式"},
    {TextKey::dataTab, u"Data & Backup", u"データ管理"},
    {TextKey::languageLabel, u"Display Language", u"表示言語"},
    {TextKey::themeColorsTab, u"Theme & Colors", u"テーマ・カラー"},
    {TextKey::appearanceTab, u"Appearance & Layout", u"表示・レイアウト"},
    {TextKey::settingsTitle, u"Settings", u"設定"},
};
// A TextKey value added without a row, or a row added without a key, fails to compile here,
// provided textKeyCount matches the enum.
static_assert(std::size(catalogue) == textKeyCount);

// Checks that row i carries key i for every row, so entry() can index instead of search; it runs
// only inside the static_assert below.
constexpr bool catalogueInKeyOrder()
{
    for (int i = 0; i < textKeyCount; ++i) {
        if (static_cast<int>(catalogue[i].key) != i)
            return false;
    }
    return true;
}
static_assert(catalogueInKeyOrder());

// Precondition: key's value is below textKeyCount, which holds for every enumerator given the
// asserts above.
const CatalogueEntry &entry(TextKey key)
{
    return catalogue[static_cast<int>(key)];
}

// QString::fromUtf16 with no length finds the end by scanning for the terminating null.
QString fromLiteral(const char16_t *text)
{
    return QString::fromUtf16(text);
}

} // namespace

// The load starts at once but completes later, so texts read right after construction may still be
// in the initial language; readers should refresh on changed().
LocaleProvider::LocaleProvider(StorageContext &context, QObject *parent) : QObject(parent), m_storage(context)
{
    _loadSavedLanguage();
}

void LocaleProvider::_loadSavedLanguage()
{
    // then with this as context runs the handler on this object's thread and does not run it once
    // the provider is destroyed.
    queuedOn(this, m_storage.loadLanguage()).then(this, [this](const std::optional<QString> &saved) {
        // Nothing saved: keep the current language and emit nothing.
        if (!saved)
            return;
        // Only the exact codes "ja" and "en" are accepted; anything else, for example "JA" or
        // "de", returns without changing the language or signalling.
        if (*saved == u"ja")
            m_language = AppLanguage::ja;
        else if (*saved == u"en")
            m_language = AppLanguage::en;
        else
            return;
        // Emitted even when the saved language equals the one already set.
        Q_EMIT changed();
    });
}

// Order matters: the member first, then changed() so listeners read the new texts, then the save.
// The save's return value is not used here.
void LocaleProvider::setLanguage(AppLanguage language)
{
    m_language = language;
    Q_EMIT changed();
    // Every value other than ja is stored as "en", one of the two codes _loadSavedLanguage
    // accepts.
    m_storage.saveLanguage(language == AppLanguage::ja ? QStringLiteral("ja") : QStringLiteral("en"));
}

// Picks the column at call time, so a string kept by a caller does not follow a later language
// change.
QString LocaleProvider::text(TextKey key) const
{
    return isJapanese() ? japanese(key) : english(key);
}

// Static, so it ignores m_language; each call builds a new QString from the row.
QString LocaleProvider::english(TextKey key)
{
    return fromLiteral(entry(key).english);
}

QString LocaleProvider::japanese(TextKey key)
{
    return fromLiteral(entry(key).japanese);
}

// For texts outside the catalogue: the caller builds both versions and only one is returned.
QString LocaleProvider::choose(const QString &en, const QString &ja) const
{
    return isJapanese() ? ja : en;
}

// This accessor and each one below up to settingsTitle only forward their own key to text(). A new
// text needs a TextKey value, a catalogue row placed in enum order and an accessor like these.
QString LocaleProvider::settingsTooltip() const
{
    return text(TextKey::settingsTooltip);
}

QString LocaleProvider::helpGuideTooltip() const
{
    return text(TextKey::helpGuideTooltip);
}

QString LocaleProvider::exitZenModeTooltip() const
{
    return text(TextKey::exitZenModeTooltip);
}

QString LocaleProvider::zenModeLabel() const
{
    return text(TextKey::zenModeLabel);
}

QString LocaleProvider::newFolder() const
{
    return text(TextKey::newFolder);
}

QString LocaleProvider::foldersHeader() const
{
    return text(TextKey::foldersHeader);
}

QString LocaleProvider::trashBin() const
{
    return text(TextKey::trashBin);
}

QString LocaleProvider::favorites() const
{
    return text(TextKey::favorites);
}

QString LocaleProvider::allNotes() const
{
    return text(TextKey::allNotes);
}

QString LocaleProvider::enterPasswordHint() const
{
    return text(TextKey::enterPasswordHint);
}

QString LocaleProvider::passwordProtectionLabel() const
{
    return text(TextKey::passwordProtectionLabel);
}

QString LocaleProvider::unlockFolderBtn() const
{
    return text(TextKey::unlockFolderBtn);
}

QString LocaleProvider::incorrectPasswordError() const
{
    return text(TextKey::incorrectPasswordError);
}

QString LocaleProvider::folderLockedNotice() const
{
    return text(TextKey::folderLockedNotice);
}

QString LocaleProvider::unlockFolderTitle() const
{
    return text(TextKey::unlockFolderTitle);
}

QString LocaleProvider::newNoteBtn() const
{
    return text(TextKey::newNoteBtn);
}

QString LocaleProvider::sortByUpdated() const
{
    return text(TextKey::sortByUpdated);
}

// The # in the text is shown as is; text() does no formatting or substitution.
QString LocaleProvider::searchPlaceholder() const
{
    return text(TextKey::searchPlaceholder);
}

QString LocaleProvider::sortByTitle() const
{
    return text(TextKey::sortByTitle);
}

QString LocaleProvider::sortByCreated() const
{
    return text(TextKey::sortByCreated);
}

QString LocaleProvider::sortByManual() const
{
    return text(TextKey::sortByManual);
}

QString LocaleProvider::selectNotePrompt() const
{
    return text(TextKey::selectNotePrompt);
}

QString LocaleProvider::noteContentHint() const
{
    return text(TextKey::noteContentHint);
}

// Same English text as defaultViewPreview but a different Japanese one, so the two keys cannot
// share a row.
QString LocaleProvider::previewMode() const
{
    return text(TextKey::previewMode);
}

QString LocaleProvider::editMode() const
{
    return text(TextKey::editMode);
}

QString LocaleProvider::deletePermanentlyBtn() const
{
    return text(TextKey::deletePermanentlyBtn);
}

QString LocaleProvider::restoreNoteBtn() const
{
    return text(TextKey::restoreNoteBtn);
}

QString LocaleProvider::trashBannerTitle() const
{
    return text(TextKey::trashBannerTitle);
}

QString LocaleProvider::codeCopiedToast() const
{
    return text(TextKey::codeCopiedToast);
}

QString LocaleProvider::copyCodeBtn() const
{
    return text(TextKey::copyCodeBtn);
}

QString LocaleProvider::exportHtmlSubtitle() const
{
    return text(TextKey::exportHtmlSubtitle);
}

QString LocaleProvider::exportTxtSubtitle() const
{
    return text(TextKey::exportTxtSubtitle);
}

QString LocaleProvider::exportMdSubtitle() const
{
    return text(TextKey::exportMdSubtitle);
}

QString LocaleProvider::exportNoteTitle() const
{
    return text(TextKey::exportNoteTitle);
}

QString LocaleProvider::noNotesFound() const
{
    return text(TextKey::noNotesFound);
}

QString LocaleProvider::notesCategory() const
{
    return text(TextKey::notesCategory);
}

QString LocaleProvider::commandSearchHint() const
{
    return text(TextKey::commandSearchHint);
}

// The key says restore while the text reads Import; callers go by the key.
QString LocaleProvider::restoreDataBtn() const
{
    return text(TextKey::restoreDataBtn);
}

// The key says backup while the text reads Export.
QString LocaleProvider::backupDataBtn() const
{
    return text(TextKey::backupDataBtn);
}

QString LocaleProvider::openFolderBtn() const
{
    return text(TextKey::openFolderBtn);
}

// The doubled backslashes in the catalogue literal are escapes, so the shown path has single ones.
QString LocaleProvider::storageAppDataDesc() const
{
    return text(TextKey::storageAppDataDesc);
}

QString LocaleProvider::storageAppDataTitle() const
{
    return text(TextKey::storageAppDataTitle);
}

// Like storageAppDataDesc, the path separators in this text are escaped backslashes in the
// literal.
QString LocaleProvider::storagePortableDesc() const
{
    return text(TextKey::storagePortableDesc);
}

QString LocaleProvider::storagePortableTitle() const
{
    return text(TextKey::storagePortableTitle);
}

QString LocaleProvider::storageModeLabel() const
{
    return text(TextKey::storageModeLabel);
}

QString LocaleProvider::cancelBtn() const
{
    return text(TextKey::cancelBtn);
}

QString LocaleProvider::accentColorLabel() const
{
    return text(TextKey::accentColorLabel);
}

QString LocaleProvider::themeLight() const
{
    return text(TextKey::themeLight);
}

QString LocaleProvider::themeDark() const
{
    return text(TextKey::themeDark);
}

QString LocaleProvider::themeModeLabel() const
{
    return text(TextKey::themeModeLabel);
}

QString LocaleProvider::defaultViewPreviewDesc() const
{
    return text(TextKey::defaultViewPreviewDesc);
}

QString LocaleProvider::defaultViewPreview() const
{
    return text(TextKey::defaultViewPreview);
}

QString LocaleProvider::defaultViewEditDesc() const
{
    return text(TextKey::defaultViewEditDesc);
}

// The "(Default)" in the text is fixed wording; it is not derived from any stored setting.
QString LocaleProvider::defaultViewEdit() const
{
    return text(TextKey::defaultViewEdit);
}

QString LocaleProvider::defaultViewModeLabel() const
{
    return text(TextKey::defaultViewModeLabel);
}

QString LocaleProvider::styleCompactTitleOnlyDesc() const
{
    return text(TextKey::styleCompactTitleOnlyDesc);
}

QString LocaleProvider::styleCompactTitleOnly() const
{
    return text(TextKey::styleCompactTitleOnly);
}

QString LocaleProvider::styleDetailedDesc() const
{
    return text(TextKey::styleDetailedDesc);
}

QString LocaleProvider::styleDetailed() const
{
    return text(TextKey::styleDetailed);
}

QString LocaleProvider::noteCardStyleLabel() const
{
    return text(TextKey::noteCardStyleLabel);
}

QString LocaleProvider::dataTab() const
{
    return text(TextKey::dataTab);
}

QString LocaleProvider::languageLabel() const
{
    return text(TextKey::languageLabel);
}

QString LocaleProvider::themeColorsTab() const
{
    return text(TextKey::themeColorsTab);
}

QString LocaleProvider::appearanceTab() const
{
    return text(TextKey::appearanceTab);
}

// Last row of the catalogue, so its key's value is textKeyCount − 1.
QString LocaleProvider::settingsTitle() const
{
    return text(TextKey::settingsTitle);
}

// From here on, texts are paired literals outside the catalogue. english() and japanese() cannot
// reach them, and each call converts only the chosen literal.
QString LocaleProvider::recentKnowledgeNotes() const
{
    return isJapanese() ? fromLiteral(u"最近のメモ") : fromLiteral(u"RECENT KNOWLEDGE NOTES");
}

QString LocaleProvider::currentActiveDirectory() const
{
    return isJapanese() ? fromLiteral(u"現在の保存元フォルダ:") : fromLiteral(u"Current Active Directory:");
}

QString LocaleProvider::dataTransferDescription() const
{
    // Adjacent u"" literals are joined at compile time into one string before fromLiteral sees it.
    return isJapanese() ? fromLiteral(u"すべてのメモ・フォルダ・設定を1つのJSONファイルとしてエクスポート / "
                                      u"インポートできます。")
                        : fromLiteral(u"Export your full QuillBay database including notes, folders, and "
                                      u"settings as JSON, or restore from a previous backup file.");
}

QString LocaleProvider::storageSwitchedMessage() const
{
    return isJapanese() ? fromLiteral(u"保存先モードを変更しデータを移動しました！")
                        : fromLiteral(u"Storage mode updated & data migrated!");
}

QString LocaleProvider::storageSwitchFailedMessage() const
{
    return isJapanese() ? fromLiteral(u"保存場所の変更に失敗しました")
                        : fromLiteral(u"Failed to switch storage location");
}

QString LocaleProvider::switchStorageTitle() const
{
    return isJapanese() ? fromLiteral(u"保存場所モードの切り替え")
                        : fromLiteral(u"Switch Storage Location Mode");
}

QString LocaleProvider::switchStorageConfirmation() const
{
    // The \n is a real line feed in both versions, so the text spans two lines wherever it is
    // shown.
    return isJapanese()
               ? fromLiteral(u"保存先フォルダを変更します。現在のノートデータ、画像、バックアップ設定が新しい"
                             u"保存場所へ全自動で同期・移動されます。\n続行しますか？")
               : fromLiteral(u"All existing notes, folders, attached media, and backups will be "
                             u"automatically migrated to the new storage location.\nDo you want to proceed?");
}

QString LocaleProvider::migrateAndSwitchBtn() const
{
    // Like the texts above it, this follows m_language only when called again, for example after
    // changed().
    return isJapanese() ? fromLiteral(u"移動して切り替え") : fromLiteral(u"Migrate & Switch");
}

} // namespace qb
