#!/usr/bin/env python3
"""Writes a deterministic QuillBay data file with N notes in a few folders."""
import json
import random
import sys
import uuid

def main(path, count):
    rng = random.Random(7)
    folders = []
    for i, (name, icon) in enumerate([("Work", "work"), ("Personal", "person"), ("Ideas", "lightbulb")]):
        folders.append({
            "id": str(uuid.UUID(int=rng.getrandbits(128), version=4)),
            "name": name, "orderIndex": i, "iconName": icon, "colorValue": 4284377810,
            "isDeleted": False, "isProtected": False, "password": None,
            "createdAt": "2024-01-0%dT09:00:00.000" % (i + 1),
        })
    words = "alpha beta gamma delta notes plan review draft meeting garden travel recipe".split()
    notes = []
    for i in range(count):
        day = 1 + i % 28
        month = 1 + (i // 28) % 12
        notes.append({
            "id": str(uuid.UUID(int=rng.getrandbits(128), version=4)),
            "folderId": folders[i % len(folders)]["id"],
            "title": "Note %04d %s" % (i, rng.choice(words)),
            "content": "# Note %d\n\n%s\n\n- [ ] task %d\n" % (
                i, " ".join(rng.choice(words) for _ in range(40)), i),
            "orderIndex": i, "isFavorite": i % 10 == 0, "isPinned": False,
            "isDeleted": False, "deletedAt": None, "tags": [rng.choice(words)],
            "createdAt": "2024-%02d-%02dT08:00:00.000" % (month, day),
            "updatedAt": "2024-%02d-%02dT10:%02d:00.000" % (month, day, i % 60),
        })
    doc = {"app": "QuillBay", "version": "1.0.0", "exportedAt": "2024-12-01T12:00:00.000",
           "folders": folders, "notes": notes}
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False, indent=2)

if __name__ == "__main__":
    main(sys.argv[1], int(sys.argv[2]))
