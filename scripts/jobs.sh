# Sourced by the entry scripts: sets `jobs`, the number of parallel build and test jobs.
# One job per core, but no more than one per 2 GiB of memory (a Qt translation unit can take
# well over 1 GiB); OLVY_JOBS overrides both.
if [ -n "${OLVY_JOBS:-}" ]; then
  jobs=$OLVY_JOBS
else
  cores=$(nproc)
  memory_gib=$(awk '/^MemTotal:/ { print int($2 / 1048576) }' /proc/meminfo)
  jobs=$(( cores < memory_gib / 2 ? cores : memory_gib / 2 ))
  [ "$jobs" -ge 1 ] || jobs=1
fi
