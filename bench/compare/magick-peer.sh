# Shared by the comparison scripts that time ImageMagick as the peer; source it after setting
# $work (a scratch folder) and $runs. Makes sure ImageMagick is there, limits it to one thread and
# lifts the distribution's pixel-cache policy, which caps it below the largest cases.
if ! command -v convert >/dev/null; then
  apt-get install -y -qq imagemagick >/dev/null
fi
export MAGICK_THREAD_LIMIT=1 OMP_NUM_THREADS=1
cat >"$work/policy.xml" <<'XML'
<policymap>
  <policy domain="resource" name="memory" value="8GiB"/>
  <policy domain="resource" name="map" value="8GiB"/>
  <policy domain="resource" name="width" value="64KP"/>
  <policy domain="resource" name="height" value="64KP"/>
  <policy domain="resource" name="area" value="4GP"/>
  <policy domain="resource" name="disk" value="16GiB"/>
</policymap>
XML
export MAGICK_CONFIGURE_PATH=$work

# Median wall time in ms of a command, over $runs runs.
median_ms() {
  local times=()
  for _ in $(seq "$runs"); do
    local start end
    start=$(date +%s%N)
    "$@" >/dev/null 2>&1
    end=$(date +%s%N)
    times+=($(( (end - start) / 1000 )))
  done
  printf '%s\n' "${times[@]}" | sort -n | awk '{a[NR]=$1} END {printf "%.1f\n", a[int((NR+1)/2)]/1000}'
}
