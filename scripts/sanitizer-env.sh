# The sanitizer settings every sanitized run uses (sourced by run-sanitized-tests.sh and run-fuzz.sh).
# Leaks: only those the suppression file names (inside the GL driver) are let through.
root="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"
export ASAN_OPTIONS="detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1:check_initialization_order=1${ASAN_OPTIONS:+:$ASAN_OPTIONS}"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1${UBSAN_OPTIONS:+:$UBSAN_OPTIONS}"
export LSAN_OPTIONS="suppressions=$root/tests/sanitize/lsan-gl-driver.supp:print_suppressions=0${LSAN_OPTIONS:+:$LSAN_OPTIONS}"
