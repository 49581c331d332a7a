#!/usr/bin/env python3
"""Writes the mechanical tables of the sample catalogue from its hand-written ones.

Hand-written (edit these): fragrance, story, brand, note, note_consolidated, accord, family,
style and the other reference tables. Derived here (do not edit by hand, run this instead):
pyramid, pyramid_fragrance_link, accord_fragrance_link, note_consolidated_fragrance_link,
recommendation, family_recommendation, sub_family_recommendation, style_recommendation and
the perfumer, supplier and bottle designer links.

The notes a story names (in English) lead the fragrance's pyramid at their natural level;
the fragrance's family fills the rest. Everything is deterministic: running the script twice
gives the same files.

    python3 catalog/tools/sample_links.py [catalog/sample]
"""
import csv
import random
import re
import sys
from pathlib import Path

SAMPLE = Path(sys.argv[1] if len(sys.argv) > 1 else Path(__file__).resolve().parent.parent / "sample")

# Families in the order they sit around the wheel; neighbours make good second-line suggestions.
WHEEL = [0, 10, 13, 1, 2, 3, 4, 5, 6, 12, 7, 8, 11, 9]

# Consolidated notes that fill a family's pyramid: (top, middle, base). Every consolidated note
# has a home in at least one family here, so that the scent search finds it.
PALETTE = {
    0: ([85, 84, 1, 7, 86, 20, 74], [87, 55, 112, 89, 88], [101, 111, 92, 104]),
    1: ([25, 1, 3, 59, 61], [35, 37, 43, 44, 46, 39, 36, 45, 48, 54], [111, 91, 112, 94]),
    2: ([1, 61, 63, 3, 60], [41, 42, 50, 51, 43, 36, 45], [112, 111, 110, 91, 100]),
    3: ([3, 25, 64, 27], [39, 38, 40, 56, 11, 48, 49, 53], [110, 104, 91, 109, 105]),
    4: ([27, 3, 120, 73, 33], [51, 11, 50, 52, 49, 72], [110, 109, 104, 105, 116, 115, 118, 119]),
    5: ([28, 32, 29, 6, 30, 33, 34], [35, 106, 40, 66, 53], [104, 105, 106, 107, 110, 108, 115]),
    6: ([26, 27, 32, 1, 30, 34], [94, 113, 107, 41], [96, 91, 95, 104, 93, 108, 118, 119]),
    7: ([1, 3, 26, 17], [24, 35, 94, 42], [102, 93, 94, 92, 111, 99]),
    8: ([26, 21, 23, 1], [98, 93, 113, 114], [92, 93, 95, 97, 107, 103]),
    9: ([2, 1, 3, 4, 7, 8, 6, 5, 12, 13], [10, 11, 9, 16], [92, 111, 93, 104]),
    10: ([78, 80, 58, 62, 1, 13, 22, 76, 83, 90], [77, 81, 82, 44, 79, 67], [102, 93, 111, 92]),
    11: ([14, 15, 17, 18, 1, 23, 13, 22, 90], [24, 19, 21, 28], [109, 93, 92, 113, 102, 99]),
    12: ([1, 26, 27, 31], [92, 91, 41, 98, 67], [91, 92, 93, 95, 104, 103]),
    13: ([59, 64, 63, 68, 62, 70, 12, 60, 65, 69, 73, 74, 75, 76], [35, 43, 47, 57, 71, 54, 72], [112, 110, 117, 91]),
}
# Stocked fragrances that list each consolidated note, so that no note leads to an empty list.
CARRIERS = 2
# Accords that describe a family when a fragrance shows accords instead of a pyramid.
ACCORDS = {
    0: [3, 4, 1, 33, 25], 1: [11, 12, 16, 33, 14], 2: [14, 15, 33, 20, 11], 3: [12, 13, 20, 22, 19],
    4: [20, 21, 22, 14, 33], 5: [22, 10, 23, 24, 20], 6: [25, 29, 10, 31, 22], 7: [30, 28, 27, 25, 11],
    8: [25, 27, 24, 31, 32], 9: [1, 2, 7, 25, 33], 10: [5, 6, 8, 30, 33], 11: [7, 8, 9, 25, 31],
    12: [25, 26, 27, 9, 22], 13: [16, 17, 18, 19, 35],
}
# The style each family leans to, and a second one for variety; gourmand notes lean to delicious.
STYLES = {0: (4, 2), 10: (4, 2), 13: (5, 6), 1: (6, 3), 2: (3, 6), 3: (7, 6), 4: (1, 7), 5: (7, 8),
          6: (8, 7), 12: (3, 2), 7: (2, 3), 8: (8, 2), 11: (8, 4), 9: (4, 5)}
GOURMAND_NOTES = {13, 15}
# Words that stories use for a consolidated note under another name.
ALIASES = {"cedar": 92, "moss": 102, "juniper": 23, "tonka": 109, "incense": 107, "pepper": 26,
           "sea spray": 85, "sea breeze": 85, "sea notes": 85, "grass": 80, "tea": 77, "matcha": 77,
           "vanilla pod": 110, "smoke": 107, "suede": 113, "oranges": 5, "mandarins": 3, "roses": 35}
