#pragma once

#include "core/storage/storage_mode.h"
#include "core/storage/storage_service.h"

#include <QFuture>
#include <QObject>
#include <QString>

namespace qb {

class StorageContext;

enum class NoteCardStyle
{
    detailed,
    compactTitleOnly,
};

enum class DefaultViewMode
{
    edit,
    preview,
};

// Note-card style, the editor's initial view mode, the storage location and the working
// directory. Interface thread only; emits changed() after each change.
class SettingsProvider : public QObject
{
    Q_OBJECT

public:
    // Starts loading the saved settings at once, without waiting.
    explicit SettingsProvider(StorageContext &context, QObject *parent = nullptr);
    Q_DISABLE_COPY_MOVE(SettingsProvider)

    NoteCardStyle noteCardStyle() const { return m_noteCardStyle; }
    DefaultViewMode defaultViewMode() const { return m_defaultViewMode; }
    // The mode in effect for the process, not the value recorded for the settings file.
    StorageMode storageMode() const;
    const QString &workingDirPath() const { return m_workingDirPath; }
    bool isSwitchingStorage() const { return m_isSwitchingStorage; }

    QFuture<void> setNoteCardStyle(NoteCardStyle style);
    QFuture<void> setDefaultViewMode(DefaultViewMode mode);
    // Migrates the files and switches; true when mode is in effect afterwards.
    QFuture<bool> setStorageMode(StorageMode mode);
    QFuture<void> openWorkingFolder();

Q_SIGNALS:
    void changed();

private:
    void _loadSavedSettings();
    QFuture<bool> _saveAllSettings();

    StorageService m_storage;
    NoteCardStyle m_noteCardStyle = NoteCardStyle::detailed;
    DefaultViewMode m_defaultViewMode = DefaultViewMode::edit;
    StorageMode m_recordedStorageMode = StorageMode::portable;
    QString m_workingDirPath;
    bool m_isSwitchingStorage = false;
};

} // namespace qb
