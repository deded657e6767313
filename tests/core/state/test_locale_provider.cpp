/*
 * Checks the locale provider against a temporary storage fixture. It covers loading a saved
 * language choice from the portable directory's language file, switching with setLanguage and
 * writing the choice back, and reading texts either by key or through named accessors. Each test
 * builds its own fixture and provider and calls settle(fixture) before any check that depends on
 * loading or saving. A signal spy counts changed emissions, which tells a real switch apart from a
 * quiet fallback to English. Table-driven rows carry accessors as member pointers, so one test
 * body can check many texts.
 */
#include "core/state/locale_provider.h"

#include "qb_test/storage_fixture.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTest>

using namespace qb;

namespace {

using qb::test::readFile;

using Accessor = QString (LocaleProvider::*)() const;

// load writes this file before the provider exists, and the setLanguage test reads it back after
// settle to see the saved JSON.
QString languageFile(const test::StorageFixture &fixture)
{
    return fixture.portableDir() + QStringLiteral("/quillbay_lang.json");
}

} // namespace

// Registers the member-pointer type, so QTest::addColumn<Accessor> and QFETCH can carry it through
// data rows.
Q_DECLARE_METATYPE(Accessor)

class TestLocaleProvider : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void load_data();
    void load();
    void setLanguageAlwaysNotifiesAndSaves();
    void catalogue_data();
    void catalogue();
    void everyKeyHasBothLanguages();
    void textsOutsideTheCatalogue_data();
    void textsOutsideTheCatalogue();
};

// Each row gives the file bytes, the language expected after settling and the number of changed
// signals. Only the lowercase "ja" selects Japanese. A saved "en" still emits once, while "JA", an
// unknown code or no file leave English with no signal.
void TestLocaleProvider::load_data()
{
    QTest::addColumn<QByteArray>("file"); // empty: no file
    QTest::addColumn<AppLanguage>("expected");
    QTest::addColumn<int>("notifications");

    QTest::newRow("saved Japanese switches once loaded")
        << QByteArray(R"({"language":"ja"})") << AppLanguage::ja << 1;
    QTest::newRow("saved English notifies") << QByteArray(R"({"language":"en"})") << AppLanguage::en << 1;
    QTest::newRow("the code in capitals stays English quietly")
        << QByteArray(R"({"language":"JA"})") << AppLanguage::en << 0;
    QTest::newRow("another country's code stays English quietly")
        << QByteArray(R"({"language":"fr"})") << AppLanguage::en << 0;
    QTest::newRow("no file stays English quietly") << QByteArray() << AppLanguage::en << 0;
}

// An empty file column skips writing, so the provider starts with no language file.
void TestLocaleProvider::load()
{
    QFETCH(QByteArray, file);
    QFETCH(AppLanguage, expected);
    QFETCH(int, notifications);

    test::StorageFixture fixture;
    if (!file.isEmpty()) {
        QDir().mkpath(fixture.portableDir());
        QFile out(languageFile(fixture));
        QVERIFY(out.open(QIODevice::WriteOnly));
        out.write(file);
    }
    LocaleProvider locale(*fixture.context);
    // The spy is created before settle, so it counts only what loading emits. The allNotes check
    // below runs before settle, while the load has not yet been applied.
    QSignalSpy changed(&locale, &LocaleProvider::changed);
    QCOMPARE(locale.allNotes(), QStringLiteral("All Notes")); // the first frame is English
    settle(fixture);
    QCOMPARE(locale.language(), expected);
    QCOMPARE(changed.size(), notifications);
}

