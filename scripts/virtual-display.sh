# Sourced by the test scripts: without a display, and with Xvfb installed, the drawing tests
# get a virtual one for the length of the run (stopped when the script exits), 1280x720 unless
# LOCURA_XVFB_SCREEN says otherwise (WxHxDEPTH).
xvfb_pid=""
stop_xvfb() {
  if [ -n "$xvfb_pid" ]; then
    kill "$xvfb_pid" 2>/dev/null || true
    wait "$xvfb_pid" 2>/dev/null || true
  fi
}
trap stop_xvfb EXIT

if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null 2>&1; then
  # Xvfb picks a free display number and writes it to the file given as -displayfd.
  number_file=$(mktemp)
  Xvfb -displayfd 3 -screen 0 "${LOCURA_XVFB_SCREEN:-1280x720x24}" -nolisten tcp 3>"$number_file" >/dev/null 2>&1 &
  xvfb_pid=$!
  for _ in $(seq 1 50); do
    [ -s "$number_file" ] && break
    sleep 0.1
  done
  if [ -s "$number_file" ]; then
    export DISPLAY=":$(head -n1 "$number_file")"
    echo "drawing tests on Xvfb, display $DISPLAY"
  else
    echo "Xvfb did not start: drawing tests use the off-screen driver or skip"
    stop_xvfb
    xvfb_pid=""
  fi
  rm -f "$number_file"
fi
