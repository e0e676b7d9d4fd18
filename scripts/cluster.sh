#!/usr/bin/env bash
# A three-node MariaDB Galera cluster on loopback, for trying the program on
# a cluster and for the cluster tests. Each node has its own folder under DIR
# (node1..node3: data, socket, pid file, log) and its own ports, from a
# range of twelve free ports picked at the first start (recorded in
# DIR/ports). Logins as on the private server: socket authentication for the
# owning OS user only; TCP listens on 127.0.0.1 only (replication, state
# transfer). Run as root, the nodes run as the mysql account: the state
# transfer's rsync daemon must enter the data folders.
#   cluster.sh start DIR [NODE]   start the cluster (the first node bootstraps
#                                 when none runs), or one node, which joins;
#                                 waits until every started node is synced
#   cluster.sh stop DIR [NODE]    stop the cluster (the first node last), or one node
#   cluster.sh status DIR         one line per node: its number, socket, state
#   cluster.sh socket DIR NODE    print the node's socket path
set -euo pipefail
umask 077
PATH=$PATH:/usr/sbin:/usr/bin

usage="usage: cluster.sh start|stop|status|socket DIR [NODE]"
cmd=${1:?$usage}
dir=${2:?$usage}
only=${3:-}
provider=/usr/lib/galera/libgalera_smm.so

fail() {
  echo "$*" >&2
  exit 1
}

[[ -z $only || $only =~ ^[123]$ ]] || fail "$usage"
nodes() { if [ -n "$only" ]; then echo "$only"; else echo 1 2 3; fi; }

if [ "$(id -u)" -eq 0 ]; then account=mysql; else account=$(id -un); fi

node_dir() { echo "$dir/node$1"; }
socket_of() { echo "$(node_dir "$1")/mysqld.sock"; }
sql() { mariadb --no-defaults --socket="$(socket_of "$1")" -uroot -N -e "$2"; }
if [ "$(id -u)" -ne 0 ]; then sql() { mariadb --no-defaults --socket="$(socket_of "$1")" -u"$account" -N -e "$2"; }; fi

# Twelve ports from base: per node the SQL port, the group port, the
# incremental and the full state transfer's port.
port() { echo $(($(cat "$dir/ports") + 4 * ($1 - 1) + $2)); }

port_free() { ! ss -Htan "sport = :$1" | grep -q .; }

pick_ports() {
  [ -f "$dir/ports" ] && return 0
  local try base p ok
  for try in $(seq 1 50); do
    base=$((20000 + (RANDOM % 4000) * 10))
    ok=1
    for p in $(seq "$base" $((base + 11))); do port_free "$p" || { ok=""; break; }; done
    if [ -n "$ok" ]; then
      echo "$base" >"$dir/ports"
      return 0
    fi
  done
  fail "No twelve free ports found for the cluster."
}

# The pid of a node's server, when the pid file names a mariadbd of its folder.
running_pid() {
  local pid
  pid=$(cat "$(node_dir "$1")/mysqld.pid" 2>/dev/null) || return 1
  [[ $pid =~ ^[0-9]+$ ]] || return 1
  [ "$(cat "/proc/$pid/comm" 2>/dev/null)" = mariadbd ] || return 1
  tr '\0' '\n' <"/proc/$pid/cmdline" 2>/dev/null | grep -qxF -- "--datadir=$(node_dir "$1")/data" || return 1
  echo "$pid"
}

state() { sql "$1" "SELECT VARIABLE_VALUE FROM information_schema.GLOBAL_STATUS WHERE VARIABLE_NAME='WSREP_LOCAL_STATE_COMMENT'" 2>/dev/null; }

prepare_node() {
  local n=$1 nd
  nd=$(node_dir "$n")
  mkdir -p "$nd/tmp"
  [ "$account" != mysql ] || chown -R mysql: "$dir"
  [ -d "$nd/data/mysql" ] && return 0
  mariadb-install-db --no-defaults --datadir="$nd/data" --user="$account" \
    --auth-root-authentication-method=socket --skip-test-db --skip-name-resolve >"$nd/install.log" 2>&1 ||
    fail "Node $n could not be initialised; see $nd/install.log."
}

