# What the build and test scripts take from the environment; source it.
#   KVX_JOBS    jobs of every build and test run (default: the processor count)
#   KVX_WERROR  ON makes compiler warnings errors;
#               unset, a build tree keeps what it was configured with
kvx_jobs="${KVX_JOBS:-$(nproc 2>/dev/null || echo 4)}"
kvx_cmake_settings=()
if [ -n "${KVX_WERROR:-}" ]; then kvx_cmake_settings+=("-DKVX_WERROR=$KVX_WERROR"); fi
