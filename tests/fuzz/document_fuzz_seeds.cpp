#include "document_generator.h"

#include <QDir>
#include <QFile>

#include <cstdio>

// document_fuzz_seeds <folder>: writes a few small generated documents as seeds.
int main(int argc, char *argv[])
{
    if (argc < 2)
        return 2;
    const QDir dir(QString::fromLocal8Bit(argv[1]));
    for (const int notes : {0, 1, 3}) {
        QFile file(dir.filePath(QStringLiteral("generated_%1.json").arg(notes)));
        qb::AppData data = qb::bench::generateDocument(notes, 7);
        // Short bodies keep the seeds small, so mutations reach the structure.
        for (qb::Note &note : data.notes)
            note = note.copyWith({.content = note.content().left(120), .updatedAt = note.updatedAt()});
        if (!file.open(QIODevice::WriteOnly) || file.write(data.toJson()) < 0)
            return 1;
    }
    return 0;
}
