/*
 * Holds the note-card style, the editor's initial view mode, the storage mode and the working
 * folder, and writes the whole set back whenever one of them changes. The constructor asks storage
 * for the working folder and the settings file. The answer's continuation runs on this object's
 * thread, fills the fields and emits changed(). Each setter updates its field and emits changed()
 * before the save is queued, so views update without waiting for the disk. A storage switch is
 * bracketed by m_isSwitchingStorage, and the new mode and folder are recorded before the save, so
 * the file names the location now in effect.
 */
#include "core/state/settings_provider.h"

#include "core/storage/queued_future.h"

#include <QJsonObject>
#include <QJsonValue>

namespace qb {

namespace {

// This must produce exactly the text that _loadSavedSettings compares against, or a saved compact
// style reads back as detailed on the next start.
QString styleName(NoteCardStyle style)
{
    return style == NoteCardStyle::compactTitleOnly ? QStringLiteral("compactTitleOnly")
                                                    : QStringLiteral("detailed");
}

// Any mode other than preview is saved as "edit", which is also what an unknown text loads as.
QString viewModeName(DefaultViewMode mode)
{
    return mode == DefaultViewMode::preview ? QStringLiteral("preview") : QStringLiteral("edit");
}

} // namespace

SettingsProvider::SettingsProvider(StorageContext &context, QObject *parent)
    : QObject(parent), m_storage(context)
{
    // Until the answer arrives, the getters return the member defaults.
    _loadSavedSettings();
}

StorageMode SettingsProvider::storageMode() const
{
    return m_storage.activeStorageMode();
}

void SettingsProvider::_loadSavedSettings()
{
    // Both asked for at once, so the storage thread reads them before the collection that is
    // asked for next; the settings file's answer comes last, the folder's is in by then.
    const QFuture<std::optional<QString>> dir = m_storage.getWorkingDir();
    // The continuation is delivered through this object's event loop, so the fields change only on
    // the interface thread.
    queuedOn(this, m_storage.loadSettings()).then(this, [this, dir](const std::optional<QJsonObject> &saved) {
        // Without a working directory there is nothing to read: keep the defaults quietly.
        if (dir.resultCount() == 0 || !dir.result())
            return;
        // The recorded mode starts as the one in effect, so a later style or view-mode save writes
        // it back unchanged.
        m_recordedStorageMode = m_storage.activeStorageMode();
        m_workingDirPath = *dir.result();
        if (saved) {
            // A member of another type is no match: QJsonValue::toString() gives "" then.
            m_noteCardStyle = saved->value(u"noteCardStyle").toString() == u"compactTitleOnly"
                                  ? NoteCardStyle::compactTitleOnly
                                  : NoteCardStyle::detailed;
            m_defaultViewMode = saved->value(u"defaultViewMode").toString() == u"preview"
                                    ? DefaultViewMode::preview
                                    : DefaultViewMode::edit;
        }
        // This also fires when no settings file exists, because the working folder and mode were
        // just filled in.
        Q_EMIT changed();
    });
}

QFuture<void> SettingsProvider::setNoteCardStyle(NoteCardStyle style)
{
    // An unchanged value gives a ready future with no signal and no save.
    if (style == m_noteCardStyle)
        return QtFuture::makeReadyFuture();
    m_noteCardStyle = style;
    Q_EMIT changed();
    // The save's success is dropped, so a failed save leaves the new style in memory only.
    return _saveAllSettings().then([](bool) {});
}

QFuture<void> SettingsProvider::setDefaultViewMode(DefaultViewMode mode)
{
    if (mode == m_defaultViewMode)
        return QtFuture::makeReadyFuture();
    m_defaultViewMode = mode;
    Q_EMIT changed();
    return _saveAllSettings().then([](bool) {});
}

QFuture<bool> SettingsProvider::setStorageMode(StorageMode mode)
{
    if (mode == storageMode())
        return QtFuture::makeReadyFuture(true);
    // This is cleared in the last continuation, whether the switch succeeded or failed.
    m_isSwitchingStorage = true;
    Q_EMIT changed();

    return m_storage.switchStorageMode(mode)
        .then(this,
              [this, mode](bool switched) -> QFuture<bool> {
                  // After a failed switch, neither the recorded mode nor the folder changes, and
                  // nothing is saved.
                  if (!switched)
                      return QtFuture::makeReadyFuture(false);
                  m_recordedStorageMode = mode;
                  // The folder is read again after the switch. If storage reports none, the
                  // previous path is kept.
                  return m_storage.getWorkingDir()
                      .then(this,
                            [this](const std::optional<QString> &dir) {
                                if (dir)
                                    m_workingDirPath = *dir;
                                // The outer future reports true once the switch itself succeeded,
                                // whatever this save returns.
                                return _saveAllSettings();
                            })
                      .unwrap()
                      .then([](bool) { return true; });
              })
        .unwrap()
        .then(this, [this](bool switched) {
            m_isSwitchingStorage = false;
            Q_EMIT changed();
            return switched;
        });
}

QFuture<void> SettingsProvider::openWorkingFolder()
{
    return m_storage.openWorkingFolderInExplorer().then([](bool) {});
}

QFuture<bool> SettingsProvider::_saveAllSettings()
{
    // All three keys are written each time, so one change rewrites the other two from memory.
    return m_storage.saveSettings({
        {QStringLiteral("noteCardStyle"), styleName(m_noteCardStyle)},
        {QStringLiteral("defaultViewMode"), viewModeName(m_defaultViewMode)},
        {QStringLiteral("storageMode"), storageModeName(m_recordedStorageMode)},
    });
}

} // namespace qb
