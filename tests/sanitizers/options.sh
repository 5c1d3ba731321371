# Sanitizer run-time options for the sanitizer builds; sourced by test.sh and
# tools/fuzz.sh. Every finding stops the program at once and fails its test.
nimbra_sanitizer_dir="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
export ASAN_OPTIONS="abort_on_error=1:detect_leaks=1:strict_string_checks=1:detect_stack_use_after_return=1"
export UBSAN_OPTIONS="print_stacktrace=1:halt_on_error=1:suppressions=$nimbra_sanitizer_dir/ubsan.supp"
export LSAN_OPTIONS="suppressions=$nimbra_sanitizer_dir/lsan.supp"
export TSAN_OPTIONS="halt_on_error=1:second_deadlock_stack=1:suppressions=$nimbra_sanitizer_dir/tsan.supp"
