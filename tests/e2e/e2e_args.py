"""Command-line arguments of the end-to-end test scripts: the built programs."""

import argparse
import sys
import unittest

import tmux_harness

programs = argparse.Namespace()


def main() -> None:
    """Reads --rur-s, --keyprobe and --make-daten, then runs the script's unittest cases.
    Exits 77 (skipped) when tmux is not installed."""
    parser = argparse.ArgumentParser()
    parser.add_argument("--rur-s", dest="rur_s", required=True)
    parser.add_argument("--keyprobe", required=True)
    parser.add_argument("--make-daten", dest="make_daten", required=True)
    arguments, rest = parser.parse_known_args()
    vars(programs).update(vars(arguments))
    if not tmux_harness.tmux_available():
        print("tmux is not installed; skipped")
        sys.exit(77)
    unittest.main(argv=[sys.argv[0]] + rest, verbosity=2)
