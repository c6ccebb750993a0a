# Starting the simulated RX-5 devices (rx5-devsim) for a script that drives programs against them.
# Sourced; the caller keeps the simulator's process id in devsim_pid and ends it by that id.

# Starts PROGRAM (rx5-devsim) with the further options in the background, its output in the file
# OUTPUT, and waits at most 5 seconds until it has printed its banner: the UDP port and, with
# --http-port, the HTTP and FTP ports. Returns 1 when the simulator ends first (its port taken)
# or stays silent.
#   devsim_start PROGRAM OUTPUT [rx5-devsim options...]
devsim_start() {
    local program=$1 output=$2
    shift 2
    "$program" "$@" >"$output" &
    devsim_pid=$!
    # The banner's last line, up to its port: the device lines and the HTTP port come before it.
    # The port and what follows it are waited for too, as a read may meet a line half written.
    local last='^rx5-devsim: listening on udp port [0-9]+ \('
    [[ " $* " == *" --http-port "* ]] && last='^rx5-devsim: ftp port [0-9]+,'
    for _ in $(seq 50); do
        grep -Eq "$last" "$output" 2>/dev/null && return 0
        kill -0 "$devsim_pid" 2>/dev/null || return 1
        sleep 0.1
    done
    return 1
}

# The port (udp, http or ftp) the simulator whose banner is in the file OUTPUT listens on.
#   devsim_port OUTPUT udp|http|ftp
devsim_port() {
    case $2 in
        udp) sed -n 's/^rx5-devsim: listening on udp port \([0-9]*\).*/\1/p' "$1" ;;
        http) sed -n 's/^rx5-devsim: listening on http port \([0-9]*\).*/\1/p' "$1" ;;
        ftp) sed -n 's/^rx5-devsim: ftp port \([0-9]*\),.*/\1/p' "$1" ;;
        *) return 2 ;;
    esac
}
