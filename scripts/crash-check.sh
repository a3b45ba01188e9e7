#!/usr/bin/env bash
# Adds and moves cards with velmora-cli while killing it (kill -9) at random
# moments, then checks the store: every card whose add was reported stands
# whole in at least one folder, no free or empty record is listed, and no
# record in use is torn (each card carries its own token in several fields, so
# half of one card and half of another shows).
#
#   scripts/crash-check.sh [--short | --ops N] [path/to/velmora-cli]
#
# --short runs 150 operations (the tests run this form); the default is 1000.
set -u

ops=1000
cli=
while [ $# -gt 0 ]; do
    case "$1" in
        --short) ops=150 ;;
        --ops) ops="$2"; shift ;;
        *) cli="$1" ;;
    esac
    shift
done
here="$(cd "$(dirname "$0")/.." && pwd)"
cli="${cli:-$here/build/bin/velmora-cli}"
if [ ! -x "$cli" ]; then
    echo "crash-check: $cli 不存在；请先构建 velmora-cli" >&2
    exit 2
fi

home="$(mktemp -d)"
trap 'rm -rf "$home"' EXIT
mkdir -p "$home/Cards/A" "$home/Cards/B"
attempted="$home/attempted"
reported="$home/reported"
: >"$attempted"
: >"$reported"

card_json() {
    local t="$1" note="" i
    for i in $(seq 1 60); do note="$note$t|"; done
    printf '{"Name":"%s","EName":"e%s","Note":"%s","EMail":["%s@example.cn"],"ComTele":["","","","","","","","","","%s"]}' \
        "$t" "$t" "$note" "$t" "$t"
}

# Runs the command on standard input $home/in and kills it after a random
# pause (0 to 24 ms); gives its exit code.
run_killed() {
    "$@" <"$home/in" >"$home/out" 2>/dev/null &
    local pid=$! pause
    pause=$(printf '0.%03d' $((RANDOM % 25)))
    sleep "$pause"
    kill -9 "$pid" 2>/dev/null
    wait "$pid" 2>/dev/null
}

kills=0
for i in $(seq 1 "$ops"); do
    folder=A
    [ $((RANDOM % 2)) -eq 0 ] && folder=B
    other=B
    [ "$folder" = B ] && other=A
    if [ $((RANDOM % 5)) -lt 2 ]; then
        token="c$i"
        echo "$token" >>"$attempted"
        card_json "$token" >"$home/in"
        run_killed "$cli" --home "$home" add "$folder"
        rc=$?
        [ $rc -eq 0 ] && echo "$token" >>"$reported"
    else
        line=$("$cli" --home "$home" list "$folder" | shuf -n 1)
        [ -z "$line" ] && continue
        run_killed "$cli" --home "$home" move "$folder" "${line%%$'\t'*}" "$other"
        rc=$?
    fi
    [ $rc -ge 128 ] && kills=$((kills + 1))
done

failures=0
fail() {
    echo "crash-check: $*" >&2
    failures=$((failures + 1))
}
field() { sed -n "s/^    \"$1\": \(.*\),\$/\1/p" "$home/card"; }

: >"$home/present"
for folder in A B; do
    while IFS=$'\t' read -r record name; do
        "$cli" --home "$home" show "$folder" "$record" --json >"$home/card" || { fail "$folder $record: show 失败"; continue; }
        token="$name"
        if [ -z "$token" ]; then
            fail "$folder $record: 列出的记录没有名片（空白或未用的记录）"
            continue
        fi
        if ! grep -qx "$token" "$attempted"; then
            fail "$folder $record: 名片“$token”从未添加过"
            continue
        fi
        note=""
        for _ in $(seq 1 60); do note="$note$token|"; done
        [ "$(field EName)" = "\"e$token\"" ] || fail "$folder $record: EName 不属于 $token（记录被撕裂）"
        [ "$(field Note)" = "\"$note\"" ] || fail "$folder $record: Note 不属于 $token（记录被撕裂）"
        [ "$(field EMail)" = "[\"$token@example.cn\",\"\",\"\",\"\",\"\"]" ] || fail "$folder $record: EMail 不属于 $token（记录被撕裂）"
        [ "$(field ComTele)" = "[\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"$token\"]" ] \
            || fail "$folder $record: ComTele 不属于 $token（记录被撕裂）"
        echo "$token" >>"$home/present"
    done < <("$cli" --home "$home" list "$folder")
done
while read -r token; do
    grep -qx "$token" "$home/present" || fail "名片 $token 报告已添加，却不在任何名片夹中"
done <"$reported"

cards=$(wc -l <"$home/present")
echo "crash-check: $ops 次操作，其中 $kills 次被 kill -9 打断；$cards 张名片，$failures 处错误"
[ "$failures" -eq 0 ]
