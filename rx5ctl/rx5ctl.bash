# Bash completion of rx5ctl: its verbs, each verb's options, and the values an option takes
# where they can be listed (files, folders, network cards, the time limits, the settings keys).
# Installed as share/bash-completion/completions/rx5ctl, where bash-completion loads it on the
# first completion of rx5ctl.

_rx5ctl_verbs="search set-ip interfaces xml-update get put restart backup diff apply restore"

# The options of a verb, as `rx5ctl VERB --help` lists them.
_rx5ctl_options() {
    local network="--broadcast --interface --repeat --send-port --recv-port"
    local http="--host --domain --port --login-id --password-file --comm-time"
    case $1 in
        search) echo "$network --json --csv" ;;
        set-ip) echo "$network --mac --ip --mask --verify --plan --login-id --password-file" ;;
        interfaces) echo "--json" ;;
        xml-update) echo "--host --hosts --jobs --login-id --password-file --http-port --ftp-port" ;;
        get) echo "$http --history --json --show-secrets" ;;
        put) echo "$http --hosts --jobs --set --set-file --yes --restart --no-restart --history" ;;
        restart) echo "$http" ;;
        backup) echo "$http --hosts --jobs --commit --json" ;;
        diff) echo "${http/--host /} --json --show-secrets" ;;
        apply) echo "$http --hosts --jobs --template --vars --check --restart --yes --json" ;;
        restore) echo "$http --from --restart --yes" ;;
    esac
}

_rx5ctl_settings_keys="ip_addr_self ip_net_mask gateway_addr login_id login_passwd dns_enable
    dns_server1_addr dns_server2_addr wlan_enable wlan_group_id wlan_wep_key wlan_wep_hex
    http_port ftp_port dtp_port smtp_server_name pop3_enable pop3_server_name pop3_user_id
    pop3_passwd pop3_port ip_block_enable ipb_client1_addr ipb_client2_addr ipb_client3_addr
    time_diff"

# COMPREPLY as the words of `compgen ARGS...`, one a line (file names may hold blanks).
_rx5ctl_reply() {
    mapfile -t COMPREPLY < <(compgen "$@")
}

_rx5ctl() {
    local cur=${COMP_WORDS[COMP_CWORD]}
    local prev=${COMP_WORDS[COMP_CWORD - 1]}
    if ((COMP_CWORD == 1)); then
        _rx5ctl_reply -W "$_rx5ctl_verbs help --help --version" -- "$cur"
        return
    fi
    local verb=${COMP_WORDS[1]}
    if [[ $verb == help ]]; then
        ((COMP_CWORD == 2)) && _rx5ctl_reply -W "$_rx5ctl_verbs" -- "$cur"
        return
    fi
    case $prev in
        --password-file | --plan | --hosts | --template | --vars | --from)
            compopt -o filenames 2>/dev/null
            _rx5ctl_reply -f -- "$cur"
            return
            ;;
        --interface)
            _rx5ctl_reply -W "$(ls /sys/class/net 2>/dev/null)" -- "$cur"
            return
            ;;
        --comm-time)
            _rx5ctl_reply -W "3 5 8 10 12" -- "$cur"
            return
            ;;
        --set | --set-file)
            compopt -o nospace 2>/dev/null
            _rx5ctl_reply -W "$(printf '%s= ' $_rx5ctl_settings_keys)" -- "$cur"
            return
            ;;
        --host | --mac | --ip | --mask | --broadcast | --repeat | --send-port | --recv-port | \
            --port | --login-id | --http-port | --ftp-port | --jobs)
            return
            ;;
    esac
    if [[ $cur == -* ]]; then
        _rx5ctl_reply -W "$(_rx5ctl_options "$verb") --help" -- "$cur"
    elif [[ $verb == xml-update ]]; then
        compopt -o filenames 2>/dev/null
        _rx5ctl_reply -f -- "$cur"
    elif [[ $verb == backup ]]; then
        compopt -o filenames 2>/dev/null
        _rx5ctl_reply -d -- "$cur"
    elif [[ $verb == diff ]]; then
        compopt -o filenames 2>/dev/null
        _rx5ctl_reply -f -- "$cur"
        [[ device: == "$cur"* ]] && COMPREPLY+=(device:)
    fi
}

complete -F _rx5ctl rx5ctl
