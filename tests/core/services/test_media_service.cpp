/*
 * Tests MediaService: naming stored images and copying an image file into the media subfolder of
 * the portable folder. imageExtension and freeImageName are checked directly. saveImageFile runs
 * asynchronously against a StorageFixture context and gives the absolute stored path, or nothing
 * on failure. Stored names are img_ plus a millisecond number plus the source extension, with the
 * number raised while the name is taken. openInSystemViewer hands its path to the context's
 * launcher.
 */
#include "qb_test/await.h"
#include "qb_test/storage_fixture.h"

#include "core/services/media_service.h"

#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTest>

using namespace qb;

class TestMediaService : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void imageExtension_data();
    void imageExtension();
    void sameMillisecondTakesTheNextFreeName();
    void savedCopyIsByteForByteInANewMediaFolder();
    void twoQuickCopiesKeepBothPictures();
    void unreadableFileStoresNothing();
    void openInSystemViewerHandsTheFileOver();
};

void TestMediaService::imageExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("extension");

    // The extension is the text from the last dot of the file name, with its case kept; without
    // one, ".png" is used.
    QTest::newRow("upper-case extension is kept")
        << QStringLiteral("C:\\Shots\\a.JPG") << QStringLiteral(".JPG");
    QTest::newRow("only the last dot counts") << QStringLiteral("/p/x.y.png") << QStringLiteral(".png");
    QTest::newRow("no extension stores as png") << QStringLiteral("/p/screenshot") << QStringLiteral(".png");
    // A dot that starts the name, or one inside a folder name, still gives the ".png" default.
    QTest::newRow("a leading dot is no extension") << QStringLiteral("/p/.shot") << QStringLiteral(".png");
    QTest::newRow("a dot in a folder name is no extension")
        << QStringLiteral("C:\\my.shots\\capture") << QStringLiteral(".png");
}

void TestMediaService::imageExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, extension);
    QCOMPARE(MediaService::imageExtension(path), extension);
}

void TestMediaService::sameMillisecondTakesTheNextFreeName()
{
    QTemporaryDir dir;
    // In an empty folder the name is img_ plus the given number plus the extension, with the
    // number unchanged.
    QCOMPARE(MediaService::freeImageName(dir.path(), 1700, QStringLiteral(".png")),
             QStringLiteral("img_1700.png"));
    for (const char *taken : {"img_1700.png", "img_1701.png"}) {
        QFile file(QDir(dir.path()).filePath(QString::fromLatin1(taken)));
        QVERIFY(file.open(QIODevice::WriteOnly));
    }
    // With 1700 and 1701 taken, the number climbs by one until a name is free, giving 1702. A
    // different extension is a different name, so .gif keeps 1700.
    QCOMPARE(MediaService::freeImageName(dir.path(), 1700, QStringLiteral(".png")),
             QStringLiteral("img_1702.png"));
    QCOMPARE(MediaService::freeImageName(dir.path(), 1700, QStringLiteral(".gif")),
             QStringLiteral("img_1700.gif"));
}

void TestMediaService::savedCopyIsByteForByteInANewMediaFolder()
{
    test::StorageFixture fixture;
    const QString source = fixture.dir.filePath(QStringLiteral("a.JPG"));
    QFile file(source);
    QVERIFY(file.open(QIODevice::WriteOnly));
    // The explicit length of 12 keeps the zero byte and CR LF, so a text conversion or a cut at
    // the zero byte would change the copy.
    const QByteArray bytes("\xFF\xD8\x00picture\r\n", 12);
    file.write(bytes);
    file.close();

    // Taken before saving, so the number in the stored name must be at least this.
    const qint64 before = QDateTime::currentMSecsSinceEpoch();
    const std::optional<QString> stored = test::await(MediaService::saveImageFile(*fixture.context, source));
    QVERIFY(stored);
    const QFileInfo info(*stored);
    QVERIFY(info.isAbsolute());
    QCOMPARE(info.absolutePath(), QDir(fixture.portableDir()).filePath(QStringLiteral("media")));
    QVERIFY(info.fileName().startsWith(QStringLiteral("img_")));
    QCOMPARE(info.suffix(), QStringLiteral("JPG"));
    // mid(4) drops "img_" and leaves the millisecond number.
    QVERIFY(info.completeBaseName().mid(4).toLongLong() >= before);
    QCOMPARE(test::readFile(*stored), bytes);
    QCOMPARE(test::readFile(source), bytes);
    // Only the image itself: no temporary name is left behind.
    QCOMPARE(QDir(info.absolutePath()).entryList(QDir::Files), QStringList{info.fileName()});
}

void TestMediaService::twoQuickCopiesKeepBothPictures()
{
    test::StorageFixture fixture;
    QStringList sources;
    for (const char *name : {"one.png", "two.png", "three.png"}) {
        sources << fixture.dir.filePath(QString::fromLatin1(name));
        QFile file(sources.last());
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(name);
    }
    // All three saves start before any is awaited, so they can fall in the same millisecond and
    // must still choose different names.
    QList<QFuture<std::optional<QString>>> futures;
    for (const QString &source : sources)
        futures << MediaService::saveImageFile(*fixture.context, source);
    QStringList stored;
    for (int i = 0; i < futures.size(); ++i) {
        const std::optional<QString> path = test::await(futures[i]);
        QVERIFY(path);
        QCOMPARE(test::readFile(*path), test::readFile(sources[i]));
        stored << *path;
    }
    // Three distinct paths after duplicate removal show that no copy replaced another.
    stored.removeDuplicates();
    QCOMPARE(stored.size(), 3);
}

void TestMediaService::unreadableFileStoresNothing()
{
    test::StorageFixture fixture;
    const std::optional<QString> stored = test::await(
        MediaService::saveImageFile(*fixture.context, fixture.dir.filePath(QStringLiteral("gone.png"))));
    QVERIFY(!stored);
    const QDir media(QDir(fixture.portableDir()).filePath(QStringLiteral("media")));
    // Hidden is included so that a leftover temporary file with a hidden name would also be
    // caught.
    QCOMPARE(media.entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestMediaService::openInSystemViewerHandsTheFileOver()
{
    test::StorageFixture fixture;
    const QString path = fixture.dir.filePath(QStringLiteral("x.png"));
    MediaService::openInSystemViewer(*fixture.context, path);
    // The service passes the path on to the launcher as given.
    QCOMPARE(fixture.launcher.openedFiles, QStringList{path});
}

QTEST_GUILESS_MAIN(TestMediaService)
#include "test_media_service.moc"