// The spy is attached after the start-up settle, so it ignores start-up emissions.
void TestLocaleProvider::setLanguageAlwaysNotifiesAndSaves()
{
    test::StorageFixture fixture;
    LocaleProvider locale(*fixture.context);
    settle(fixture);
    QSignalSpy changed(&locale, &LocaleProvider::changed);

    // Setting English while already English still counts as a change: it emits once and writes the
    // file. The switch to Japanese that follows makes the second emission.
    locale.setLanguage(AppLanguage::en);
    QCOMPARE(changed.size(), 1);
    settle(fixture);
    // The file holds exactly the compact JSON object, and only after settle has let the write
    // finish.
    QCOMPARE(readFile(languageFile(fixture)), QByteArray(R"({"language":"en"})"));

    locale.setLanguage(AppLanguage::ja);
    QCOMPARE(changed.size(), 2);
    QCOMPARE(locale.trashBin(), QStringLiteral("ゴミ箱"));
    settle(fixture);
    QCOMPARE(readFile(languageFile(fixture)), QByteArray(R"({"language":"ja"})"));
}

// Each row ties a TextKey to its named accessor and both translations. This checks the static
// tables, text(key) and the accessor against one another. Strings are compared exactly, so
// full-width marks, literal backslashes and the lack of a final full stop all matter.
void TestLocaleProvider::catalogue_data()
{
    QTest::addColumn<TextKey>("key");
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    QTest::newRow("a tooltip keeps its shortcut in both languages")
        << TextKey::settingsTooltip << &LocaleProvider::settingsTooltip << QStringLiteral("Settings (Ctrl+,)")
        << QStringLiteral("設定 (Ctrl+,)");
    QTest::newRow("an ellipsis is three full stops")
        << TextKey::searchPlaceholder << &LocaleProvider::searchPlaceholder
        << QStringLiteral("Search notes or #tag...") << QStringLiteral("検索または #タグ...");
    QTest::newRow("backslashes in the AppData description are literal")
        << TextKey::storageAppDataDesc << &LocaleProvider::storageAppDataDesc
        << QStringLiteral("Saves data standard in AppData\\Roaming\\QuillBay\\")
        << QStringLiteral("ユーザーの AppData\\Roaming\\QuillBay\\ に全ノート・画像・バックアップを保存");
    QTest::newRow("the portable description ends without a full stop")
        << TextKey::storagePortableDesc << &LocaleProvider::storagePortableDesc
        << QStringLiteral("Saves data in data\\ inside app folder. Perfect for USB portable use")
        << QStringLiteral(
               "アプリ実行フォルダ内の data\\ に全ノート・画像・バックアップを保存。USB持ち運びに最適");
    QTest::newRow("full-width exclamation mark in Japanese")
        << TextKey::codeCopiedToast << &LocaleProvider::codeCopiedToast
        << QStringLiteral("Code copied to clipboard!")
        << QStringLiteral("コードをクリップボードにコピーしました！");
    QTest::newRow("mixed-language Japanese text")
        << TextKey::exportNoteTitle << &LocaleProvider::exportNoteTitle
        << QStringLiteral("Export Single Note") << QStringLiteral("メモの書き出し (Single Note Export)");
    QTest::newRow("the last key") << TextKey::settingsTitle << &LocaleProvider::settingsTitle
                                  << QStringLiteral("Settings") << QStringLiteral("設定");
    QTest::newRow("import is the restore button")
        << TextKey::restoreDataBtn << &LocaleProvider::restoreDataBtn << QStringLiteral("Import")
        << QStringLiteral("インポート");
    QTest::newRow("a manual sort label")
        << TextKey::sortByManual << &LocaleProvider::sortByManual << QStringLiteral("Custom Order (Drag)")
        << QStringLiteral("手動並び替え (ドラッグ)");
}

