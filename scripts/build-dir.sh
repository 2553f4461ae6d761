# Sourced by scripts/example.sh and scripts/test.sh: the one build directory
# that both use, and how it is configured, so that the second command reuses
# what the first one built.
#   configure_build   configures $build_dir (g++, RelWithDebInfo, tests on, warnings as errors)
[ -d "$HOME/.cargo/bin" ] && PATH="$HOME/.cargo/bin:$PATH"
build_dir=build/test
jobs=$(nproc 2>/dev/null || echo 2)

configure_build() {
  cmake -S . -B "$build_dir" -G Ninja -DCMAKE_CXX_COMPILER=g++ -DCMAKE_BUILD_TYPE=RelWithDebInfo -DTARVO_WERROR=ON "$@"
}