start_node() {
  local n=$1 bootstrap=$2 nd addresses="" m
  nd=$(node_dir "$n")
  running_pid "$n" >/dev/null && return 0
  for m in 1 2 3; do addresses+="${addresses:+,}127.0.0.1:$(port "$m" 1)"; done
  local extra=()
  [ -z "$bootstrap" ] || extra=(--wsrep-new-cluster)
  rm -f "$(socket_of "$n")"
  TMPDIR="$nd/tmp" setsid mariadbd --no-defaults --datadir="$nd/data" --socket="$(socket_of "$n")" \
    --pid-file="$nd/mysqld.pid" --user="$account" --tmpdir="$nd/tmp" \
    --bind-address=127.0.0.1 --port="$(port "$n" 0)" --skip-name-resolve \
    --lower-case-table-names=1 --character-set-server=latin1 --collation-server=latin1_german1_ci \
    --explicit-defaults-for-timestamp=0 --default-storage-engine=InnoDB \
    --binlog-format=ROW --innodb-autoinc-lock-mode=2 --innodb-flush-log-at-trx-commit=1 --innodb-strict-mode=OFF \
    --wsrep-on=ON --wsrep-provider="$provider" --wsrep-cluster-name=quorvalis \
    --wsrep-cluster-address="gcomm://$addresses" --wsrep-node-name="node$n" \
    --wsrep-node-address="127.0.0.1:$(port "$n" 1)" \
    --wsrep-provider-options="gmcast.listen_addr=tcp://127.0.0.1:$(port "$n" 1);ist.recv_addr=127.0.0.1:$(port "$n" 2)" \
    --wsrep-sst-method=rsync --wsrep-sst-receive-address="127.0.0.1:$(port "$n" 3)" \
    "${extra[@]}" </dev/null >>"$nd/server.log" 2>&1 9>&- &
  local pid=$! deadline=$((SECONDS + 180))
  started+=("$n")
  while [ $SECONDS -lt $deadline ]; do
    [ "$(state "$n")" = Synced ] && return 0
    kill -0 "$pid" 2>/dev/null || { tail -n 30 "$nd/server.log" >&2; fail "Node $n stopped while starting; see $nd/server.log."; }
    sleep 0.5
  done
  fail "Node $n was not synced within three minutes; see $nd/server.log."
}

# The node that may found the cluster when none runs: the one that stopped
# last (safe_to_bootstrap), else the first node of a new cluster.
bootstrap_node() {
  local n
  for n in 1 2 3; do
    grep -q '^safe_to_bootstrap: *1' "$(node_dir "$n")/data/grastate.dat" 2>/dev/null && { echo "$n"; return; }
  done
  echo 1
}

start() {
  command -v mariadbd >/dev/null && [ -f "$provider" ] && command -v rsync >/dev/null ||
    fail "The cluster needs the packages galera-4, rsync and mariadb-server: run scripts/setup.sh."
  mkdir -p "$dir"
  dir=$(cd "$dir" && pwd)
  [ ${#dir} -lt 80 ] || fail "The cluster folder $dir is too long for the nodes' sockets."
  exec 9>>"$dir/lock"
  flock 9
  # A start that fails leaves none of the nodes it started running.
  started=()
  trap 'rc=$?; [ $rc -eq 0 ] || for n in "${started[@]}"; do stop_node "$n"; done' EXIT
  pick_ports
  local n first="" any=""
  for n in 1 2 3; do
    prepare_node "$n"
    running_pid "$n" >/dev/null && any=1
  done
  [ -n "$any" ] || first=$(bootstrap_node)
  if [ -n "$first" ] && { [ -z "$only" ] || [ "$only" = "$first" ]; }; then
    start_node "$first" bootstrap
  fi
  for n in $(nodes); do start_node "$n" ""; done
}

stop_node() {
  local pid deadline=$((SECONDS + 120))
  pid=$(running_pid "$1") || return 0
  kill "$pid"
  while [ $SECONDS -lt $deadline ]; do
    kill -0 "$pid" 2>/dev/null || return 0
    sleep 0.2
  done
  kill -9 "$pid" 2>/dev/null || true
}

stop() {
  [ -d "$dir" ] || return 0
  dir=$(cd "$dir" && pwd)
  local n
  for n in $(nodes | tr ' ' '\n' | sort -r); do stop_node "$n"; done
}

status() {
  local n s
  for n in 1 2 3; do
    if running_pid "$n" >/dev/null; then s=$(state "$n" || true); else s=stopped; fi
    echo "node$n $(socket_of "$n") ${s:-starting}"
  done
}

case "$cmd" in
  start) start ;;
  stop) stop ;;
  status) dir=$(cd "$dir" && pwd) && status ;;
  socket) [ -n "$only" ] || fail "$usage"; dir=$(cd "$dir" && pwd) && socket_of "$only" ;;
  *) fail "$usage" ;;
esac
