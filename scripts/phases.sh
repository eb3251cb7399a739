# Sourced by the run scripts: `phase NAME COMMAND...` runs one step of a run,
# prints its wall time as it ends, and the run ends with every phase's time
# (also when a phase fails, so a slow or broken run shows where it went).

phase_names=()
phase_seconds=()
phase_run_start=$(date +%s.%N)

phase_elapsed() {
  awk -v s="$1" -v e="$(date +%s.%N)" 'BEGIN { t = e - s; printf "%dm%04.1fs", t / 60, t - 60 * int(t / 60) }'
}

phase() {
  local name=$1 start status=0
  shift
  start=$(date +%s.%N)
  echo "==> $name"
  "$@" || status=$?
  phase_names+=("$name")
  phase_seconds+=("$(phase_elapsed "$start")")
  if [ "$status" -ne 0 ]; then
    phase_seconds[-1]+=" (failed)"
  fi
  echo "==> $name: ${phase_seconds[-1]}"
  return "$status"
}

phase_summary() {
  local i
  echo "==> phase times"
  for i in "${!phase_names[@]}"; do
    printf '    %-32s %s\n' "${phase_names[$i]}" "${phase_seconds[$i]}"
  done
  printf '    %-32s %s\n' "total" "$(phase_elapsed "$phase_run_start")"
}
trap phase_summary EXIT
