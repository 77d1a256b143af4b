#!/usr/bin/env bash
# MakeSpokenTable.sh <espeak-ng> <sox> <out-dir>: single commands and ordinary
# words and sentences said by two voices at two speeds, each quiet and over
# pink noise, 16 kHz mono with half a second of quiet around it. Writes
# <out-dir>/table.txt, one "command|talk<TAB>text<TAB>file" line a recording.
# sox runs repeatably (-R), so every build hears the same samples.
set -euo pipefail
espeak=$1 sox=$2 out=$3
mkdir -p "$out"
commands=("next" "add" "undo" "redo" "grid" "back" "forward" "previous" "delete" "new page" "add layer"
          "clear layer" "brush tool" "zoom in" "select all" "pencil tool" "fill layer" "new layer" "cut"
          "paste" "copy" "eraser" "save")
talk=("hello" "okay" "yes" "thanks" "wait a second" "what was that" "coffee" "I think so"
      "the weather is nice today" "can you hear me" "let me see" "good morning" "where is my phone"
      "that looks great" "hmm" "no" "right" "sure" "nice" "listen to this")
table="$out/table.txt.part"
: >"$table"
say() {  # kind text voice speed noise
    local name="$1_${2// /_}_$3_$4_$5"
    "$espeak" -v "$3" -s "$4" -w "$out/said.wav" "$2"
    if [ "$5" = noisy ]; then
        "$sox" -R "$out/said.wav" -r 16000 -c 1 -b 16 "$out/clean.wav" pad 0.5 0.5
        "$sox" -R -n -r 16000 -c 1 -b 16 "$out/noise.wav" synth "$("$sox" --i -D "$out/clean.wav")" pinknoise vol 0.04
        "$sox" -R -m "$out/clean.wav" "$out/noise.wav" "$out/$name.wav"
    else
        "$sox" -R "$out/said.wav" -r 16000 -c 1 -b 16 "$out/$name.wav" pad 0.5 0.5
    fi
    printf '%s\t%s\t%s\n' "$1" "$2" "$name.wav" >>"$table"
}
for voice in en-us en-gb-x-rp; do
    for speed in 130 175; do
        for noise in quiet noisy; do
            for text in "${commands[@]}"; do say command "$text" "$voice" "$speed" "$noise"; done
            for text in "${talk[@]}"; do say talk "$text" "$voice" "$speed" "$noise"; done
        done
    done
done
rm -f "$out/said.wav" "$out/clean.wav" "$out/noise.wav"
mv "$table" "$out/table.txt"
