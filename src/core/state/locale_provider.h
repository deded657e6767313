#pragma once

#include "core/storage/storage_service.h"

#include <QObject>
#include <QString>

namespace qb {

class StorageContext;

enum class AppLanguage
{
    en,
    ja,
};

// Keys of the text catalogue, one per interface text with an English and a Japanese form.
enum class TextKey
{
    settingsTooltip,
    helpGuideTooltip,
    exitZenModeTooltip,
    zenModeLabel,
    newFolder,
    foldersHeader,
    trashBin,
    favorites,
    allNotes,
    enterPasswordHint,
    passwordProtectionLabel,
    unlockFolderBtn,
    incorrectPasswordError,
    folderLockedNotice,
    unlockFolderTitle,
    newNoteBtn,
    sortByUpdated,
    searchPlaceholder,
    sortByTitle,
    sortByCreated,
    sortByManual,
    selectNotePrompt,
    noteContentHint,
    previewMode,
    editMode,
    deletePermanentlyBtn,
    restoreNoteBtn,
    trashBannerTitle,
    codeCopiedToast,
    copyCodeBtn,
    exportHtmlSubtitle,
    exportTxtSubtitle,
    exportMdSubtitle,
    exportNoteTitle,
    noNotesFound,
    notesCategory,
    commandSearchHint,
    restoreDataBtn,
    backupDataBtn,
    openFolderBtn,
    storageAppDataDesc,
    storageAppDataTitle,
    storagePortableDesc,
    storagePortableTitle,
    storageModeLabel,
    cancelBtn,
    accentColorLabel,
    themeLight,
    themeDark,
    themeModeLabel,
    defaultViewPreviewDesc,
    defaultViewPreview,
    defaultViewEditDesc,
    defaultViewEdit,
    defaultViewModeLabel,
    styleCompactTitleOnlyDesc,
    styleCompactTitleOnly,
    styleDetailedDesc,
    styleDetailed,
    noteCardStyleLabel,
    dataTab,
    languageLabel,
    themeColorsTab,
    appearanceTab,
    settingsTitle,
};
inline constexpr int textKeyCount = 65;

// The interface language (saved) and the text catalogue. Interface thread only; emits
// changed() when the language is set, even to the language already in effect.
class LocaleProvider : public QObject
{
    Q_OBJECT

public:
    // Starts loading the saved language at once, without waiting; English until then.
    explicit LocaleProvider(StorageContext &context, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(LocaleProvider)

    AppLanguage language() const { return m_language; }
    bool isJapanese() const { return m_language == AppLanguage::ja; }
    // Stores, notifies, then saves without waiting.
    void setLanguage(AppLanguage language);

    // The catalogue text of key in the current language.
    QString text(TextKey key) const;
    // The English and Japanese texts of key.
    static QString english(TextKey key);
    static QString japanese(TextKey key);
    // ja when the language is Japanese, en otherwise: for texts a screen keeps itself.
    QString choose(const QString &en, const QString &ja) const;

    // Catalogue texts by name.
    QString settingsTooltip() const;
    QString helpGuideTooltip() const;
    QString exitZenModeTooltip() const;
    QString zenModeLabel() const;
    QString newFolder() const;
    QString foldersHeader() const;
    QString trashBin() const;
    QString favorites() const;
    QString allNotes() const;
    QString enterPasswordHint() const;
    QString passwordProtectionLabel() const;
    QString unlockFolderBtn() const;
    QString incorrectPasswordError() const;
    QString folderLockedNotice() const;
    QString unlockFolderTitle() const;
    QString newNoteBtn() const;
    QString sortByUpdated() const;
    QString searchPlaceholder() const;
    QString sortByTitle() const;
    QString sortByCreated() const;
    QString sortByManual() const;
    QString selectNotePrompt() const;
    QString noteContentHint() const;
    QString previewMode() const;
    QString editMode() const;
    QString deletePermanentlyBtn() const;
    QString restoreNoteBtn() const;
    QString trashBannerTitle() const;
    QString codeCopiedToast() const;
    QString copyCodeBtn() const;
    QString exportHtmlSubtitle() const;
    QString exportTxtSubtitle() const;
    QString exportMdSubtitle() const;
    QString exportNoteTitle() const;
    QString noNotesFound() const;
    QString notesCategory() const;
    QString commandSearchHint() const;
    QString restoreDataBtn() const;
    QString backupDataBtn() const;
    QString openFolderBtn() const;
    QString storageAppDataDesc() const;
    QString storageAppDataTitle() const;
    QString storagePortableDesc() const;
    QString storagePortableTitle() const;
    QString storageModeLabel() const;
    QString cancelBtn() const;
    QString accentColorLabel() const;
    QString themeLight() const;
    QString themeDark() const;
    QString themeModeLabel() const;
    QString defaultViewPreviewDesc() const;
    QString defaultViewPreview() const;
    QString defaultViewEditDesc() const;
    QString defaultViewEdit() const;
    QString defaultViewModeLabel() const;
    QString styleCompactTitleOnlyDesc() const;
    QString styleCompactTitleOnly() const;
    QString styleDetailedDesc() const;
    QString styleDetailed() const;
    QString noteCardStyleLabel() const;
    QString dataTab() const;
    QString languageLabel() const;
    QString themeColorsTab() const;
    QString appearanceTab() const;
    QString settingsTitle() const;

    // Texts outside the catalogue that screens choose by language.
    QString recentKnowledgeNotes() const;
    QString currentActiveDirectory() const;
    QString dataTransferDescription() const;
    QString storageSwitchedMessage() const;
    QString storageSwitchFailedMessage() const;
    QString switchStorageTitle() const;
    QString switchStorageConfirmation() const;
    QString migrateAndSwitchBtn() const;

Q_SIGNALS:
    void changed();

private:
    void _loadSavedLanguage();

    StorageService m_storage;
    AppLanguage m_language = AppLanguage::en;
};

} // namespace qb
