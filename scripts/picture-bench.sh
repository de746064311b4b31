#!/usr/bin/env bash
# SPDX-License-Identifier: MIT
# SPDX-FileCopyrightText: 2026 The Muhe Quiz developers
#
# What 12-megapixel phone photos come to in a packed bank: makes PHOTOS distinct
# photo-like JPEGs of 4000 x 3000 (default 20; a gradient, shapes and sensor noise,
# quality 92, an EXIF orientation on every other one), packs one question for each,
# and prints the time per picture and the stored size per picture. The size of a
# bank of QUESTIONS such questions (default 2,000) is the packed bank of QUESTIONS
# lines plus QUESTIONS times the mean stored picture, unless PHOTOS is QUESTIONS
# (then it is measured whole). Needs a built build/bin/muhe-bank and Debian's
# python3-pil.
set -euo pipefail
cd "$(dirname "$0")/.."
photos="${1:-20}"
questions="${2:-2000}"
tool="${MUHE_BANK:-$PWD/build/bin/muhe-bank}"
work="$(mktemp -d)"
trap 'rm -rf "$work"' EXIT

/usr/bin/python3 - "$photos" "$work" <<'PY'
import random, sys
from PIL import Image, ImageDraw, ImageFilter
count, work = int(sys.argv[1]), sys.argv[2]
for i in range(count):
    rnd = random.Random(i)
    size = (4000, 3000)
    image = Image.linear_gradient("L").resize(size).convert("RGB")
    tint = Image.new("RGB", size, (rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))
    image = Image.blend(image, tint, 0.5)
    draw = ImageDraw.Draw(image)
    for _ in range(40):
        x, y = rnd.randrange(4000), rnd.randrange(3000)
        r = rnd.randrange(50, 600)
        draw.ellipse((x - r, y - r, x + r, y + r), fill=(rnd.randrange(256), rnd.randrange(256), rnd.randrange(256)))
    image = image.filter(ImageFilter.GaussianBlur(3))
    # Texture as a phone's sensor and a scene's detail give it: a 12-megapixel photo
    # of a street is 3 to 5 MB as taken.
    noise = Image.merge("RGB", [Image.effect_noise(size, 60) for _ in range(3)])
    image = Image.blend(image, noise, 0.3)
    exif = Image.Exif()
    exif[0x0112] = 6 if i % 2 else 1
    image.save(f"{work}/photo-{i}.jpg", quality=92, exif=exif.tobytes())
PY

stem="这张照片里的交通标志是什么意思？请仔细观察标志的形状、颜色和图案后作答"
: >"$work/bank.txt"
: >"$work/plain.txt"
for n in $(seq 1 "$photos"); do
  printf '第%d题：%s■Ａ.禁止通行||Ｂ.注意行人||Ｃ.减速让行||Ｄ.停车检查■禁止通行■■photo-%d.jpg\n' "$n" "$stem" "$((n - 1))" \
    >>"$work/bank.txt"
done
for n in $(seq 1 "$questions"); do
  printf '第%d题：%s■Ａ.禁止通行||Ｂ.注意行人||Ｃ.减速让行||Ｄ.停车检查■禁止通行\n' "$n" "$stem" >>"$work/plain.txt"
done

source_bytes=$(cat "$work"/photo-*.jpg | wc -c)
start=$(date +%s.%N)
"$tool" pack "$work/bank.txt" --out "$work/data" >/dev/null 2>"$work/pack.log" || { cat "$work/pack.log"; exit 1; }
end=$(date +%s.%N)
"$tool" pack "$work/plain.txt" --out "$work/plain" >/dev/null 2>&1

stored=$(cat "$work"/data/pictures/* | wc -c)
count=$(ls "$work/data/pictures" | wc -l)
plain=$(cat "$work/plain/dict.dat" "$work/plain/dict2.dat" | wc -c)
awk -v photos="$photos" -v count="$count" -v source="$source_bytes" -v stored="$stored" -v start="$start" \
  -v end="$end" -v plain="$plain" -v questions="$questions" 'BEGIN {
  printf "photos: %d of 4000 x 3000, %.1f MB each as taken\n", photos, source / photos / 1e6
  printf "pack: %.2f s per picture (%d pictures in %.1f s)\n", (end - start) / photos, photos, end - start
  printf "stored: %.2f MB per picture (%d pictures), %.1f %% of the photo\n", stored / count / 1e6, count, 100 * stored / source
  printf "bank of %d picture questions: %.0f MB (%.1f MB of questions, %.0f MB of pictures%s)\n", questions,
    (plain + questions * stored / count) / 1e6, plain / 1e6, questions * stored / count / 1e6,
    photos == questions ? "" : ", from the mean above"
}'
