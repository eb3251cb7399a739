# Sourced by the scripts that need Debian packages: `install_missing NAME
# PACKAGE...` installs those of the packages that are not installed yet,
# refreshing the package lists only then; NAME heads its messages. Quiet and
# quick when everything is already there.

install_missing() {
  local name=$1 p
  shift
  local missing=()
  for p in "$@"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
      missing+=("$p")
    fi
  done
  if [ ${#missing[@]} -eq 0 ]; then
    return 0
  fi
  echo "$name: installing ${missing[*]}"
  if [ "$(id -u)" -ne 0 ]; then
    echo "$name: run as root (apt-get is needed)" >&2
    exit 1
  fi
  export DEBIAN_FRONTEND=noninteractive
  apt-get update -qq
  apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
}
