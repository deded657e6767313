#include "core/services/password_digest.h"

#include <QByteArray>

#include <sodium.h>

#include <array>
#include <atomic>
#include <string_view>

namespace qb::passwordDigest {

namespace {

constexpr std::string_view digestPrefix = "$argon2id$";
// A stored digest names its own cost; a file must not be able to make one check take
// gigabytes or minutes, so costs beyond libsodium's moderate limits are not digests here.
constexpr unsigned long long maxMemoryKiB = 256 * 1024;
constexpr unsigned long long maxPasses = 16;

bool ensureSodium()
{
    static const bool ready = sodium_init() >= 0;
    return ready;
}

// Value of "<name>=<digits>" inside the parameter section of an Argon2 string; 0 if absent.
unsigned long long parameter(std::string_view text, std::string_view name)
{
    const std::size_t at = text.find(name);
    if (at == std::string_view::npos)
        return 0;
    unsigned long long value = 0;
    for (std::size_t i = at + name.size(); i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i) {
        value = value * 10 + static_cast<unsigned long long>(text[i] - '0');
        if (value > (1ULL << 40))
            break;
    }
    return value;
}

enum class Form
{
    plain,     // not a digest: a clear password from an older file
    digest,    // a digest this build verifies
    overLimit, // a well-formed digest whose cost exceeds our limits: never matches
};

Form formOf(const QByteArray &utf8)
{
    const std::string_view text(utf8.constData(), static_cast<std::size_t>(utf8.size()));
    if (!text.starts_with(digestPrefix) || text.size() >= crypto_pwhash_argon2id_STRBYTES)
        return Form::plain;
    if (!ensureSodium())
        return Form::plain;
    if (crypto_pwhash_argon2id_str_needs_rehash(utf8.constData(), crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                                crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) == -1)
        return Form::plain;
    if (parameter(text, ",m=") <= maxMemoryKiB && parameter(text, "$m=") <= maxMemoryKiB &&
        parameter(text, ",t=") <= maxPasses)
        return Form::digest;
    return Form::overLimit;
}

std::atomic<bool> creationFails = false;

} // namespace

QString create(const QString &password)
{
    if (creationFails.load() || !ensureSodium())
        return {};
    const QByteArray utf8 = password.toUtf8();
    std::array<char, crypto_pwhash_argon2id_STRBYTES> out{};
    if (crypto_pwhash_argon2id_str(out.data(), utf8.constData(), static_cast<unsigned long long>(utf8.size()),
                                   crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE,
                                   crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE) != 0)
        return {};
    return QString::fromLatin1(out.data());
}

bool isDigest(const QString &stored)
{
    return formOf(stored.toUtf8()) != Form::plain;
}

void setCreationFailsForTesting(bool fails)
{
    creationFails.store(fails);
}

bool verify(const QString &stored, const QString &entered)
{
    const QByteArray storedUtf8 = stored.toUtf8();
    const QByteArray enteredUtf8 = entered.toUtf8();
    switch (formOf(storedUtf8)) {
    case Form::digest:
        return crypto_pwhash_argon2id_str_verify(storedUtf8.constData(), enteredUtf8.constData(),
                                                 static_cast<unsigned long long>(enteredUtf8.size())) == 0;
    case Form::overLimit:
        // Too costly to check, and never a clear password: nothing opens it.
        return false;
    case Form::plain:
        break;
    }
    // A plain password from an older file.
    if (storedUtf8.size() != enteredUtf8.size() || !ensureSodium())
        return false;
    return storedUtf8.isEmpty() || sodium_memcmp(storedUtf8.constData(), enteredUtf8.constData(),
                                                 static_cast<std::size_t>(storedUtf8.size())) == 0;
}

} // namespace qb::passwordDigest
