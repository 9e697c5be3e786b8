# Sourced by scripts/test: a throw-away PostgreSQL cluster in a temporary folder, listening only
# on 127.0.0.1 on a free port, with password authentication for a test role whose password is
# kept in a temporary password file. Exports what the tests read:
#   PANTRIO_TEST_PG_HOST, PANTRIO_TEST_PG_PORT, PANTRIO_TEST_PG_USER, PGPASSFILE
# pg_cluster_stop stops and removes it; scripts/test runs it on exit, also when tests fail.
# PG_CLUSTER_PORT chooses the port (for trying the host in client-server mode on 12005).

pg_cluster_dir=""
pg_cluster_owner=""
pg_cluster_passfile=""

pg_cluster_bin() {
    local d
    d=$(ls -d /usr/lib/postgresql/*/bin 2>/dev/null | sort -V | tail -n 1)
    [ -n "$d" ] && [ -x "$d/initdb" ] && echo "$d"
}

pg_cluster_free_port() {
    python3 - <<'PY' 2>/dev/null || echo 55432
import socket
s = socket.socket()
s.bind(("127.0.0.1", 0))
print(s.getsockname()[1])
s.close()
PY
}

pg_as_owner() {
    if [ "$(id -u)" -eq 0 ]; then
        runuser -u "$pg_cluster_owner" -- "$@"
    else
        "$@"
    fi
}

pg_cluster_start() {
    local bin port admin_password password adminpass passfile
    bin=$(pg_cluster_bin) || { echo "pg-cluster: PostgreSQL server binaries not found; postgres tests will skip"; return 0; }
    pg_cluster_dir=$(mktemp -d /tmp/pantrio-pg.XXXXXX)
    if [ "$(id -u)" -eq 0 ]; then
        pg_cluster_owner=postgres
        id postgres >/dev/null 2>&1 || useradd --system --no-create-home postgres
        chown postgres "$pg_cluster_dir"
    else
        pg_cluster_owner=$(id -un)
    fi
    chmod 700 "$pg_cluster_dir"
    port=${PG_CLUSTER_PORT:-$(pg_cluster_free_port)}
    # Two passwords: the administrator's lives only while the test role is made; the tests
    # get the test role's alone. Neither is ever on a command line.
    admin_password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    password=$(head -c 18 /dev/urandom | base64 | tr -d '/+=')
    ( umask 077; printf '%s\n' "$admin_password" > "$pg_cluster_dir/superpw" )
    chown "$pg_cluster_owner" "$pg_cluster_dir/superpw" 2>/dev/null || true
    pg_as_owner "$bin/initdb" -D "$pg_cluster_dir/data" -U pantrio_cluster --pwfile="$pg_cluster_dir/superpw" \
        --auth=scram-sha-256 -E UTF8 --locale=C >"$pg_cluster_dir/initdb.log" 2>&1 \
        || { rm -f "$pg_cluster_dir/superpw"; cat "$pg_cluster_dir/initdb.log"; return 1; }
    rm -f "$pg_cluster_dir/superpw"
    pg_as_owner "$bin/pg_ctl" -D "$pg_cluster_dir/data" -l "$pg_cluster_dir/server.log" -w -t 60 \
        -o "-c listen_addresses=127.0.0.1 -p $port -k $pg_cluster_dir -c max_connections=200 -c fsync=off" start >/dev/null \
        || { cat "$pg_cluster_dir/server.log"; return 1; }

    # The tests' role: allowed to create databases (each test makes its own) and roles (the
    # rights' tests make the program's group roles and users of each role). The cluster's own
    # superuser is not one of the program's role names.
    adminpass=$(mktemp /tmp/pantrio-pgadmin.XXXXXX)
    chmod 600 "$adminpass"
    printf '127.0.0.1:%s:*:pantrio_cluster:%s\n' "$port" "$admin_password" > "$adminpass"
    printf "CREATE ROLE pantrio_test LOGIN CREATEDB CREATEROLE PASSWORD '%s';\n" "$password" \
        | PGPASSFILE=$adminpass psql -h 127.0.0.1 -p "$port" -U pantrio_cluster -d postgres -q -v ON_ERROR_STOP=1 >/dev/null \
        || { rm -f "$adminpass"; return 1; }
    rm -f "$adminpass"

    passfile=$(mktemp /tmp/pantrio-pgpass.XXXXXX)
    chmod 600 "$passfile"
    printf '127.0.0.1:%s:*:pantrio_test:%s\n' "$port" "$password" > "$passfile"
    pg_cluster_passfile=$passfile

    export PANTRIO_TEST_PG_HOST=127.0.0.1
    export PANTRIO_TEST_PG_PORT=$port
    export PANTRIO_TEST_PG_USER=pantrio_test
    export PGPASSFILE=$passfile
    echo "pg-cluster: PostgreSQL on 127.0.0.1:$port"
}

pg_cluster_stop() {
    local bin
    [ -n "${pg_cluster_passfile:-}" ] && rm -f "$pg_cluster_passfile"
    pg_cluster_passfile=""
    [ -n "$pg_cluster_dir" ] || return 0
    bin=$(pg_cluster_bin) || true
    if [ -n "$bin" ] && [ -f "$pg_cluster_dir/data/postmaster.pid" ]; then
        pg_as_owner "$bin/pg_ctl" -D "$pg_cluster_dir/data" -m immediate -w stop >/dev/null 2>&1 || true
    fi
    rm -rf "$pg_cluster_dir"
    pg_cluster_dir=""
}
