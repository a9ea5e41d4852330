#!/usr/bin/env python3
"""Writes a copy of a working file with some entries changed, as a translator's copy would be:
every Kth translation gets TAG in front (--translation-every K), every Mth English gets TAG in
front and its entry a review mark with the old English (--english-every M)."""

import argparse


def main():
    parser = argparse.ArgumentParser(description=__doc__)
    parser.add_argument("source")
    parser.add_argument("target")
    parser.add_argument("--translation-every", type=int, default=0)
    parser.add_argument("--english-every", type=int, default=0)
    parser.add_argument("--tag", default="X ")
    args = parser.parse_args()
    tag = args.tag.replace("\\", "\\\\").replace('"', '\\"')
    entry = -1  # the header is not counted
    with open(args.source, encoding="utf-8", newline="") as src, \
            open(args.target, "w", encoding="utf-8", newline="") as dst:
        pending = []  # the lines of the entry being read
        for line in src:
            if line.strip() == "":
                flush(pending, dst, entry, args, tag)
                pending = []
                dst.write(line)
                continue
            if not pending:
                entry += 1
            pending.append(line)
        flush(pending, dst, entry, args, tag)


def flush(lines, dst, entry, args, tag):
    if entry <= 0 or not lines:
        dst.writelines(lines)
        return
    change_english = args.english_every and entry % args.english_every == 0
    change_translation = args.translation_every and entry % args.translation_every == 0
    out = []
    msgid = []
    in_msgid = False
    for line in lines:
        if line.startswith("msgid "):
            in_msgid = True
            msgid.append(line[len("msgid "):])
        elif in_msgid and line.startswith('"'):
            msgid.append(line)
        else:
            in_msgid = False
    comments = [l for l in lines if l.startswith("#")]
    keywords = [l for l in lines if not l.startswith("#")]
    if change_english:
        flags = [i for i, l in enumerate(comments) if l.startswith("#, ")]
        if not flags:
            comments.append("#, fuzzy\n")
        elif "fuzzy" not in comments[flags[0]]:
            comments[flags[0]] = "#, fuzzy, " + comments[flags[0]][3:]
        if not any(l.startswith("#| msgid") for l in comments):
            comments.append("#| msgid " + msgid[0])
            comments.extend("#| " + l for l in msgid[1:])
    out.extend(comments)
    for line in keywords:
        if change_english and line.startswith('msgid "'):
            line = 'msgid "' + tag + line[len('msgid "'):]
        elif change_translation and line.startswith('msgstr "'):
            line = 'msgstr "' + tag + line[len('msgstr "'):]
        out.append(line)
    dst.writelines(out)


if __name__ == "__main__":
    main()
