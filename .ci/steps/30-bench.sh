#!/usr/bin/env bash
# Builds the benchmark (Release, its own build directory) and runs it once on
# tiny inputs, one run each, to prove that it works. It checks no figure.
set -euo pipefail
cd "$(dirname "$0")/../.."
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
bash bench/run.sh --quick --build build-bench-ci --scratch "$scratch"
