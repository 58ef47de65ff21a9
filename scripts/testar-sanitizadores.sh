#!/usr/bin/env bash
# Compila tudo com AddressSanitizer + UndefinedBehaviorSanitizer (clang) em
# build-asan/, roda todos os testes (ctest) com detecção de vazamentos e
# cada alvo de fuzzing de fuzz/ por QPC80_FUZZ_SEGUNDOS (padrão 60) sobre o
# seu corpus. Qualquer relato dos sanitizadores reprova.
set -euo pipefail
raiz="$(cd "$(dirname "$0")/.." && pwd)"
segundos="${QPC80_FUZZ_SEGUNDOS:-60}"
build="$raiz/build-asan"

"$raiz/scripts/instalar-dependencias.sh"
CC=clang CXX=clang++ cmake -S "$raiz" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DQPC80_WERROR="${QPC80_WERROR:-OFF}" \
  -DQPC80_SANITIZADORES=ON -DQPC80_FUZZ=ON -DQPC80_BENCH=OFF
cmake --build "$build" -j"$(nproc)"
(cd "$build" && ctest --output-on-failure -j"$(nproc)")

falhas=0
for corpus in "$raiz"/fuzz/corpus/*/; do
  nome="$(basename "$corpus")"
  # New inputs go to a scratch folder; the corpus in the tree stays as committed.
  novos="$(mktemp -d)"
  registro="$build/fuzz_$nome.log"
  # libFuzzer prints a line per new input: the log keeps it, the run shows the verdict.
  if "$build/bin/fuzz_$nome" -max_total_time="$segundos" -timeout=10 -rss_limit_mb=2048 \
    -max_len=65536 -print_final_stats=1 -artifact_prefix="$build/falha-$nome-" "$novos" "$corpus" >"$registro" 2>&1; then
    echo "fuzz_$nome: ${segundos} s, $(grep -m1 -o 'stat::number_of_executed_units: *[0-9]*' "$registro" | grep -o '[0-9]*$') execuções, sem falha"
  else
    echo "fuzz_$nome: FALHOU (registro: $registro)"
    tail -n 60 "$registro"
    falhas=$((falhas + 1))
  fi
  rm -rf "$novos"
done
[ "$falhas" -eq 0 ]