PERFUMERS, SUPPLIERS, DESIGNERS = 16, 6, 6


def read(table):
    with open(SAMPLE / f"{table}.csv", newline="", encoding="utf-8") as f:
        return list(csv.DictReader(f))


def write(table, columns, rows):
    with open(SAMPLE / f"{table}.csv", "w", newline="", encoding="utf-8") as f:
        out = csv.writer(f, lineterminator="\n")
        out.writerow(columns)
        out.writerows(rows)


def level(note_id):
    """Top (1), middle (2) or base (3): where a consolidated note naturally sits."""
    if note_id <= 34 or 59 <= note_id <= 90 and note_id not in (67, 72, 87):
        return 1
    if note_id <= 58 or note_id in (67, 72, 87):
        return 2
    return 3


def mentioned_notes(text, vocabulary):
    """Consolidated notes named in a text, in the order they appear, longest names first."""
    found, masked = [], text.lower()
    for name in sorted(vocabulary, key=len, reverse=True):
        for match in re.finditer(r"\b" + re.escape(name) + r"\b", masked):
            found.append((match.start(), vocabulary[name]))
            masked = masked[:match.start()] + "#" * len(name) + masked[match.end():]
    seen, ordered = set(), []
    for _, note_id in sorted(found):
        if note_id not in seen:
            seen.add(note_id)
            ordered.append(note_id)
    return ordered


def pyramid_for(fragrance, story, vocabulary):
    rng = random.Random(int(fragrance["id"]))
    family = int(fragrance["family_id"])
    levels = {1: [], 2: [], 3: []}
    for note_id in mentioned_notes(story, vocabulary):
        levels[level(note_id)].append(note_id)
    for type_id, palette in zip((1, 2, 3), PALETTE[family]):
        wanted = rng.randint(2, 4)
        pool = [n for n in palette if n not in levels[type_id]]
        rng.shuffle(pool)
        while len(levels[type_id]) < wanted and pool:
            levels[type_id].append(pool.pop())
    return levels


def homes(note_id):
    """The families whose palette holds a consolidated note, each with the level it sits at there."""
    return {family: type_id for family, levels in PALETTE.items()
            for type_id, palette in zip((1, 2, 3), levels) if note_id in palette}


def place_every_note(notes, fragrances, stories, vocabulary, pyramids, scent):
    """Adds each consolidated note that fewer than CARRIERS stocked fragrances list to stocked
    pyramids of its home families, at its home level: first those whose story names the notes it
    sits with in that family's palette, then those with the most room at that level."""
    family_of = {int(f["id"]): int(f["family_id"]) for f in fragrances}
    stocked = {int(f["id"]) for f in fragrances if f["stocked"] != "0"}
    for note in notes:
        note_id, home = int(note["id"]), homes(int(note["id"]))
        missing = CARRIERS - sum(note_id in scent[fid] for fid in stocked)
        if missing <= 0:
            continue
        candidates = []
        for fid in sorted(pyramids.keys() & stocked):
            family = family_of[fid]
            if family not in home or note_id in scent[fid]:
                continue
            type_id = home[family]
            named = mentioned_notes(stories.get(str(fid), ""), vocabulary)
            kin = len(set(named) & set(PALETTE[family][type_id - 1]))
            tie = random.Random(fid * 131 + note_id).random()
            candidates.append((-kin, len(pyramids[fid][type_id]), tie, fid, type_id))
        if len(candidates) < missing:
            sys.exit(f"{note['name']}: too few stocked pyramids in its home families {sorted(home)}")
        for *_, fid, type_id in sorted(candidates)[:missing]:
            pyramids[fid][type_id].append(note_id)
            scent[fid].add(note_id)


