# Sourced by the site benchmarks: Debian's nginx serving "$work/site" on a free loopback port,
# with its configuration, logs and temporary files under "$work". Sets nginx_pid and port;
# stop_nginx stops it.
start_nginx() {
    local work=$1 nginx
    nginx=$(command -v nginx || echo /usr/sbin/nginx)
    [[ -x $nginx ]] || { echo "no nginx: scripts/install-deps" >&2; return 1; }
    mkdir -p "$work/site" "$work/logs"
    port=$(python3 -c 'import socket; s=socket.socket(); s.bind(("127.0.0.1",0)); print(s.getsockname()[1])')
    local user=
    [[ $(id -u) == 0 ]] && user="user root;"
    cat >"$work/nginx.conf" <<CONF
daemon off; master_process off; worker_processes 1; $user
pid $work/nginx.pid; error_log $work/logs/error.log warn;
events { worker_connections 64; }
http {
  access_log ${NGINX_ACCESS_LOG:-off}; sendfile on; default_type application/octet-stream;
  client_body_temp_path $work/t1; proxy_temp_path $work/t2; fastcgi_temp_path $work/t3;
  uwsgi_temp_path $work/t4; scgi_temp_path $work/t5;
  server { listen 127.0.0.1:$port; root $work/site; }
}
CONF
    "$nginx" -p "$work/" -c "$work/nginx.conf" -e "$work/logs/error.log" &
    nginx_pid=$!
    for _ in $(seq 100); do curl -s -o /dev/null "http://127.0.0.1:$port/" && return 0; sleep 0.05; done
    echo "nginx did not answer" >&2
    return 1
}

stop_nginx() {
    [[ -n ${nginx_pid:-} ]] && kill "$nginx_pid" 2>/dev/null && wait "$nginx_pid" 2>/dev/null
    nginx_pid=
}
