# Sourced by the scripts that install Debian packages they need: need_packages P... installs those missing
# (with sudo when not root). Messages go to stderr: the scripts that call it print their results on stdout.
sudo_cmd=()
[[ $(id -u) -ne 0 ]] && sudo_cmd=(sudo)

need_packages() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if ((${#missing[@]})); then
    echo "Installing: ${missing[*]}" >&2
    export DEBIAN_FRONTEND=noninteractive
    "${sudo_cmd[@]}" apt-get update -qq >&2
    "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >&2
  fi
}
