#!/usr/bin/env bash
# Starts the live host of the stand-in's rooms: nginx with its RTMP module on a loopback port and
# one ffmpeg publishing a test picture and a 440 Hz tone once; every room of the stand-in's world
# relays that one stream under its own address. Runs as any user (everything nginx writes is in
# its temporary folder) until Ctrl-C (or SIGTERM), then stops both and removes that folder.
#
#   tools/standin/live-stream.sh [--port N] [--app live] [--room R]... [--world DIR]
#                                [--video flv1|libx264]
#                                [--audio nellymoser8k|nellymoser|aac|libmp3lame|none] [--gop N]
#                                [--wait-key on|off] [--address-file F]
#
# Rooms: every room of the world folder (tools/standin/world unless --world), as
# tools/standin/live_rooms.py lists them (a room marked "stream": false there has none); --room,
# once or more, serves only the rooms named. A player of room R opens
# rtmp://127.0.0.1:PORT/<app>/R/0; the stand-in hands out rtmp://127.0.0.1:PORT/<app> as the
# rooms' stream address (KAVUNO_LIVE_STREAM).
# A room's relay starts when its first player comes, at an intra picture, and ends with its
# last player. --wait-key on makes nginx start every later player at an intra picture too; with
# off (its default) such a player may join between two, and shows nothing until the next one.
# --address-file F: once a picture is served, the stream address is written to F. Whatever
# stops the start is said in one line on stderr, and the exit status is 1.
# KAVUNO_NGINX names the nginx binary (default /usr/sbin/nginx).
set -euo pipefail
here=$(cd "$(dirname "$0")" && pwd)

port=1935
app=live
rooms=()
world=""
video=flv1
audio=nellymoser8k
gop=50
wait_key=off
address_file=""
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --app) app="$2"; shift 2 ;;
    --room) rooms+=("$2"); shift 2 ;;
    --world) world="$2"; shift 2 ;;
    --video) video="$2"; shift 2 ;;
    --audio) audio="$2"; shift 2 ;;
    --gop) gop="$2"; shift 2 ;;
    --wait-key) wait_key="$2"; shift 2 ;;
    --address-file) address_file="$2"; shift 2 ;;
    -h|--help) sed -n '2,23p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

fail() { echo "$*" >&2; exit 1; }

case "$wait_key" in on|off) ;; *) echo "--wait-key takes on or off" >&2; exit 2 ;; esac

nginx_bin=${KAVUNO_NGINX:-/usr/sbin/nginx}
module=/usr/lib/nginx/modules/ngx_rtmp_module.so
for need in "$nginx_bin" "$module"; do
  [ -e "$need" ] || fail "missing $need (scripts/install-deps installs it)"
done
command -v ffmpeg >/dev/null || fail "missing ffmpeg (scripts/install-deps installs it)"

