#!/usr/bin/env bash
# The sky's screenshots in docs/ (1080 x 1920, Beijing's default place): each from a fresh start,
# aimed by the app's look action, or turned by right-button drags (a pixel is a quarter of a degree
# at 50 degrees; left to right turns west, downwards looks up) and zoomed with the wheel.
# Usage: scripts/take-sky-shots.sh BUILD_DIR [NAME...] (only the shots named, all without names)
set -euo pipefail
app="${1:?usage: $0 BUILD_DIR [NAME...]}/apps/quorvia/quorvia"
shift
wanted=" $* "
dir=$(mktemp -d)
trap 'rm -rf "$dir"' EXIT

# shot NAME UTC DX DY ZOOM [extra commands...]: turn by (DX, DY) pixels, zoom by ZOOM wheel notches.
shot() {
    local name=$1 utc=$2 dx=$3 dy=$4 zoom=$5
    shift 5
    [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || return 0
    {
        echo "{\"cmd\":\"clock\",\"utc\":\"$utc\"}"
        echo '{"cmd":"frames","n":60}'
        for extra in "$@"; do echo "$extra"; done
        if [ "$dx" != 0 ] || [ "$dy" != 0 ]; then
            echo '{"cmd":"dt","s":0.1}'
            # Slow enough for the view to reach the aim while the drag lasts (a drag without movement
            # to let it settle would be a click and pick what lies under the pointer).
            # Centred on the screen, so that neither end leaves it.
            echo "{\"cmd\":\"drag\",\"from\":[$((540 - dx / 2)),$((900 - dy / 2))],\"to\":[$((540 + dx / 2)),$((900 + dy / 2))],\"frames\":90,\"button\":\"right\"}"
            echo '{"cmd":"dt","s":0.016666666666666666}'
        fi
        [ "$zoom" != 0 ] && echo "{\"cmd\":\"scroll\",\"x\":540,\"y\":960,\"dy\":$zoom}"
        echo '{"cmd":"frames","n":120}'
        echo "{\"cmd\":\"screenshot\",\"path\":\"docs/$name.png\"}"
    } > "$dir/$name.jsonl"
    TZ=CST-8 "$app" --headless --offscreen --script "$dir/$name.jsonl" > "$dir/$name.log" 2>&1 || { cat "$dir/$name.log"; exit 1; }
}
# aimed NAME UTC LOOK [extra commands...]: aimed by the app's look action (docs/automation.md), LOOK
# its arguments ({"ra":H,"dec":D,"fov":F} or {"alt":A,"az":Z,...}), after the extra commands.
aimed() {
    local name=$1 utc=$2 look=$3
    shift 3
    [ "$wanted" = "  " ] || [[ "$wanted" == *" $name "* ]] || return 0
    {
        echo "{\"cmd\":\"clock\",\"utc\":\"$utc\"}"
        echo '{"cmd":"frames","n":60}'
        for extra in "$@"; do echo "$extra"; done
        echo "{\"cmd\":\"act\",\"name\":\"look\",\"args\":$look}"
        echo '{"cmd":"frames","n":120}'
        echo "{\"cmd\":\"screenshot\",\"path\":\"docs/$name.png\"}"
    } > "$dir/$name.jsonl"
    TZ=CST-8 "$app" --headless --offscreen --script "$dir/$name.jsonl" > "$dir/$name.log" 2>&1 || { cat "$dir/$name.log"; exit 1; }
}
layer() {  # the layer panel's toggle $1, the panel closed again by a tap on the sky
    echo '{"cmd":"tap","path":"UIRoot/DlgLayer/LayerButton"}'; echo '{"cmd":"frames","n":2}'
    for t in "$@"; do echo "{\"cmd\":\"tap\",\"path\":\"UIRoot/DlgLayer/Rect/$t\"}"; echo '{"cmd":"frames","n":2}'; done
    echo '{"cmd":"tap","x":540,"y":1000}'; echo '{"cmd":"frames","n":2}'
}
mapfile -t atmosphere < <(layer Atmosphere)
mapfile -t landscape < <(layer Landscape)
mapfile -t equatorial < <(layer Line Line)

winter=2025-01-15T13:00:00Z   # 21:00 in Beijing
shot looks-opening "$winter" 0 0 0
aimed looks-orion-50 "$winter" '{"ra":5.6,"dec":1.5,"fov":50}'
aimed looks-orion-20 "$winter" '{"ra":5.6,"dec":-2.0,"fov":20}'
aimed looks-pleiades-5 "$winter" '{"ra":3.79,"dec":24.1,"fov":5}'
aimed looks-m31-10 "$winter" '{"ra":0.712,"dec":41.27,"fov":10}'
aimed looks-grid-equatorial "$winter" '{"ra":5.6,"dec":1.5,"fov":50}' "${equatorial[@]}"
aimed looks-landscape "$winter" '{"alt":10,"az":0}' "${landscape[@]}"
# Scorpius and Sagittarius low in the south, the Milky Way's brightest clouds between them.
aimed looks-scorpius-sagittarius 2025-07-10T13:00:00Z '{"ra":17.6,"dec":-28,"fov":50}'
# Noon: the Sun in the south and Venus 52 degrees east of it.
aimed looks-daylight-noon 2025-01-15T04:00:00Z '{"alt":26,"az":147,"fov":80}' "${atmosphere[@]}"
# 40 minutes after sunset: the glow in the south-west, Venus and Saturn above it.
aimed looks-twilight 2025-01-15T09:52:00Z '{"alt":18,"az":235,"fov":60}' "${atmosphere[@]}"
