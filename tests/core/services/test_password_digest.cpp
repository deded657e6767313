/*
 * Tests passwordDigest: creating salted argon2id digest strings, telling well-formed digests apart
 * with isDigest, and verifying an entry against a stored value. A stored value that is not a
 * digest is compared as plain text, exactly and case-sensitively. One digest is created in
 * initTestCase and shared by the later slots. A testing switch can force creation to fail, and it
 * is turned back off right after use.
 */
#include "core/services/password_digest.h"

#include <QTest>

using namespace Qt::StringLiterals;

namespace qb {

class TestPasswordDigest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        // Mixed scripts check that non-ASCII characters reach the digest and verify correctly
        // later.
        m_digest = passwordDigest::create(u"Secret ключ 秘密"_s);
        QVERIFY(!m_digest.isEmpty());
    }

    void digestIsSaltedAndNeverThePassword()
    {
        QVERIFY(m_digest.startsWith(u"$argon2id$"_s));
        QVERIFY(!m_digest.contains(u"Secret"_s));
        QVERIFY(passwordDigest::isDigest(m_digest));
        // The same password gives a different string each time, so each creation uses a new salt.
        QVERIFY(passwordDigest::create(u"Secret ключ 秘密"_s) != m_digest);
        // The digest typed in as a password is refused, so a real digest is never compared as
        // plain text.
        QVERIFY(!passwordDigest::verify(m_digest, m_digest));
    }

    void verifiesDigests_data()
    {
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("matches");
        QTest::newRow("the right password matches") << u"Secret ключ 秘密"_s << true;
        QTest::newRow("a different case does not match") << u"secret ключ 秘密"_s << false;
        QTest::newRow("a prefix does not match") << u"Secret"_s << false;
        QTest::newRow("an empty entry does not match") << QString() << false;
    }

    void verifiesDigests()
    {
        QFETCH(QString, entered);
        QFETCH(bool, matches);
        QCOMPARE(passwordDigest::verify(m_digest, entered), matches);
    }

    void plainValuesMatchOnlyExactly_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QString>("entered");
        QTest::addColumn<bool>("matches");
        QTest::newRow("a legacy plain password matches when typed exactly")
            << u"hunter2"_s << u"hunter2"_s << true;
        QTest::newRow("a legacy plain password does not match another")
            << u"hunter2"_s << u"hunter3"_s << false;
        QTest::newRow("a legacy plain password is case-sensitive") << u"Hunter2"_s << u"hunter2"_s << false;
        // A value that only starts like a digest is not well formed, so it is treated as plain
        // text and matches only identical input.
        QTest::newRow("a malformed digest look-alike matches only itself")
            << u"$argon2id$garbage"_s << u"$argon2id$garbage"_s << true;
        QTest::newRow("a malformed digest look-alike is not verified as a digest")
            << u"$argon2id$garbage"_s << u"garbage"_s << false;
    }

    void plainValuesMatchOnlyExactly()
    {
        QFETCH(QString, stored);
        QFETCH(QString, entered);
        QFETCH(bool, matches);
        // Every stored value here must fail isDigest, so that verify takes the plain comparison.
        QVERIFY(!passwordDigest::isDigest(stored));
        QCOMPARE(passwordDigest::verify(stored, entered), matches);
    }

    void digestBeyondTheCostLimitMatchesNothing_data()
    {
        QTest::addColumn<QString>("entered");
        // Well formed, but its cost parameters are above what verify accepts, so no entry may
        // match, not even this text.
        const QString overLimit =
            u"$argon2id$v=19$m=4194304,t=4000,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g"_s;
        QTest::newRow("any text is refused") << u"anything"_s;
        QTest::newRow("the digest text itself is refused") << overLimit;
        QTest::newRow("the empty text is refused") << QString();
    }

    void digestBeyondTheCostLimitMatchesNothing()
    {
        QFETCH(QString, entered);
        const QString overLimit =
            u"$argon2id$v=19$m=4194304,t=4000,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g"_s;
        // A digest, so it is written back as it is and never digested as a clear password.
        QVERIFY(passwordDigest::isDigest(overLimit));
        QVERIFY(!passwordDigest::verify(overLimit, entered));
    }

    void failedCreationGivesNoDigest()
    {
        // Switched off again before any check, so a failing assertion cannot leave creation broken
        // for the slots that follow.
        passwordDigest::setCreationFailsForTesting(true);
        const QString digest = passwordDigest::create(u"pw"_s);
        passwordDigest::setCreationFailsForTesting(false);
        QVERIFY(digest.isEmpty());
    }

    void recognisesOnlyWellFormedDigests_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<bool>("digest");
        QTest::newRow("a plain word is not a digest") << u"password"_s << false;
        QTest::newRow("an empty value is not a digest") << QString() << false;
        // Only the argon2id variant counts; argon2i with the same layout is rejected.
        QTest::newRow("an argon2i string is not this digest")
            << u"$argon2i$v=19$m=32768,t=4,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g"_s
            << false;
        // Costs that differ from the ones create uses are still recognised, so digests made with
        // other settings stay digests.
        QTest::newRow("a well-formed argon2id string with other costs is a digest")
            << u"$argon2id$v=19$m=32768,t=3,p=1$c2FsdHNhbHRzYWx0c2FsdA$aGFzaGhhc2hoYXNoaGFzaGhhc2hoYXNoaGFzaGhhc2g"_s
            << true;
        // A cut-off string with no salt or hash part is rejected, and would be verified as plain
        // text.
        QTest::newRow("a truncated digest is not a digest")
            << u"$argon2id$v=19$m=65536,t=2,p=1$c2Fsd"_s << false;
    }

    void recognisesOnlyWellFormedDigests()
    {
        QFETCH(QString, stored);
        QFETCH(bool, digest);
        QCOMPARE(passwordDigest::isDigest(stored), digest);
    }

private:
    QString m_digest;
};

} // namespace qb

QTEST_GUILESS_MAIN(qb::TestPasswordDigest)
#include "test_password_digest.moc"