// First checks the static english and japanese lookups, which need no instance. Then it checks a
// provider in both languages through text(key) and through the accessor.
void TestLocaleProvider::catalogue()
{
    QFETCH(TextKey, key);
    QFETCH(Accessor, accessor);
    QFETCH(QString, english);
    QFETCH(QString, japanese);

    QCOMPARE(LocaleProvider::english(key), english);
    QCOMPARE(LocaleProvider::japanese(key), japanese);

    test::StorageFixture fixture;
    LocaleProvider locale(*fixture.context);
    settle(fixture);
    QCOMPARE(locale.text(key), english);
    QCOMPARE((locale.*accessor)(), english);
    locale.setLanguage(AppLanguage::ja);
    QCOMPARE(locale.text(key), japanese);
    QCOMPARE((locale.*accessor)(), japanese);
    settle(fixture);
}

// The loop casts every index from 0 to textKeyCount - 1 into a key, so the enum must run without
// gaps from zero.
void TestLocaleProvider::everyKeyHasBothLanguages()
{
    for (int i = 0; i < textKeyCount; ++i) {
        const auto key = static_cast<TextKey>(i);
        const QString english = LocaleProvider::english(key);
        const QString japanese = LocaleProvider::japanese(key);
        // Both texts must be non-empty and must differ. The English text may carry no leading or
        // trailing whitespace. Failure messages print the index or the English text.
        QVERIFY2(!english.isEmpty() && !japanese.isEmpty(), qPrintable(QString::number(i)));
        QVERIFY2(english != japanese, qPrintable(english));
        QVERIFY2(english.trimmed() == english, qPrintable(english));
    }
}

// These texts are reached only through accessors; the rows give them no TextKey. The confirmation
// text holds a literal line break in both languages.
void TestLocaleProvider::textsOutsideTheCatalogue_data()
{
    QTest::addColumn<Accessor>("accessor");
    QTest::addColumn<QString>("english");
    QTest::addColumn<QString>("japanese");

    QTest::newRow("the palette heading")
        << &LocaleProvider::recentKnowledgeNotes << QStringLiteral("RECENT KNOWLEDGE NOTES")
        << QStringLiteral("最近のメモ");
    QTest::newRow("the directory label ends with a colon")
        << &LocaleProvider::currentActiveDirectory << QStringLiteral("Current Active Directory:")
        << QStringLiteral("現在の保存元フォルダ:");
    QTest::newRow("the switch confirmation has a line break")
        << &LocaleProvider::switchStorageConfirmation
        << QStringLiteral("All existing notes, folders, attached media, and backups will be automatically "
                          "migrated to the new storage location.\nDo you want to proceed?")
        << QStringLiteral("保存先フォルダを変更します。現在のノートデータ、画像、バックアップ設定が新しい保存"
                          "場所へ全自動で同期・"
                          "移動されます。\n続行しますか？");
    QTest::newRow("the failed switch message")
        << &LocaleProvider::storageSwitchFailedMessage << QStringLiteral("Failed to switch storage location")
        << QStringLiteral("保存場所の変更に失敗しました");
    QTest::newRow("the confirm button")
        << &LocaleProvider::migrateAndSwitchBtn << QStringLiteral("Migrate & Switch")
        << QStringLiteral("移動して切り替え");
}

void TestLocaleProvider::textsOutsideTheCatalogue()
{
    QFETCH(Accessor, accessor);
    QFETCH(QString, english);
    QFETCH(QString, japanese);

    test::StorageFixture fixture;
    LocaleProvider locale(*fixture.context);
    settle(fixture);
    QCOMPARE((locale.*accessor)(), english);
    // choose returns its first argument while the language is English, and its second once
    // Japanese is set below.
    QCOMPARE(locale.choose(QStringLiteral("en"), QStringLiteral("ja")), QStringLiteral("en"));
    locale.setLanguage(AppLanguage::ja);
    QCOMPARE((locale.*accessor)(), japanese);
    QCOMPARE(locale.choose(QStringLiteral("en"), QStringLiteral("ja")), QStringLiteral("ja"));
    settle(fixture);
}

// Creates a QCoreApplication rather than a GUI application, so the tests run without a display.
QTEST_GUILESS_MAIN(TestLocaleProvider)
#include "test_locale_provider.moc"
