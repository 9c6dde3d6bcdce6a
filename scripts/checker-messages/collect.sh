#!/usr/bin/env bash
# Runs the page checker (third_party/vnu/vnu.jar) over a corpus of pages and
# prints the templates of its messages with their counts, most frequent first:
#   count<TAB>template
# A template is a message with each quoted part (“…”) replaced by a numbered
# placeholder, “{1}”, “{2}”, … in order; the Japanese table
# (data/checker-messages-ja.tsv) is keyed by these templates. A quoted part
# starts at “ and ends at the first ” that is not followed by another ”, so a
# quoted value that itself ends in ” (“5”) stays one part. An “ that is never
# closed is plain text. A bare number outside the quotes (digits after a space
# or "(" and before a space, ")", "," or the end: "was 2 columns wide", "the
# first row (3)") is a placeholder too, without quotes: {4}. src/check/MessageTable.cpp holds the same rule
# (TemplateOf); tests/check/tst_messagetable.cpp checks that both agree.
#
#   collect.sh [--answer FILE] [CORPUS_DIR]
#       runs the checker over every file of CORPUS_DIR (default
#       tests/check/corpus), prints the templates; with --answer also writes
#       the checker's answer, reduced to the fields that matter, to FILE
#       (tests/check/data/corpus-answer.json is made this way).
#   collect.sh --templates ANSWER.json
#       prints the templates of a recorded answer without running the checker.
set -euo pipefail
root=$(cd "$(dirname "${BASH_SOURCE[0]}")/../.." && pwd)
jar="$root/third_party/vnu/vnu.jar"
corpus="$root/tests/check/corpus"
answer=
recorded=
while [ $# -gt 0 ]; do
    case "$1" in
        --answer) answer=${2:?--answer needs a file}; shift 2 ;;
        --templates) recorded=${2:?--templates needs a file}; shift 2 ;;
        -h|--help) sed -n '2,/^set -euo/p' "$0" | sed '$d; s/^# \{0,1\}//'; exit 0 ;;
        *) corpus=$1; shift ;;
    esac
done

# Reads the checker's answer (or a recorded one) on stdin; prints templates.
# With an argument, first writes the reduced answer there.
templates() {
    python3 -c '
import collections, json, sys

def template_of(message):
    out, i, n = [], 0, 0
    while i < len(message):
        c = message[i]
        if c == "\u201c":
            j = i + 1
            while j < len(message) and not (message[j] == "\u201d" and (j + 1 == len(message) or message[j + 1] != "\u201d")):
                j += 1
            if j < len(message):
                n += 1
                out.append("\u201c{%d}\u201d" % n)
                i = j + 1
                continue
        if c.isascii() and c.isdigit() and (i == 0 or message[i - 1] in " (") and \
                (i == 0 or not message[i - 1].isdigit()):
            j = i
            while j < len(message) and message[j].isascii() and message[j].isdigit():
                j += 1
            if j == len(message) or message[j] in " ),":
                n += 1
                out.append("{%d}" % n)
                i = j
                continue
        out.append(c)
        i += 1
    return "".join(out)

def reduce(m):
    r = {"file": m.get("url", "").rsplit("/", 1)[-1], "type": m.get("type")}
    for key in ("subType", "firstLine", "lastLine", "firstColumn", "lastColumn", "message"):
        if key in m:
            r[key] = m[key]
    return r

answer = json.load(sys.stdin)
messages = answer["messages"]
if len(sys.argv) > 1:
    if sys.argv[1] != "-":
        messages = [reduce(m) for m in messages]
        with open(sys.argv[1], "w", encoding="utf-8") as f:
            f.write("{\"messages\": [\n")
            f.write(",\n".join(json.dumps(m, ensure_ascii=False, sort_keys=True) for m in messages))
            f.write("\n]}\n")
counts = collections.Counter(template_of(m.get("message", "")) for m in messages)
for t, c in sorted(counts.items(), key=lambda e: (-e[1], e[0])):
    print("%d\t%s" % (c, t))
' "$@"
}

if [ -n "$recorded" ]; then
    templates - < "$recorded"
    exit 0
fi
command -v java >/dev/null || { echo "collect.sh: java not found (scripts/install-deps.sh installs it)" >&2; exit 1; }
[ -s "$jar" ] || { echo "collect.sh: $jar missing (scripts/install-deps.sh fetches it)" >&2; exit 1; }
mapfile -t files < <(find "$corpus" -maxdepth 1 -type f | LC_ALL=C sort)
[ ${#files[@]} -gt 0 ] || { echo "collect.sh: no files in $corpus" >&2; exit 1; }
out=$(mktemp)
trap 'rm -f "$out"' EXIT
# The checker writes its JSON on stderr and ends with status 1 when it finds
# errors; an answer that is not JSON is a real failure.
java -jar "$jar" --format json --also-check-css "${files[@]}" 2>"$out" || true
python3 -c 'import json,sys; json.load(open(sys.argv[1]))' "$out" 2>/dev/null ||
    { echo "collect.sh: the checker gave no JSON answer:" >&2; head -c 2000 "$out" >&2; exit 1; }
templates "${answer:--}" < "$out"
