# The figures every benchmark script quotes, sourced by each of them.

# Prints "min M  median M  max M" of the numbers on standard input, one a line, each times
# scale (default 1), in the printf format given (default %.2f).
summary() {
    sort -g | awk -v scale="${1:-1}" -v f="${2:-%.2f}" '{ v[NR] = $1 * scale }
        END { m = NR % 2 ? v[(NR + 1) / 2] : (v[NR / 2] + v[NR / 2 + 1]) / 2
              printf "min " f "  median " f "  max " f "\n", v[1], m, v[NR] }'
}
