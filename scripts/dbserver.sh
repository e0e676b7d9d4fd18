#!/usr/bin/env bash
# The private MariaDB server: its files in one folder that only its owner can
# enter, reachable only on a unix socket there, its accounts open only to the
# owning OS user (socket authentication), with the settings the program
# relies on.
#   dbserver.sh [--relaxed-durability] start DIR [PID]
#       initialise DIR when new, start the server unless it runs, wait until
#       it answers; with PID, record that process as a user of the server
#   dbserver.sh stop DIR [PID]
#       with PID: forget that user, and stop the server only when it was
#       started for users and no living user remains; without PID: stop it
#   dbserver.sh socket DIR  print the socket path
# --relaxed-durability gives up crash safety for speed: for test servers only.
set -euo pipefail
umask 077
PATH=$PATH:/usr/sbin:/usr/bin

durability=()
if [ "${1:-}" = --relaxed-durability ]; then
  durability=(--innodb-flush-log-at-trx-commit=0 --innodb-doublewrite=0)
  shift
fi
usage="usage: dbserver.sh [--relaxed-durability] start|stop|socket DIR [PID]"
cmd=${1:?$usage}
dir=${2:?$usage}
user_pid=${3:-}
me=$(id -un)

fail() {
  echo "$*" >&2
  exit 1
}

[[ $me =~ ^[A-Za-z0-9_.-]+$ ]] || fail "The user name $me cannot own a database server."
[[ -z $user_pid || $user_pid =~ ^[0-9]+$ ]] || fail "$usage"

# A folder the server can use: created for its owner only, and writable (a
# read-only file system fails here, before any waiting).
prepare_folder() {
  [ ! -e "$dir" ] || [ -d "$dir" ] || fail "The database folder $dir is not a folder."
  mkdir -p "$dir" 2>/dev/null || fail "The database folder $dir cannot be created."
  dir=$(cd "$dir" && pwd)
  local probe="$dir/.write-test.$$"
  { : >"$probe"; } 2>/dev/null || fail "The database folder $dir is not writable (read-only file system?)."
  rm -f "$probe"
  chmod 700 "$dir"
}

# Initialises only an absent or empty data folder; anything else is left as it
# is (a half-copied or unreadable folder must not become an empty database).
prepare_data() {
  local data="$dir/data"
  [ -d "$data/mysql" ] && return 0
  if [ -e "$data" ]; then
    local entries
    entries=$(ls -A "$data" 2>/dev/null) || fail "The database folder $data cannot be read; it is left as it is."
    [ -z "$entries" ] || fail "The database folder $data holds files but no database (mysql/ is missing or unreadable); it is left as it is: restore it or move it away."
  fi
  local fresh
  fresh=$(mktemp -d "$dir/data.new.XXXXXX")
  if ! mariadb-install-db --no-defaults --datadir="$fresh" --user="$me" \
    --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve \
    >"$dir/install.log" 2>&1; then
    rm -rf "$fresh" # made by this run only
    tail -n 40 "$dir/install.log" >&2
    fail "The database in $data could not be initialised; see $dir/install.log."
  fi
  rmdir "$data" 2>/dev/null || true
  mv "$fresh" "$data"
}

