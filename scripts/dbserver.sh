#!/usr/bin/env bash
# The private MariaDB server: its files in one folder, reachable only on a
# unix socket, with the settings the program relies on.
#   dbserver.sh start DIR   initialise DIR when new, start, wait until it answers
#   dbserver.sh stop DIR    stop the server started in DIR
#   dbserver.sh socket DIR  print the socket path
set -euo pipefail
cmd=${1:?usage: dbserver.sh start|stop|socket DIR}
dir=${2:?usage: dbserver.sh start|stop|socket DIR}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
PATH=$PATH:/usr/sbin:/usr/bin

# A unix socket path must stay under 108 bytes; long folders get one in /tmp.
socket_path() {
  local s="$dir/mysqld.sock"
  if [ ${#s} -gt 100 ]; then
    s="/tmp/qvdb-$(printf '%s' "$dir" | md5sum | cut -c1-16).sock"
  fi
  printf '%s\n' "$s"
}
sock=$(socket_path)
pidfile="$dir/mysqld.pid"
# A server of its own temporary folder: a starting server clears leftover
# temporary tables in its folder, and those of another running server with
# them, which makes that server fail.
tmp="$dir/tmp"
mkdir -p "$tmp"
export TMPDIR="$tmp"

answers() { mariadb --no-defaults --socket="$sock" -uroot -e "SELECT 1" >/dev/null 2>&1; }

running_pid() {
  [ -f "$pidfile" ] || return 1
  local pid
  pid=$(cat "$pidfile" 2>/dev/null) || return 1
  kill -0 "$pid" 2>/dev/null && printf '%s\n' "$pid"
}

case "$cmd" in
  socket) echo "$sock" ;;
  start)
    if running_pid >/dev/null && answers; then exit 0; fi
    if [ ! -d "$dir/data/mysql" ]; then
      rm -rf "$dir/data"
      mariadb-install-db --no-defaults --datadir="$dir/data" --user="$(id -un)" \
        --auth-root-authentication-method=normal --skip-test-db --skip-name-resolve \
        --force >"$dir/install.log" 2>&1 || { cat "$dir/install.log" >&2; exit 1; }
    fi
    rm -f "$sock"
    setsid mariadbd --no-defaults --datadir="$dir/data" --socket="$sock" --pid-file="$pidfile" \
      --user="$(id -un)" --skip-networking --skip-name-resolve --skip-log-bin \
      --lower-case-table-names=1 --character-set-server=latin1 \
      --collation-server=latin1_german1_ci --explicit-defaults-for-timestamp=0 --tmpdir="$tmp" \
      --innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0 \
      </dev/null >>"$dir/server.log" 2>&1 &
    for _ in $(seq 1 300); do
      if answers; then echo "$sock" >"$dir/socket"; exit 0; fi
      sleep 0.1
    done
    echo "The database server in $dir did not start; see $dir/server.log" >&2
    tail -n 20 "$dir/server.log" >&2 || true
    exit 1
    ;;
  stop)
    pid=$(running_pid) || exit 0
    kill "$pid"
    for _ in $(seq 1 300); do
      kill -0 "$pid" 2>/dev/null || exit 0
      sleep 0.1
    done
    kill -9 "$pid" 2>/dev/null || true
    ;;
  *) echo "usage: dbserver.sh start|stop|socket DIR" >&2; exit 2 ;;
esac
