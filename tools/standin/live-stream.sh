#!/usr/bin/env bash
# Starts a local live stream for running the program by hand: nginx with its RTMP module on a
# loopback port, and ffmpeg publishing a test picture and a 440 Hz tone to it. Runs until
# Ctrl-C (or SIGTERM), then stops both and removes its temporary folder.
#
#   tools/standin/live-stream.sh [--port N] [--app live] [--room 1234] [--video flv1|libx264]
#                                [--audio nellymoser8k|nellymoser|aac|libmp3lame|none] [--gop N]
#                                [--wait-key on|off]
#
# --wait-key on makes nginx start each player at an intra picture; with off (its default) a
# player may join between two, and shows nothing until the next one.
# The room's stream address is then rtmp://127.0.0.1:PORT/<app>, and a player of room <room>
# opens rtmp://127.0.0.1:PORT/<app>/<room>/0.
set -euo pipefail

port=1935
app=live
room=1234
video=flv1
audio=nellymoser8k
gop=50
wait_key=off
while [ $# -gt 0 ]; do
  case "$1" in
    --port) port="$2"; shift 2 ;;
    --app) app="$2"; shift 2 ;;
    --room) room="$2"; shift 2 ;;
    --video) video="$2"; shift 2 ;;
    --audio) audio="$2"; shift 2 ;;
    --gop) gop="$2"; shift 2 ;;
    --wait-key) wait_key="$2"; shift 2 ;;
    -h|--help) sed -n '2,15p' "$0"; exit 0 ;;
    *) echo "unknown option: $1" >&2; exit 2 ;;
  esac
done

case "$wait_key" in on|off) ;; *) echo "--wait-key takes on or off" >&2; exit 2 ;; esac

nginx_bin=/usr/sbin/nginx
module=/usr/lib/nginx/modules/ngx_rtmp_module.so
for need in "$nginx_bin" "$module"; do
  [ -e "$need" ] || { echo "missing $need (scripts/install-deps installs it)" >&2; exit 1; }
done
command -v ffmpeg >/dev/null || { echo "missing ffmpeg (scripts/install-deps installs it)" >&2; exit 1; }

dir=$(mktemp -d -t kavuno-live.XXXXXX)
nginx_pid=""
ffmpeg_pid=""
cleanup() {
  trap - EXIT INT TERM
  [ -n "$ffmpeg_pid" ] && kill "$ffmpeg_pid" 2>/dev/null && wait "$ffmpeg_pid" 2>/dev/null || true
  [ -n "$nginx_pid" ] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null || true
  rm -rf "$dir"
}
trap cleanup EXIT INT TERM

# wait_video: players get the picture stream first; wait_key: see --wait-key; idle_streams off:
# players see the end of the stream when the publisher stops.
cat > "$dir/nginx.conf" <<CONF
daemon off;
master_process off;
worker_processes 1;
error_log $dir/error.log info;
pid $dir/nginx.pid;
load_module $module;
events { worker_connections 256; }
rtmp {
  server {
    listen 127.0.0.1:$port;
    chunk_size 4096;
    application $app/$room {
      live on;
      record off;
      wait_video on;
      wait_key $wait_key;
      idle_streams off;
    }
  }
}
CONF

"$nginx_bin" -p "$dir/" -c "$dir/nginx.conf" -e "$dir/error.log" &
nginx_pid=$!
for _ in $(seq 1 100); do
  if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then break; fi
  kill -0 "$nginx_pid" 2>/dev/null || { echo "nginx did not start:" >&2; cat "$dir/error.log" >&2; exit 1; }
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

url="rtmp://127.0.0.1:$port/$app/$room/0"
ffmpeg -hide_banner -nostdin -loglevel error -re "${video_args[@]}" "${audio_args[@]}" \
  "${codec_args[@]}" -f flv "$url" &
ffmpeg_pid=$!
echo "stream server rtmp://127.0.0.1:$port/$app"
echo "room $room plays $url"
echo "logs in $dir (Ctrl-C stops)"
wait "$ffmpeg_pid"
