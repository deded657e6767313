#pragma once

#include <QString>

namespace qb::passwordDigest {

// A salted Argon2id digest of password in libsodium's self-describing string form
// ("$argon2id$v=19$m=...,t=...,p=...$salt$hash"), with the interactive limits.
// Empty when no digest could be made (the hash needs 64 MiB of memory).
[[nodiscard]] QString create(const QString &password);

// Whether stored is in the digest form create() produces (whatever cost it names): such a
// value is kept as it is, never taken for a clear password.
[[nodiscard]] bool isDigest(const QString &stored);

// True when entered matches stored: a digest is verified in constant time; a digest whose
// cost exceeds our limits matches nothing; a value that is not a digest is a plain
// password from an older file and must match exactly.
[[nodiscard]] bool verify(const QString &stored, const QString &entered);

// Test seam: while set, create() fails as it does when the memory cannot be had.
void setCreationFailsForTesting(bool fails);

} // namespace qb::passwordDigest