def main():
    fragrances = read("fragrance")
    stories = {s["id"]: s["story"] for s in read("story")}
    notes = read("note_consolidated")
    vocabulary = {n["name"].lower(): int(n["id"]) for n in notes}
    vocabulary.update(ALIASES)
    accord_note = {int(a["id"]): int(a["note_consolidated_id"]) for a in read("accord")}

    # An entry is named as its consolidated note is, in every language.
    write("pyramid", ["id", "name", "note_consolidated_id", "fr_name", "nl_name", "de_name"],
          [[500 + int(n["id"]), n["name"], n["id"], n["fr_name"], n["nl_name"], n["de_name"]] for n in notes])

    pyramids, accord_links, linked = {}, [], {}
    for f in fragrances:
        fid, family = int(f["id"]), int(f["family_id"])
        if f["show_notes"] == "1":
            pyramids[fid] = pyramid_for(f, stories.get(f["id"], ""), vocabulary)
            continue
        rng = random.Random(fid)
        chosen = ACCORDS[family][:2] + rng.sample(ACCORDS[family][2:], rng.randint(2, 3))
        for rank, accord_id in enumerate(chosen):
            accord_links.append([fid, accord_id, 1 if rank < 2 else 2, int(rank == 0), int(rank == 1),
                                 accord_note[accord_id]])
        linked[fid] = [accord_note[a] for a in chosen] + mentioned_notes(stories.get(f["id"], ""), vocabulary)
    scent = {fid: set(ids) for fid, ids in linked.items()}
    scent.update({fid: {n for ids in levels.values() for n in ids} for fid, levels in pyramids.items()})
    place_every_note(notes, fragrances, stories, vocabulary, pyramids, scent)

    pyramid_links = []
    for fid, levels in pyramids.items():
        for type_id, ids in levels.items():
            pyramid_links += [[fid, 500 + note_id, type_id, int(rank == 0), 0, note_id] for rank, note_id in enumerate(ids)]
        linked[fid] = [note_id for ids in levels.values() for note_id in ids]
    note_links = [[note_id, int(f["id"])] for f in fragrances for note_id in dict.fromkeys(linked[int(f["id"])])]

    write("pyramid_fragrance_link",
          ["fragrance_id", "pyramid_id", "pyramid_type_id", "dominant", "impressions", "note_consolidated_id"],
          pyramid_links)
    write("accord_fragrance_link",
          ["fragrance_id", "accord_id", "accord_type_id", "dominant", "impressions", "note_consolidated_id"],
          accord_links)
    write("note_consolidated_fragrance_link", ["note_consolidated_id", "fragrance_id"], note_links)

    # Similar fragrances: only stocked ones are suggested, five feminine, five masculine and
    # three shared for every fragrance, ranked by family closeness, main note and shared notes.
    stocked = [f for f in fragrances if f["stocked"] != "0"]
    recommendations = []
    for f in fragrances:
        fid, place = int(f["id"]), WHEEL.index(int(f["family_id"]))
        rng = random.Random(fid * 7919)
        ranked = []
        for c in stocked:
            cid = int(c["id"])
            if cid == fid:
                continue
            distance = min((WHEEL.index(int(c["family_id"])) - place) % 14, (place - WHEEL.index(int(c["family_id"]))) % 14)
            line = 1 if distance == 0 else 2 if distance == 1 else 3
            score = -3 * distance + 2 * (c["note_id"] == f["note_id"]) + len(scent[fid] & scent[cid]) + rng.random()
            ranked.append((line, -score, cid, c))
        ranked.sort()
        for gender, count in (("1", 5), ("2", 5), ("3", 3)):
            picks = [r for r in ranked if r[3]["gender_id"] == gender][:count]
            recommendations += [[fid, cid, c["family_id"], c["note_id"], "", line, 0, gender]
                                for line, _, cid, c in picks]
    by_parent_line = {}
    for row in recommendations:
        key = (row[0], row[5])
        by_parent_line[key] = by_parent_line.get(key, 0) + 1
        row[6] = by_parent_line[key]
    write("recommendation", ["parent_fragrance_id", "recommendation_fragrance_id", "family_id", "note_id",
                             "sub_note_id", "line", "priority", "gender"], recommendations)

    ordered = sorted(fragrances, key=lambda f: (int(f["family_id"]), f["name"]))
    rank_in = {}
    family_rows, sub_family_rows = [], []
    for f in ordered:
        rank_in[f["family_id"]] = rank_in.get(f["family_id"], 0) + 1
        family_rows.append([f["gender_id"], f["id"], f["family_id"], rank_in[f["family_id"]]])
        sub_family_rows.append([f["gender_id"], f["id"], f["family_id"], f["note_id"], rank_in[f["family_id"]]])
    write("family_recommendation", ["gender", "fragrance_id", "family_id", "priority"], family_rows)
    write("sub_family_recommendation", ["gender", "fragrance_id", "family_id", "sub_family_id", "priority"],
          sub_family_rows)

    style_rows, style_rank = [], {}
    for f in sorted(fragrances, key=lambda f: f["name"]):
        first, second = STYLES[int(f["family_id"])]
        style = 1 if int(f["note_id"]) in GOURMAND_NOTES else second if int(f["id"]) % 4 == 0 else first
        style_rank[style] = style_rank.get(style, 0) + 1
        style_rows.append([f["gender_id"], f["id"], style, style_rank[style]])
    write("style_recommendation", ["gender", "fragrance_id", "style_id", "priority"], style_rows)

    perfumers, suppliers, designers = [], [], []
    for f in fragrances:
        fid, brand = int(f["id"]), int(f["brand_id"])
        rng = random.Random(fid * 31)
        for perfumer in rng.sample(range(1, PERFUMERS + 1), rng.choice((1, 1, 2))):
            perfumers.append([perfumer, fid])
        suppliers.append([brand % SUPPLIERS + 1, fid])
        designers.append([fid, rng.randint(1, DESIGNERS)])
    write("perfumer_fragrance_link", ["perfumer_id", "fragrance_id"], perfumers)
    write("supplier_fragrance_link", ["supplier_id", "fragrance_id"], suppliers)
    write("bottle_designer_fragrance_link", ["fragrance_id", "bottle_designer_id"], designers)


if __name__ == "__main__":
    main()
