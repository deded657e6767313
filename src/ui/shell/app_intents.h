#pragma once

#include <QList>
#include <QtCore/qnamespace.h>

#include <optional>

namespace qb {

// The commands of the keyboard map.
enum class AppIntent
{
    openCommandPalette,
    createNote,
    createFolder,
    focusSearch,
    toggleFocusMode,
    toggleTheme,
    toggleFavorite,
    togglePin,
    deleteNote,
    openSettings,
    showShortcutsHelp,
};

// One entry of the keyboard map: a key with the exact modifiers it must be pressed with.
struct KeyBinding
{
    Qt::Key key;
    Qt::KeyboardModifiers modifiers;
    AppIntent intent;
};

// The application's keyboard map.
inline QList<KeyBinding> appKeyBindings()
{
    constexpr Qt::KeyboardModifiers ctrl = Qt::ControlModifier;
    constexpr Qt::KeyboardModifiers ctrlShift = Qt::ControlModifier | Qt::ShiftModifier;
    return {
        {Qt::Key_K, ctrl, AppIntent::openCommandPalette},
        {Qt::Key_N, ctrl, AppIntent::createNote},
        {Qt::Key_N, ctrlShift, AppIntent::createFolder},
        {Qt::Key_F, ctrl, AppIntent::focusSearch},
        {Qt::Key_B, ctrl, AppIntent::toggleFocusMode},
        {Qt::Key_L, ctrlShift, AppIntent::toggleTheme},
        {Qt::Key_F, ctrlShift, AppIntent::toggleFavorite},
        {Qt::Key_P, ctrlShift, AppIntent::togglePin},
        {Qt::Key_D, ctrlShift, AppIntent::deleteNote},
        {Qt::Key_Comma, ctrl, AppIntent::openSettings},
        {Qt::Key_Slash, ctrl, AppIntent::showShortcutsHelp},
        {Qt::Key_F1, Qt::NoModifier, AppIntent::showShortcutsHelp},
    };
}

// The intent bound to key pressed with modifiers, if any. Ctrl, Shift, Alt and Meta must
// match exactly, except that Shift is ignored for punctuation keys, which some keyboard
// layouts can only type with Shift.
inline std::optional<AppIntent> intentForKey(int key, Qt::KeyboardModifiers modifiers)
{
    constexpr Qt::KeyboardModifiers relevant =
        Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier | Qt::MetaModifier;
    const Qt::KeyboardModifiers pressed = modifiers & relevant;
    for (const KeyBinding &binding : appKeyBindings()) {
        if (binding.key != key)
            continue;
        const bool punctuation = key == Qt::Key_Comma || key == Qt::Key_Slash;
        Qt::KeyboardModifiers effective = pressed;
        if (punctuation)
            effective.setFlag(Qt::ShiftModifier, false);
        if (effective == binding.modifiers)
            return binding.intent;
    }
    return std::nullopt;
}

} // namespace qb