if [ ${#rooms[@]} -eq 0 ]; then
  mapfile -t rooms < <(python3 -I "$here/live_rooms.py" ${world:+--world "$world"})
  [ ${#rooms[@]} -gt 0 ] || fail "no rooms to serve in the world folder ${world:-$here/world}"
fi

dir=$(mktemp -d -t kavuno-live.XXXXXX)
nginx_pid=""
ffmpeg_pid=""
cleanup() {
  trap - EXIT HUP INT PIPE TERM
  [ -n "$ffmpeg_pid" ] && kill "$ffmpeg_pid" 2>/dev/null && wait "$ffmpeg_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT HUP INT PIPE TERM

# The last line of a log without nginx's time and process prefix.
last_line() { sed -n '/[^[:space:]]/h; ${x;s/^[0-9/]* [0-9:]* \[[a-z]*\] [0-9#]*: //;p}' "$1" 2>/dev/null; }

# The one encode is published to the application "source"; each room's application pulls it
# when a player comes. nginx-rtmp has no pattern for application names, so each room is listed.
# wait_video: players get the picture stream first; idle_streams off (source): its players, the
# relays, end when the publisher stops; a room keeps its players while its relay starts.
# Every path nginx writes is set here or by -p/-e: its built-in ones (/var/log/nginx, /run) are
# not writable by a normal user.
{
  cat <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $dir/error.log info;
pid $dir/nginx.pid;
lock_file $dir/nginx.lock;
load_module $module;
events { worker_connections 1024; }
rtmp {
  access_log $dir/access.log;
  server {
    listen 127.0.0.1:$port;
    chunk_size 4096;
    application source {
      live on;
      record off;
      wait_video on;
      wait_key on;
      idle_streams off;
      allow publish 127.0.0.1;
      deny publish all;
    }
CONF
  for room in "${rooms[@]}"; do
    printf '    application %s/%s {\n      live on;\n      record off;\n      wait_video on;\n' "$app" "$room"
    printf '      wait_key %s;\n      pull rtmp://127.0.0.1:%s app=source playPath=picture name=0 live=1;\n    }\n' \
      "$wait_key" "$port"
  done
  echo "  }"
  echo "}"
} > "$dir/nginx.conf"

"$nginx_bin" -p "$dir/" -c "$dir/nginx.conf" -e "$dir/error.log" 2>>"$dir/nginx.out" &
nginx_pid=$!
# nginx writes its pid file once its port is bound (a connect alone could reach another
# program that holds the port while nginx still retries it).
for _ in $(seq 1 200); do
  if [ -s "$dir/nginx.pid" ] && (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  if ! kill -0 "$nginx_pid" 2>/dev/null; then
    nginx_pid=""
    # Its first fatal line names the cause ("bind() to ... failed (98: ...)"), later ones may not.
    reason=$(grep -m1 '\[emerg\]' "$dir/error.log" | sed 's/^[0-9/]* [0-9:]* \[[a-z]*\] [0-9#]*: //')
    [ -n "$reason" ] || reason=$(last_line "$dir/error.log")
    fail "nginx did not start: ${reason:-$(last_line "$dir/nginx.out")}"
  fi
  sleep 0.05
done

video_args=(-f lavfi -i "testsrc=size=320x240:rate=25")
codec_args=(-c:v "$video" -g "$gop" -pix_fmt yuv420p)
[ "$video" = libx264 ] && codec_args+=(-preset veryfast -tune zerolatency -bf 0)
audio_args=()
case "$audio" in
  none) ;;
  nellymoser8k)
    # 44100 Hz sound announced as 8000 Hz, as some publishers send it.
    audio_args=(-f lavfi -i "sine=frequency=440:sample_rate=44100")
    codec_args+=(-c:a nellymoser -ac 1 -af "asetrate=8000,asetpts=STARTPTS+N/44100/TB" -ar 8000) ;;
  *)
    audio_args=(-f lavfi -i "sine=frequency=440:sample_rate=44100")
    codec_args+=(-c:a "$audio" -ac 1 -ar 44100) ;;
esac

source_url="rtmp://127.0.0.1:$port/source/picture"
ffmpeg -hide_banner -nostdin -loglevel error -re "${video_args[@]}" "${audio_args[@]}" \
  "${codec_args[@]}" -f flv "$source_url" 2>>"$dir/ffmpeg.log" &
ffmpeg_pid=$!

# Served once a reader gets a picture of the source (the next intra picture: within a GOP);
# until ffmpeg has published, the source refuses readers.
served=""
until [ $SECONDS -gt 40 ]; do
  if ! kill -0 "$ffmpeg_pid" 2>/dev/null; then
    ffmpeg_pid=""
    fail "ffmpeg did not publish: $(last_line "$dir/ffmpeg.log")"
  fi
  if timeout 10 ffmpeg -nostdin -loglevel error -analyzeduration 0 -probesize 4096 \
      -i "$source_url" -map 0:v:0 -frames:v 1 -f null - 2>"$dir/probe.log"; then
    served=1
    break
  fi
  sleep 0.25
done
[ -n "$served" ] || fail "no picture from $source_url: $(last_line "$dir/probe.log")"

base="rtmp://127.0.0.1:$port/$app"
if [ -n "$address_file" ]; then
  # Written whole and renamed: a reader polling for a non-empty file never sees half of it.
  echo "$base" > "$address_file.tmp" && mv "$address_file.tmp" "$address_file"
fi
echo "stream server $base: ${#rooms[@]} rooms (${rooms[0]}, ...), one encode"
echo "room ${rooms[0]} plays $base/${rooms[0]}/0"
echo "logs in $dir (Ctrl-C stops)"
wait "$ffmpeg_pid"