# A unix socket path must stay under 108 bytes. A long folder gets a private
# folder of its own in /tmp, recorded in DIR. Not in $XDG_RUNTIME_DIR: that
# goes at logout, while a background run may still use the server.
new_socket_path() {
  local s="$dir/mysqld.sock"
  if [ ${#s} -gt 100 ]; then
    local run
    run=$(cat "$dir/run-folder" 2>/dev/null || true)
    if [[ $run != /tmp/qvdb.* ]] || [ ! -d "$run" ] || [ ! -O "$run" ] || [ "$(stat -c %a "$run")" != 700 ]; then
      run=$(mktemp -d /tmp/qvdb.XXXXXXXXXX)
      echo "$run" >"$dir/run-folder"
    fi
    s="$run/mysqld.sock"
  fi
  printf '%s\n' "$s"
}

recorded_socket() { cat "$dir/socket" 2>/dev/null; }

# The pid of the server of this folder: the pid file's process, when it is a
# mariadbd started on this folder's data and pid file (a pid reused by
# another server, or a copied folder's pid file, names a stranger).
running_pid() {
  local pid args
  pid=$(cat "$dir/mysqld.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = mariadbd ] || return 1
  args=$(tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null) || return 1
  grep -qxF -- "--datadir=$dir/data" <<<"$args" || return 1
  grep -qxF -- "--pid-file=$dir/mysqld.pid" <<<"$args" || return 1
  printf '%s\n' "$pid"
}

# The login of the owner: older folders know only root, with an empty password.
login() {
  local sock=$1 name
  for name in "$me" root; do
    if sql "$name" -e "SELECT 1" >/dev/null 2>&1; then
      echo "$name"
      return 0
    fi
  done
  return 1
}

# Waits until the server of the given pid answers; fails at once when it ends.
await_server() {
  local pid=$1 sock=$2 log_from=$3
  local deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    login "$sock" >/dev/null && return 0
    if ! kill -0 "$pid" 2>/dev/null; then
      tail -c +"$log_from" "$dir/server.log" | tail -n 20 >&2
      fail "The database server in $dir stopped while starting; see $dir/server.log."
    fi
    sleep 0.1
  done
  fail "The database server in $dir did not answer within two minutes; see $dir/server.log."
}

sql() { mariadb --no-defaults --socket="$sock" -u"$1" -N "${@:2}"; }

# Folders made before socket authentication gave root an empty password:
# give the owner an account of its own and close every open one (a socket
# reaches only the accounts of localhost).
close_accounts() {
  local login
  login=$(login "$sock")
  sql "$login" -e "CREATE USER IF NOT EXISTS '$me'@'localhost' IDENTIFIED VIA unix_socket;
    GRANT ALL PRIVILEGES ON *.* TO '$me'@'localhost' WITH GRANT OPTION;"
  sql "$login" -e "SELECT CONCAT('ALTER USER ', QUOTE(User), '@', QUOTE(Host),
      ' IDENTIFIED VIA mysql_native_password USING ''invalid'' OR unix_socket;')
    FROM mysql.global_priv
    WHERE Host = 'localhost'
      AND IFNULL(JSON_VALUE(Priv, '\$.authentication_string'), '') = ''
      AND IFNULL(JSON_VALUE(Priv, '\$.plugin'), 'mysql_native_password') = 'mysql_native_password'
      AND IFNULL(JSON_VALUE(Priv, '\$.account_locked'), 'false') NOT IN ('true', '1')" | sql "$login"
}

# Users: lines "pid start-time" of the processes that share the server
# (the start time tells a reused pid apart).
start_time() {
  local stat
  stat=$(cat "/proc/$1/stat" 2>/dev/null) || return 1
  stat=${stat##*) }
  set -- $stat
  printf '%s\n' "${20}"
}

living_users() {
  [ -f "$dir/users" ] || return 0
  local pid start
  while read -r pid start; do
    [ "$(start_time "$pid" || true)" = "$start" ] && echo "$pid $start"
  done <"$dir/users"
  return 0
}

write_users() {
  cat >"$dir/users.new"
  mv "$dir/users.new" "$dir/users"
}

add_user() { { living_users; echo "$1 $(start_time "$1")"; } | sort -u | write_users; }
remove_user() { living_users | { grep -v "^$1 " || true; } | write_users; }

start() {
  prepare_folder
  exec 9>>"$dir/lock"
  flock 9
  touch "$dir/server.log"
  # A temporary folder of its own, for the initialising server too: a starting
  # server clears leftover temporary tables there, another server's with them.
  mkdir -p "$dir/tmp"
  export TMPDIR="$dir/tmp"
  local pid sock
  if pid=$(running_pid); then
    sock=$(recorded_socket)
    await_server "$pid" "$sock" "$(($(stat -c %s "$dir/server.log") + 1))"
    # A server started without users (a test run's, or by hand) stays theirs.
    if [ -n "$user_pid" ] && [ -f "$dir/users" ]; then add_user "$user_pid"; fi
    return 0
  fi
  prepare_data
  sock=$(new_socket_path)
  rm -f "$sock" "$dir/users"
  local log_from=$(($(stat -c %s "$dir/server.log") + 1))
  setsid mariadbd --no-defaults --datadir="$dir/data" --socket="$sock" \
    --pid-file="$dir/mysqld.pid" --user="$me" --skip-networking --skip-name-resolve --skip-log-bin \
    --lower-case-table-names=1 --character-set-server=latin1 \
    --collation-server=latin1_german1_ci --explicit-defaults-for-timestamp=0 --tmpdir="$dir/tmp" \
    "${durability[@]}" </dev/null >>"$dir/server.log" 2>&1 9>&- &
  await_server $! "$sock" "$log_from"
  echo "$sock" >"$dir/socket"
  if [ -n "$user_pid" ]; then add_user "$user_pid"; fi
  close_accounts
}

stop() {
  [ -d "$dir" ] || return 0
  dir=$(cd "$dir" && pwd)
  exec 9>>"$dir/lock"
  flock 9
  if [ -n "$user_pid" ]; then
    [ -f "$dir/users" ] || return 0
    remove_user "$user_pid"
    [ -s "$dir/users" ] && return 0
  fi
  rm -f "$dir/users"
  local pid
  pid=$(running_pid) || return 0
  kill "$pid"
  local deadline=$((SECONDS + 120))
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.1
  done
  kill -9 "$pid" 2>/dev/null || true
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  socket) recorded_socket ;;
  *) fail "$usage" ;;
esac
